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

#include "vm/item.h"
#include "vm/symbols.h"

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
void SetClassNotFoundHandler(uint16_t handle, NativeFn handler);
void SetClassNativeHooks(uint16_t handle, NativeFactory factory, CreateHook hook);
void MarkObjectItem(Item* array, uint16_t handle);
// A deep copy of an array: nested arrays are copied (keeping their class
// handles), shared and cyclic structure is kept, strings and blocks are
// shared. The answer is a temporary item the caller frees.
Item* CloneObject(const Item* array);
// The SEND opcode's lookup: receiver in the SELF slot, message in the
// frame's lookup symbol. Never null.
[[nodiscard]] NativeFn FindMessageHandler();
// The SEND opcode's shortcut for reading or assigning an exported instance
// DATA member of an object viewed through its own class, the `n` arguments
// on the stack above it: when the send is one, its answer replaces the
// frame as the call would leave it and the answer is true; otherwise false,
// with nothing changed, and the send runs as a call. Such a call could
// neither raise an error nor run other code, so no frame is built for it.
[[nodiscard]] bool SendDataDirect(uint16_t n);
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
