// How a class declares its xBase messages: one line per property, method
// or event, inside the class's RegisterMessages, after its base class's.
//
//   void TPen::RegisterMessages(uint16_t handle) {
//     TGraphic::RegisterMessages(handle);
//     Messages<TPen> messages(handle);
//     messages.Property<&TPen::color, &TPen::SetColor>("Color");
//     messages.ReadOnly<&TPen::GetHandle>("Handle");
//     messages.GetterOnly<&TStringGrid::row_pos>("RowPos");  // (a grid's)
//     messages.Method<&AssignMessage<TPen>>("Assign");
//     messages.Event<&TTimer::on_timer>("OnTimer");      // (a timer's)
//   }
//
// Each line adds "Name" and, for properties and events, "_Name" to the
// class (GetterOnly adds "Name" alone); a name already present (from a
// base class) is replaced. Every generated message function starts with
// ParamGuiObject(0): a receiver whose native object is gone, never was,
// or was never initialised (no Create yet) raises GUI error 21 and the
// message does nothing.
//
// Getters: a data member, a const member function or a function of
// (const T&) answering the value; one answering void sets the result
// itself. Setters: a member function or a function of (T&, value) taking
// one value; the getter's and setter's value types must agree. The value
// types and how they cross to xBase:
//   bool                logical (a missing parameter reads false)
//   8/16/32-bit ints    number (missing: 0; 8-bit setters take the low 8 bits)
//   const char*         text (missing: null; a null result reads "")
//   pointers, handles   number
//   const Item*         the parameter as it stands (missing: NIL)
// Methods: a function or member function of (T&) reading its own parameters and setting its
// own result.
// Events: a data member `Item*` holding the block (a temporary item) or
// null. "Name" answers the block or NIL; "_Name" keeps a block, clears the
// event for NIL, and for anything else clears it and raises GUI error 1.
#pragma once

#include <climits>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>

#include "gui/core/events.h"
#include "gui/core/gui_error.h"
#include "gui/core/object.h"
#include "rtl/classes.h"
#include "rtl/error.h"
#include "vm/api.h"
#include "vm/symbols.h"
#include "vm/vm.h"

namespace lv {

namespace message_detail {

// The receiver of a message function, or null after GUI error 21: its
// native object is gone, or has not been initialised yet (Create runs Init;
// until then the object is half made). Create and Destroy take an uninitialised
// receiver.
template <class T>
[[nodiscard]] T* Receiver(bool uninitialised_too = false) {
  TObject* self = ParamGuiObject(0);
  if (self == nullptr || (self->class_name == nullptr && !uninitialised_too)) {
    (void)GuiError(GuiCode::kNoObject);
    return nullptr;
  }
  return static_cast<T*>(self);
}

// --- values to and from xBase --------------------------------------------------------
// An unsigned value or handle as a whole number.
inline void RetCount(uint64_t value) {
  if (value <= uint64_t(INT32_MAX)) return RetLong(int32_t(value));
  ReturnItem()->SetDouble(double(value), 20, 0);  // beyond 32 bits: a whole double
}

template <class V>
void Return(V value) {
  if constexpr (std::is_same_v<V, bool>) {
    RetLogical(value ? 1 : 0);
  } else if constexpr (std::is_same_v<V, const char*> || std::is_same_v<V, char*>) {
    RetString(value != nullptr ? value : "");
  } else if constexpr (std::is_pointer_v<V>) {
    RetCount(reinterpret_cast<uintptr_t>(value));
  } else if constexpr (std::is_enum_v<V>) {
    RetLong(int32_t(value));
  } else if constexpr (std::is_integral_v<V> && sizeof(V) <= 4) {
    if constexpr (std::is_unsigned_v<V> && sizeof(V) == 4) {
      RetCount(value);
    } else {
      RetLong(int32_t(value));
    }
  } else {
    static_assert(std::is_same_v<V, double>, "no xBase form for this property type");
    RetDouble(value);
  }
}

template <class V>
[[nodiscard]] V Read(int n) {
  if constexpr (std::is_same_v<V, bool>) {
    return ParamLogical(n) != 0;
  } else if constexpr (std::is_same_v<V, const char*>) {
    return ParamStr(n);
  } else if constexpr (std::is_same_v<V, const Item*>) {
    return ParamGet(n);
  } else if constexpr (std::is_enum_v<V>) {
    return V(ParamLong(n));
  } else if constexpr (std::is_integral_v<V> && sizeof(V) <= 4) {
    if constexpr (std::is_unsigned_v<V> && sizeof(V) == 4) {
      return ParamDWord(n);
    } else {
      return V(ParamLong(n));  // narrower types keep the low bits
    }
  } else {
    static_assert(std::is_same_v<V, double>, "no xBase form for this property type");
    return ParamDouble(n);
  }
}

// --- what a getter or setter is ------------------------------------------------------
template <auto F>
struct Getter;
template <class T, class V, V T::*Field>
requires(!std::is_function_v<V>) struct Getter<Field> {
  using Value = V;
  static V Get(const T& self) { return self.*Field; }
};
template <class T, class V, V (T::*Fn)() const>
struct Getter<Fn> {
  using Value = V;
  static V Get(const T& self) { return (self.*Fn)(); }
};
template <class T, class V, V (*Fn)(const T&)>
struct Getter<Fn> {
  using Value = V;
  static V Get(const T& self) { return Fn(self); }
};

template <auto F>
struct Setter;
template <class T, class V, void (T::*Fn)(V)>
struct Setter<Fn> {
  using Value = V;
  static void Set(T& self, V value) { (self.*Fn)(value); }
};
template <class T, class V, void (*Fn)(T&, V)>
struct Setter<Fn> {
  using Value = V;
  static void Set(T& self, V value) { Fn(self, value); }
};

template <class V>
using Plain = std::remove_cvref_t<V>;

}  // namespace message_detail

template <class T>
class Messages {
 public:
  explicit Messages(uint16_t handle) : handle_(handle) {}

