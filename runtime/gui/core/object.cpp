// TObject and TGuiComponent, object creation and deletion, and the binding
// of native objects to xBase objects (class functions, Create, Destroy).
#include "gui/core/object.h"

#include "gui/core/gui_error.h"
#include "gui/core/lists.h"
#include "gui/core/messages.h"
#include "rtl/classes.h"
#include "vm/api.h"
#include "vm/gc.h"
#include "vm/memory.h"
#include "vm/vm.h"

namespace lv {

namespace {

// Create([oOwner]) -> Self. An object made already stays as it is: a
// second Init would make its parts and enter its owner again.
void CreateMessage(TObject& self) {
  if (self.class_name != nullptr) {
    if (self.bound != nullptr) RetItem(self.bound);
    return;
  }
  TObject* owner = nullptr;
  if (Item* p = ParamItem(1, kObjectMask); p != nullptr) owner = GuiObjectOf(p);
  self.Init(owner);
  if (self.bound != nullptr) RetItem(self.bound);
}

// Destroy(): the native object goes; the xBase object lives on without it.
// A part of another object (a control's font) stays as long as its holder;
// an object already going (an event of its destruction sends Destroy
// again) is left to the destruction under way.
void DestroyMessage(TObject& self) {
  if (self.holder != nullptr || BeingDeleted(self)) return;
  ObjDelete(&self);
  if (Item* me = ParamItem(0, kObjectMask); me != nullptr) ItemNode(me)->native_object = nullptr;
}

SentMessage g_destroy("DESTROY");

ObjectWatch* g_watches = nullptr;  // innermost first

}  // namespace

// --- TObject ----------------------------------------------------------------------------

void TObject::Init(TObject*) { class_name = kClassName; }

void TObject::Destroy() {
  if (bound == nullptr) return;
  if (bound->IsArray() && ItemNode(bound)->native_object == this) ItemNode(bound)->native_object = nullptr;
  TempItemFree(bound);
  bound = nullptr;
}

void TObject::RegisterMessages(uint16_t handle) {
  Messages<TObject> messages(handle);
  messages.Lifecycle<&CreateMessage>("Create");
  messages.Lifecycle<&DestroyMessage>("Destroy");
}

// --- TGuiComponent ----------------------------------------------------------------------

void TGuiComponent::Init(TObject* owner) {
  SetFamily(Family::kComponent);
  TObject::Init(owner);
  class_name = kClassName;
  if (owner != nullptr && owner->Is(Family::kComponent)) {
    static_cast<TGuiComponent*>(owner)->InsertComponent(this);
  }
}

void TGuiComponent::Destroy() {
  state |= ComponentState::kDestroying;
  if (owner != nullptr) owner->RemoveComponent(this);
  while (owned != nullptr) {
    auto* last = static_cast<TGuiComponent*>(owned->Last());
    RemoveComponent(last);
    Free(last);
  }
  TObject::Destroy();
}

void TGuiComponent::InsertComponent(TGuiComponent* object) {
  if (owned == nullptr) {
    owned = ObjMake<TItemList>();
    owned->Init(nullptr);
  }
  owned->Add(object);
  object->owner = this;
}

void TGuiComponent::RemoveComponent(TGuiComponent* object) {
  object->owner = nullptr;
  object->parent = nullptr;
  if (owned == nullptr) return;
  owned->Remove(object);
  if (owned->count == 0) {
    ObjDelete(owned);
    owned = nullptr;
  }
}

// --- creation and deletion ----------------------------------------------------------------

void* ObjNew(size_t size) { return MemAllocZero(size); }

void ObjDelete(TObject* object) {
  if (object == nullptr || BeingDeleted(*object)) return;
  if (object->Is(Family::kComponent)) static_cast<TGuiComponent*>(object)->state |= ComponentState::kDeleting;
  ObjectWatch::Forget(object);
  object->Destroy();
  MemFree(object);
}

void Free(TObject* object) {
  if (object == nullptr || BeingDeleted(*object)) return;
  if (object->bound == nullptr) return ObjDelete(object);
  PushSend(g_destroy, object->bound);
  (void)VmSendFromC(0);
}

bool BeingDeleted(const TObject& object) {
  return object.Is(Family::kComponent) &&
         (static_cast<const TGuiComponent&>(object).state & ComponentState::kDeleting) != 0;
}

ObjectWatch::ObjectWatch(const TObject* object) : object_(object), next_(g_watches) { g_watches = this; }

ObjectWatch::~ObjectWatch() {
  for (ObjectWatch** p = &g_watches; *p != nullptr; p = &(*p)->next_) {
    if (*p == this) {
      *p = next_;
      return;
    }
  }
}

void ObjectWatch::Forget(const TObject* object) {
  for (ObjectWatch* w = g_watches; w != nullptr; w = w->next_) {
    if (w->object_ == object) w->object_ = nullptr;
  }
}

// --- the binding ------------------------------------------------------------------------

uint16_t RegisterGuiObject(TObject* object, const char* name, uint16_t handle, NativeFn class_function) {
  if (handle == 0) {
    handle = NewClass(1, SymbolFind(name));
    SetClassNativeHooks(handle, class_function, &RebindGuiObject);
    object->RegisterMessages(handle);
  }
  (void)ArrayNew(0);
  MarkObjectItem(ReturnItem(), handle);
  object->bound = TempItemNew(ReturnItem());
  ItemNode(ReturnItem())->native_object = object;
  return handle;
}

void RebindGuiObject(Item* instance, void* native) {
  auto* object = static_cast<TObject*>(native);
  if (object->bound == nullptr) {
    object->bound = TempItemNew(instance);
    return;
  }
  if (object->bound->IsArray() && ItemNode(object->bound) != ItemNode(instance)) {
    ItemNode(object->bound)->native_object = nullptr;
  }
  *object->bound = *instance;
}

TObject* GuiObjectOf(const Item* item) {
  if (item == nullptr || !item->IsArray()) return nullptr;
  return static_cast<TObject*>(ItemNode(item)->native_object);
}

TObject* ParamGuiObject(int n) { return GuiObjectOf(ParamItem(n, kObjectMask)); }

TObject* ParamSameClass(int n, const TObject& self) {
  const Item* param = ParamItem(n, kObjectMask);
  TObject* other = GuiObjectOf(param);
  if (other == nullptr || other->class_name == nullptr || self.bound == nullptr || !self.bound->IsArray())
    return nullptr;
  return ItemNode(param)->class_handle == ItemNode(self.bound)->class_handle ? other : nullptr;
}

// --- messages sent by name ----------------------------------------------------------------

DynSymbol* SentMessage::Symbol() {
  if (symbol_ == nullptr) symbol_ = SymbolFind(name_);
  return symbol_;
}

void PushSend(SentMessage& message, const Item* receiver) {
  PushSymbol(message.Symbol());
  PushItem(receiver);
}

}  // namespace lv
