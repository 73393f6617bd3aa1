// The error system's native surface: the generic and national texts, the
// record bytes of an ERROR object and the C error API.
#include <doctest.h>

#include <cstring>
#include <string_view>

#include "rtl/error.h"

namespace lv {
namespace {

TEST_CASE("generic error texts") {
  // The accents are octal escapes, which end after three digits, so the letter behind one stays a
  // letter. Codes without a text of their own, such as 9, 19 and 26 between known ones, fall back
  // to "Error interno".
  const struct {
    uint16_t code;
    const char* text;
  } cases[] = {
      {1, "Error de argumento"},
      {5, "Divisi\363n por cero"},
      {12, "Funci\363n no definida"},
      {16, "No existe la variable de instancia"},
      {21, "Error de apertura"},
      {39, "Escritura no autorizada"},
      {41, "Fallo en bloqueo"},
      {667, "Fallo en la pila de evaluaci\363n"},
      {669, "Fallo en la pila de evaluaci\363n"},
      {9997, "Fallo en la recuperaci\363n de un error"},
      {9998, "Error no recuperable"},
      {0, "Error interno"},
      {9, "Error interno"},
      {19, "Error interno"},
      {26, "Error interno"},
      {999, "Error interno"},
      {65535, "Error interno"},
  };
  for (const auto& c : cases) {
    CAPTURE(c.code);
    // Comparing through string_view compares the characters; two plain char pointers would compare
    // addresses.
    CHECK(std::string_view(ErrorText(c.code)) == c.text);
  }
}

TEST_CASE("national texts") {
  CHECK(std::string_view(DayName(1)) == "Domingo");
  CHECK(std::string_view(DayName(4)) == "Mi\351rcoles");
  CHECK(std::string_view(DayName(7)) == "S\341bado");
  // Numbers count from 1, Sunday being day 1. Outside the range the answer is an empty string,
  // never null, since a string_view is built from it here.
  CHECK(std::string_view(DayName(0)) == "");
  CHECK(std::string_view(DayName(8)) == "");
  CHECK(std::string_view(MonthName(1)) == "Enero");
  CHECK(std::string_view(MonthName(9)) == "Septiembre");
  CHECK(std::string_view(MonthName(12)) == "Diciembre");
  CHECK(std::string_view(MonthName(0)) == "");
  CHECK(std::string_view(MonthName(-1)) == "");
  CHECK(std::string_view(LanguageName()) == "SPANISH");
  CHECK(std::string_view(AnswerLetters()) == "Y/N");
}

TEST_CASE("the record bytes of an ERROR object") {
  ErrorRecord r{};
  r.severity = 2;
  r.gen_code = 5;
  r.os_code = 0x1234;
  r.flags = ErrorFlag::kSubstitute | ErrorFlag::kDefault;
  r.tries = 3;
  r.sub_code = 1340;
  // Left uninitialised, so the zero check on the tail below shows that packing clears the whole
  // buffer and not just the fields it fills.
  char bytes[kErrorRecordBytes];
  ErrorRecordPack(r, bytes);
  // Six 16-bit words, low byte first: severity, generic code, system code, flags, tries, subcode.
  // So 0x1234 becomes 34 12, and 1340, which is 0x053C, becomes 3C 05.
  const unsigned char expected[12] = {2, 0, 5, 0, 0x34, 0x12, 6, 0, 3, 0, 0x3C, 0x05};
  CHECK(std::memcmp(bytes, expected, sizeof expected) == 0);
  for (uint32_t i = 12; i < kErrorRecordBytes; ++i) CHECK(bytes[i] == 0);

  ErrorRecord back{};
  ErrorRecordUnpack(bytes, kErrorRecordBytes, &back);
  CHECK(back.severity == 2);
  CHECK(back.gen_code == 5);
  CHECK(back.os_code == 0x1234);
  CHECK(back.flags == 6);
  CHECK(back.tries == 3);
  CHECK(back.sub_code == 1340);
  // The record still holds the values unpacked above, so a short buffer has to clear them, not
  // merely leave them alone.
  ErrorRecordUnpack(bytes, 5, &back);  // too short: all zero
  CHECK(back.gen_code == 0);
}

TEST_CASE("the C error API") {
  ErrorRecord* r = ErrorRecordNew();
  REQUIRE(r != nullptr);
  CHECK(ErrorRecordSeverity(r) == 0);
  CHECK(ErrorRecordSubSystem(r) == nullptr);
  const char* sub_system = "GUI";
  const char* text = "Indice fuera de rango";
  // Each setter returns the record it was given, so calls can be nested; the innermost, the
  // severity, is set first.
  CHECK(ErrorRecordSetSubCode(ErrorRecordSetGenCode(ErrorRecordSetSeverity(r, 2), 2), 6002) == r);
  ErrorRecordSetOsCode(r, 32);
  ErrorRecordSetFlags(r, ErrorFlag::kDefault);
  ErrorRecordSetTries(r, 1);
  ErrorRecordSetSubSystem(r, sub_system);
  ErrorRecordSetDescription(r, text);
  ErrorRecordSetOperation(r, "ITEMS");
  ErrorRecordSetFileName(r, "X.DBF");
  CHECK(ErrorRecordSeverity(r) == 2);
  CHECK(ErrorRecordGenCode(r) == 2);
  CHECK(ErrorRecordOsCode(r) == 32);
  CHECK(ErrorRecordFlags(r) == ErrorFlag::kDefault);
  CHECK(ErrorRecordTries(r) == 1);
  CHECK(ErrorRecordSubCode(r) == 6002);
  // These two checks compare addresses. The record does not copy such a text, so the caller must
  // keep it alive for as long as the record is used.
  CHECK(ErrorRecordSubSystem(r) == sub_system);  // stored as the pointer
  CHECK(ErrorRecordDescription(r) == text);
  CHECK(std::string_view(ErrorRecordOperation(r)) == "ITEMS");
  CHECK(std::string_view(ErrorRecordFileName(r)) == "X.DBF");
  ErrorRecordFree(r);

  // A null record is accepted throughout: launching it answers 1, freeing it does nothing, and a
  // setter hands the null on, so a nested chain survives a failed allocation.
  CHECK(ErrorRecordLaunch(nullptr) == 1);
  ErrorRecordFree(nullptr);
  CHECK(ErrorRecordSetGenCode(nullptr, 1) == nullptr);
}

}  // namespace
}  // namespace lv
