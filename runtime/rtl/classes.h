// The class system: classes built at run time by native registrars and by
// compiled class functions (__CLASSDEF and its kin); a message send finds
// its handler by binary search in the class through which the receiver is
// viewed, comparing the symbol as well as its key.
//
// A class handle is the 1-based index of its record in the class table;
// records live from NewClass until ClassTableFree and never move, but a
// class's message table may be reallocated by AddMessage, so a MessageEntry
// pointer is good only until the next message is added to that class.
#pragma once

#include <cstdint>

#include "vm/gc.h"
#include "vm/item.h"
#include "vm/symbols.h"
#include "vm/vm.h"

namespace lv {

struct ClassRecord;

using CreateHook = void (*)(Item* instance, void* native_object);
// A native class's class function: leaves a new instance, bound to a new
// native object, in ReturnItem.
using NativeFactory = NativeFn;

// Where a class or member was declared: the module symbol block of the
// class function, or a number given in its place.
using ClassKey = uintptr_t;

enum class MemberScope : uint8_t { kExported = 0, kHidden = 1, kProtected = 2 };

struct MessageEntry {
  DynSymbol* symbol;
  uint32_t key;           // symbol->key
  NativeFn handler;       // called inside the SEND frame
  uint8_t scope;          // MemberScope
  uint8_t kind;           // DATA: 0 instance, 1 class; methods: 0 procedure, 1 function;
                          // properties: the access kind
  uint16_t var_index;     // element of the instance or class-variable array
  uint16_t decl_class;    // handle of the declaring class
  ClassKey decl_key;      // that class's key
  DynSymbol* target_sym;  // properties: the variable or method accessed
  NativeFn target_fn;     // methods: the function to run
};

struct ClassRecord {
  DynSymbol* name;
  MessageEntry* messages;  // sorted by key, descending unsigned
  uint16_t count;
  uint16_t capacity;
  ClassKey key;
  uint16_t super;           // parent handle, 0 for none
  uint16_t handle;          // its own handle
  Item* instance_template;  // temporary item: array of initial instance values
  Item* class_vars;         // temporary item: array of class-variable values
  CreateHook create_hook;   // null for plain classes
  NativeFactory factory;    // null for plain classes
  void* pending_native;     // native object waiting for the next instance
  NativeFn not_found;       // initially ErrorNoMethod
};

inline constexpr uint16_t kClassGrowth = 128;  // message-table growth step

uint16_t NewClass(uint16_t capacity, DynSymbol* name);
[[nodiscard]] ClassRecord* ClassRecordOf(uint16_t handle);  // null for 0 or beyond the table
[[nodiscard]] uint16_t ClassCount();
[[nodiscard]] const char* ClassNameOf(uint16_t handle);  // "" for 0 or beyond the table
[[nodiscard]] bool IsKindOf(uint16_t handle, const char* name);
MessageEntry* AddMessage(uint16_t handle, DynSymbol* message, NativeFn handler);
// The entry whose symbol is `message` (its key narrows the search), or null.
// Lookups are cached: message tables change only through NewClass,
// AddMessage and the class entry points, never by writing `messages` or
// `count` from outside.
[[nodiscard]] MessageEntry* FindMessage(ClassRecord* cls, const DynSymbol* message);

// --- the lookup cache ---------------------------------------------------------------
// Recent lookups, direct-mapped by class handle and message. A slot's tag is
// the generation of the message tables it was filled in, times 2^16, plus
// the class handle. Any change to a message table (an entry added or moved,
// a class made, the table freed) starts a new generation, so a cached entry
// pointer never outlives the layout it was found in; an empty slot's tag, 0,
// matches no handle.
struct LookupSlot {
  uint64_t tag;
  const DynSymbol* message;
  MessageEntry* entry;
};
inline constexpr uint32_t kLookupSlots = 256;  // a power of two
extern LookupSlot g_lookups[kLookupSlots];
extern uint64_t g_lookup_generation;  // the current generation times 2^16

[[nodiscard]] inline LookupSlot& LookupSlotFor(uint16_t handle, const DynSymbol* message) {
  return g_lookups[((reinterpret_cast<uintptr_t>(message) >> 4) ^ handle) & (kLookupSlots - 1)];
}
// The entry of `message` in class `handle` when the cache holds it, else null.
[[nodiscard]] inline MessageEntry* CachedMessage(uint16_t handle, const DynSymbol* message) {
  const LookupSlot& s = LookupSlotFor(handle, message);
  return s.tag == (g_lookup_generation | handle) && s.message == message ? s.entry : nullptr;
}
// FindMessage by handle: null for 0 or a handle beyond the table.
[[nodiscard]] MessageEntry* FindMessageOf(uint16_t handle, const DynSymbol* message);
[[nodiscard]] inline MessageEntry* LookUpMessage(uint16_t handle, const DynSymbol* message) {
  MessageEntry* e = CachedMessage(handle, message);
  return e != nullptr ? e : FindMessageOf(handle, message);
}
void SetClassNotFoundHandler(uint16_t handle, NativeFn handler);
void SetClassNativeHooks(uint16_t handle, NativeFactory factory, CreateHook hook);
void MarkObjectItem(Item* array, uint16_t handle);
// A deep copy of an array: nested arrays are copied (keeping their class
// handles), shared and cyclic structure is kept, strings and blocks are
// shared. The answer is a temporary item the caller frees.
Item* CloneObject(const Item* array);
// A send's lookup, for the frame just built: `self` is its SELF slot,
// `message` the symbol it was called by. Never null.
[[nodiscard]] NativeFn SendHandler(Item* self, const DynSymbol* message);
// Runs the send of the frame just built, as SendHandler's handler would:
// the SEND call protocol's step. A method entry runs without being looked
// up again.
void SendRun(Item* self, const DynSymbol* message);
// The entry the SEND opcode found for the frame it is about to build (an
// exported member with a handler, of an object viewed through its own
// class), and that frame's SELF slot. Only SendData sets it, for the SEND
// opcode, whose call follows at once; SendRun takes the entry when the slot
// is its own and clears it. (Between the two only the call protocol's
// prologue runs, but a fatal error there may still run sends of its own.)
struct SendHint {
  const MessageEntry* entry;
  const Item* self;
};
extern SendHint g_send_hint;

// The handlers of instance DATA: read and assign the member's element.
void InstanceVarGet();
void InstanceVarSet();

// The SEND opcode's shortcut for reading or assigning an exported instance
// DATA member of an object viewed through its own class, the `n`
// arguments on the stack above it: when the send is one (0 or 1 argument),
// its answer replaces the frame as the call would leave it and the answer
// is true; otherwise false, with nothing changed but g_send_hint, and the
// send runs as a call. Such a call could neither raise an error nor run
// other code, so no frame is built for it. SendData answers from the cache
// inline and leaves the rest to SendDataDirect, which looks the message up.
[[nodiscard]] bool SendDataDirect(uint16_t n);

// What SendData and SendDataDirect do once `e` is the entry of the message
// in the receiver's own class: `body` is the receiver's node, `slot` the
// frame slot, the receiver above it and then the argument.
[[nodiscard]] inline bool SendDataAnswer(const MessageEntry* e, uint16_t n, Item* slot, GcBody* body) {
  if (e->scope != uint8_t(MemberScope::kExported)) return false;
  // var_index is 1-based; 0 wraps and fails the test. A member past the
  // end (an object that ASIZE shrank) goes to the accessor.
  const uint32_t at = uint32_t(e->var_index) - 1u;
  if (at >= body->length) return false;
  Item* const element = &body->elements[at];
  if (n == 0) {
    // As InstanceVarGet: the element, as RetItem copies it (one with the memo
    // bit, which RetItem clears, goes to the accessor too).
    if (e->handler != &InstanceVarGet || (element->type & (ItemType::kAnyRef | ItemType::kMemoBit)) != 0)
      return false;
    *slot = *element;
  } else {
    // As InstanceVarSet: the argument stored (ArraySet) and answered.
    const Item* const value = slot + 2;
    if (e->handler != &InstanceVarSet || value->IsRef()) return false;
    *element = *value;
    element->type &= uint16_t(~ItemType::kMemoBit);
    *slot = *value;
    slot->type &= uint16_t(~ItemType::kMemoBit);
  }
  // What the call protocol leaves: the answer in the frame slot, the stack
  // top on it, the return item NIL and the call status 0. The caller's
  // symbol block, which a call also sets, is read only by the scope check
  // of the next send, after that send's own call has set it again.
  ReturnItem()->SetNil();
  g_vm.call_status = 0;
  g_stack.top = slot;
  return true;
}

[[nodiscard]] inline bool SendData(uint16_t n) {
  Item* const slot = g_stack.top - n - 1;
  const Item* const self = slot + 1;
  if (slot->type != ItemType::kSymbol || self->type != ItemType::kArray) return false;
  GcBody* const body = self->v.node;
  if (body == nullptr) return false;
  // The own class of an object, or 0 for an array, whose view is 0 as well:
  // no slot is tagged with class 0, so an array goes to SendDataDirect.
  const uint16_t own = body->class_handle;
  if (self->view != own) return false;
  const LookupSlot& cached = LookupSlotFor(own, slot->v.sym);
  if (cached.tag != (g_lookup_generation | own) || cached.message != slot->v.sym) return SendDataDirect(n);
  const MessageEntry* e = cached.entry;
  if (n <= 1 && SendDataAnswer(e, n, slot, body)) return true;
  // The call's lookup would find this entry and let it answer.
  if (e->scope == uint8_t(MemberScope::kExported) && e->handler != nullptr) g_send_hint = SendHint{e, self};
  return false;
}
// The answer for messages no class entry handles (EVAL, CLASSNAME, CLASSH,
// the class's not-found handler or ErrorNoMethod).
[[nodiscard]] NativeFn DefaultMessageHandler(const Item* receiver, const DynSymbol* message);
void ClassTableFree();
void ClassRoots(void (*mark)(Item*));

// --- xBase functions (native calling convention) -------------------------------------
void ClassDefine();    // __CLASSDEF(cName, bClassFunction | nKey, [oParent]) -> nHandle
void ClassData();      // __CLASSDAT(nHandle, nKind, nScope, aNames, [xValue])
void ClassMethod();    // __CLASSMET(nHandle, nKind, nScope, cName, xTarget, [cFunction])
void ClassProperty();  // __CLASSPTY(nHandle, nScope, cName, cRead, nReadKind, [cWrite, nWriteKind])
void ClassObject();    // __CLASSOBJ(nHandle) -> a new instance
// Without xBase names (EXTERNAL Name AS ...):
void ClassCreate();         // (cName, nCapacity) -> nHandle
void ClassAddMethod();      // (nHandle, cMessage, cFunction)
void ClassNameOfHandle();   // (nHandle) -> cName
void ClassMessageNames();   // (nHandle) -> array of the message names
void ClassEmptyInstance();  // (nHandle) -> an instance of one NIL element per message
void ClassHasAncestor();    // (nHandle, cName) -> whether the class or an ancestor has the name

}  // namespace lv
