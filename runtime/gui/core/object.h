// The native object model of the windowing library: the object header
// with its family flags, TObject, TGuiComponent (ownership), creation and
// deletion, and the binding of each native object to one xBase object.
//
// Ownership and lifetimes:
// - Every native object comes from ObjNew (zero-filled runtime memory) and
//   is constructed in place; Init is the second stage of construction.
//   ObjDelete runs Destroy and frees the memory.
// - A bound object keeps its xBase object in `bound`, a temporary item; the
//   xBase object's heap node keeps the native pointer. Destroy clears both
//   sides, so no xBase object reaches a freed native object: a message to
//   it raises GUI error 21.
// - Ownership is a tree: a component destroys the components it owns, last
//   inserted first, each through its xBase object's Destroy message.
#pragma once

#include <cstdint>
#include <new>

#include "vm/item.h"
#include "vm/symbols.h"
#include "vm/vm.h"

namespace lv {

class TItemList;

// Families, in the order of their is-a words. A family's Init sets its word
// before it calls its base class's Init; code tests these words wherever
// it needs to know an object's family.
enum class Family : uint8_t {
  kComponent,
  kControl,
  kForm,
  kMainMenu,
  kPopupMenu,
  kSpeedButton,
  kWinControl,
  kPicture,
  kIcon,
  kBitmap,
  kJPeg,
  kGif,
};
inline constexpr int kFamilyWords = 28;
// ParamItem type mask that takes an object (any array) parameter.
inline constexpr int32_t kObjectMask = 0x8000;

class TObject {
 public:
  static constexpr const char* kClassName = "TObject";

  // Fields start zero: ObjNew zero-fills, and the initialisers below say
  // the same for the compiler.
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;

  virtual void Init(TObject* owner);
  virtual void Destroy();
  virtual void RegisterMessages(uint16_t handle);

  [[nodiscard]] bool Is(Family f) const { return is_a[int(f)] != 0; }
  void SetFamily(Family f) { is_a[int(f)] = 1; }

  Item* bound = nullptr;             // temporary item holding the xBase object, or null
  const char* class_name = nullptr;  // most derived class with a name; set by Init
  uint32_t is_a[kFamilyWords] = {};
  // The object that keeps this one as a part (a control's font), or null.
  // While it is set, the xBase Destroy leaves the object alone: it goes
  // with its holder.
  TObject* holder = nullptr;

 protected:
  ~TObject() = default;  // objects end through ObjDelete, never through delete
};

namespace ComponentState {
inline constexpr uint8_t kCreating = 1;
inline constexpr uint8_t kDestroying = 8;
// Set by ObjDelete before the component's Destroy runs: a Destroy that an
// event of that destruction sends again finds it and does nothing.
inline constexpr uint8_t kDeleting = 0x10;
}  // namespace ComponentState

class TWinControl;

class TGuiComponent : public TObject {
 public:
  static constexpr const char* kClassName = "TGuiComponent";

  void Init(TObject* owner) override;
  void Destroy() override;
  virtual void InsertComponent(TGuiComponent* object);
  virtual void RemoveComponent(TGuiComponent* object);

  TItemList* owned = nullptr;  // owned objects in insertion order; null while empty
  uint8_t state = 0;           // ComponentState bits
  TGuiComponent* owner = nullptr;
  TWinControl* parent = nullptr;

