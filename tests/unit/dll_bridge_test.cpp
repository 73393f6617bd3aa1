// The DLL bridge, against the peer library built beside the tests.
#include <doctest.h>

#include <cstdint>
#include <string>

#include "platform/platform.h"
#include "symbol_blocks.h"
#include "vm/dll_bridge.h"

namespace lv {
namespace {

// Anything not numeric gives -1, so a NIL or a string cannot pass for the 0 that the checks look
// for.
double Number(const Item& i) { return i.IsInteger() ? i.v.i : i.IsDouble() ? i.v.d : -1; }

Item GetSymbol(std::initializer_list<Item> args) {
  return test::CallNative("UNIT_DLLGETSYMBOL", DllGetSymbol, args);
}
Item Call(std::initializer_list<Item> args) { return test::CallNative("UNIT_DLLCALL", DllCall, args); }

TEST_CASE("without a library the bridge answers 0 and calls nothing") {
  CHECK(Number(GetSymbol({test::Int(0), test::Str("SUM")})) == 0);
  CHECK(Number(GetSymbol({})) == 0);
  CHECK(Call({test::Int(0), test::Int(0), test::Int(1)}).IsNil());
}

#ifdef LV_BRIDGE_PEER
// Keeps the program's folder up to and including the last separator, so the peer is looked for
// beside the program and not in the current directory. Without a separator the bare library name
// remains.
std::string PeerPath() {
  std::string path = platform::ModulePath();
  size_t cut = path.find_last_of("\\/");
  return path.substr(0, cut == std::string::npos ? 0 : cut + 1) + LV_BRIDGE_PEER;
}

// Addresses travel as doubles, which hold whole numbers exactly up to 2^53; a larger address could
// lose its low bits.
Item Address(const void* p) {
  Item i{};
  i.SetDouble(double(uintptr_t(p)), 20, 0);
  return i;
}

TEST_CASE("the bridge finds a peer's symbol and calls it with the arguments") {
  platform::Library peer = platform::LibraryLoad(PeerPath().c_str());
  REQUIRE(peer != nullptr);
  Item lib = Address(peer);

  Item sum = GetSymbol({lib, test::Str("SUM")});
  REQUIRE(Number(sum) > 0);
  CHECK(Number(GetSymbol({lib, test::Str("NOTHING")})) == 0);
  CHECK(Number(GetSymbol({lib})) == 0);

  // An integer, a double and a negative integer mixed: 2 + 3.5 - 1 = 4.5. With no arguments,
  // below, the sum is 0.
  Item result = Call({lib, sum, test::Int(2), test::Dbl(3.5), test::Int(-1)});
  CHECK(result.IsDouble());
  CHECK(result.v.d == 4.5);
  CHECK(Number(Call({lib, sum})) == 0);

  // A text of the peer's comes back as a string of this program's own.
  Item text = Call({lib, GetSymbol({lib, test::Str("GREETING")})});
  REQUIRE(text.IsString());
  CHECK(std::string(ItemString(&text), text.StrLen()) == "hola");

  // A symbol address of 0 is answered with NIL, even though the library is loaded.
  CHECK(Call({lib, test::Int(0)}).IsNil());
  platform::LibraryFree(peer);
}
#endif

}  // namespace
}  // namespace lv