  template <auto Get, auto Set>
  void Property(const char* name) {
    using GetValue = typename message_detail::Getter<Get>::Value;
    using SetValue = typename message_detail::Setter<Set>::Value;
    static_assert(std::is_void_v<GetValue> ||
                      std::is_same_v<message_detail::Plain<GetValue>, message_detail::Plain<SetValue>>,
                  "a property's getter and setter must carry one type");
    Add(name, &GetMessage<Get>);
    AddSetter(name, &SetMessage<Set>);
  }

  // A property that xBase code may read only: "_Name" raises the runtime's
  // read-only error.
  template <auto Get>
  void ReadOnly(const char* name) {
    Add(name, &GetMessage<Get>);
    AddSetter(name, &ErrorReadOnly);
  }

  // A value with no setter message at all: "_Name" is not one of the
  // class's messages, so assigning it fails as any unknown message does.
  template <auto Get>
  void GetterOnly(const char* name) {
    Add(name, &GetMessage<Get>);
  }

  // Create and Destroy: the messages an uninitialised object takes.
  template <auto Fn>
  void Lifecycle(const char* name) {
    Add(name, &LifecycleMessage<Fn>);
  }

  template <auto Fn>
  void Method(const char* name) {
    static_assert(std::is_invocable_v<decltype(Fn), T&>, "a method is a function of (T&)");
    Add(name, &MethodMessage<Fn>);
  }

  template <auto Field>
  void Event(const char* name) {
    static_assert(std::is_same_v<decltype(std::declval<T&>().*Field), Item*&>,
                  "an event is a member Item* holding its block");
    Add(name, &EventGet<Field>);
    AddSetter(name, &EventSet<Field>);
  }

 private:
  void Add(const char* name, NativeFn fn) { (void)AddMessage(handle_, SymbolFind(name), fn); }
  void AddSetter(const char* name, NativeFn fn) {
    char setter[64] = "_";
    for (int i = 0; name[i] != '\0' && i < 62; ++i) setter[i + 1] = name[i];
    Add(setter, fn);
  }

  template <auto Get>
  static void GetMessage() {
    T* self = message_detail::Receiver<T>();
    if (self == nullptr) return;
    using V = typename message_detail::Getter<Get>::Value;
    if constexpr (std::is_void_v<V>) {
      message_detail::Getter<Get>::Get(*self);
    } else {
      message_detail::Return<message_detail::Plain<V>>(message_detail::Getter<Get>::Get(*self));
    }
  }

  template <auto Set>
  static void SetMessage() {
    T* self = message_detail::Receiver<T>();
    if (self == nullptr) return;
    using V = typename message_detail::Setter<Set>::Value;
    message_detail::Setter<Set>::Set(*self, message_detail::Read<V>(1));
  }

  template <auto Fn>
  static void MethodMessage() {
    if (T* self = message_detail::Receiver<T>(); self != nullptr) std::invoke(Fn, *self);
  }

  template <auto Fn>
  static void LifecycleMessage() {
    if (T* self = message_detail::Receiver<T>(true); self != nullptr) std::invoke(Fn, *self);
  }

  template <auto Field>
  static void EventGet() {
    T* self = message_detail::Receiver<T>();
    if (self != nullptr && self->*Field != nullptr) RetItem(self->*Field);
  }

  template <auto Field>
  static void EventSet() {
    T* self = message_detail::Receiver<T>();
    if (self == nullptr) return;
    SetEventBlock(self->*Field, ParamGet(1));
  }

  uint16_t handle_;
};

// Assign(oOther) of a class whose Assign copies another object of its own:
// a parameter that is no object of the receiver's xBase class is an
// argument error and changes nothing.
template <class T>
void AssignMessage(T& self) {
  TObject* other = ParamSameClass(1, self);
  if (other == nullptr) {
    (void)GuiError(GuiCode::kArgument);
    return;
  }
  self.Assign(*static_cast<T*>(other));
}

}  // namespace lv