 protected:
  ~TGuiComponent() = default;
};

// --- creation and deletion ---------------------------------------------------------
[[nodiscard]] void* ObjNew(size_t size);
// Destroy, then free; null ignored. A component whose deletion has started
// already (an event of its own destruction asks again) is left to it.
void ObjDelete(TObject* object);
// How native code destroys an object it owns: a bound object receives the
// xBase message Destroy (so an override runs), an unbound one ObjDelete.
// An object whose deletion has started is left alone.
void Free(TObject* object);
// Frees a part that an object holds in `field` (a control's font, a
// dialog's icon, the printer's pen): the field is cleared first, then the
// part's change hook, where it has one, and its holder, so that nothing
// the part's end runs reaches the holder or finds the part through the
// field; then the part goes. Null ignored.
template <class T>
void FreePart(T*& field) {
  T* part = field;
  field = nullptr;
  if (part == nullptr) return;
  if constexpr (requires { part->SetChangeHook({}); }) part->SetChangeHook({});
  part->holder = nullptr;
  ObjDelete(part);
}
// Whether ObjDelete has started on the object and not finished.
[[nodiscard]] bool BeingDeleted(const TObject& object);

// Watches an object across code that may destroy it (an event block, a
// message sent to xBase code, a native callback): once ObjDelete has
// started on the object, Alive() answers false. Watches nest; each lives
// on the native stack.
class ObjectWatch {
 public:
  explicit ObjectWatch(const TObject* object);
  ~ObjectWatch();
  ObjectWatch(const ObjectWatch&) = delete;
  ObjectWatch& operator=(const ObjectWatch&) = delete;
  [[nodiscard]] bool Alive() const { return object_ != nullptr; }
  // Clears every watch of the object (ObjDelete calls it).
  static void Forget(const TObject* object);

 private:
  const TObject* object_;
  ObjectWatch* next_;
};

// A constructed, uninitialised object of class T.
template <class T>
[[nodiscard]] T* ObjMake() {
  return new (ObjNew(sizeof(T))) T;
}

// --- the xBase binding ---------------------------------------------------------------
// The body of a class function: makes the xBase class on first use
// (handle 0), leaves a new xBase object bound to `object` in ReturnItem and
// answers the class handle for the function to keep.
uint16_t RegisterGuiObject(TObject* object, const char* name, uint16_t handle, NativeFn class_function);
// The create hook of every native class: binds `object` to `instance`, an
// instance of an xBase subclass. The xBase object bound before loses its
// native pointer, so that only one xBase object reaches the native one.
void RebindGuiObject(Item* instance, void* object);
// The native object of the xBase object in parameter n (0 = Self), or null
// when the parameter is not an object or its native object is gone.
[[nodiscard]] TObject* ParamGuiObject(int n);
// The parameter's native object when the parameter is an object of the same
// xBase class as `self` (a subclass is another class) and is initialised;
// null otherwise.
[[nodiscard]] TObject* ParamSameClass(int n, const TObject& self);
// The native object of an xBase object item, or null.
[[nodiscard]] TObject* GuiObjectOf(const Item* item);

// A class function: one object of T, bound, in ReturnItem; no Init (xBase
// code sends Create next; native code calls Init itself).
template <class T>
void ClassFunction() {
  static uint16_t handle = 0;
  handle = RegisterGuiObject(ObjMake<T>(), T::kClassName, handle, &ClassFunction<T>);
}

// Makes an object of T through its class function, as native code does for
// objects of its own use (a control's font): bound, and initialised with
// `owner`.
template <class T>
[[nodiscard]] T* MakeBound(TObject* owner) {
  ClassFunction<T>();
  T* object = static_cast<T*>(GuiObjectOf(ReturnItem()));
  ReturnItem()->SetNil();
  object->Init(owner);
  return object;
}

// --- messages sent by name from native code ----------------------------------------
// A message symbol looked up once. Send pushes the symbol, the bound xBase
// object and the arguments already pushed by `push`, and sends; answers the
// send's status (kUnwind: leave at once).
class SentMessage {
 public:
  explicit constexpr SentMessage(const char* name) : name_(name) {}
  [[nodiscard]] DynSymbol* Symbol();

 private:
  const char* name_;
  DynSymbol* symbol_ = nullptr;
};
// Pushes the message symbol and the receiver; the caller pushes `n`
// arguments, then calls VmSendFromC(n).
void PushSend(SentMessage& message, const Item* receiver);

}  // namespace lv
