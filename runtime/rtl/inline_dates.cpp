// The inline date and clock functions: CDOW, CMONTH, CTOD, DATE, DAY, DOW,
// DTOC, DTOS, MONTH, YEAR, SECONDS and TIME.

#include "platform/platform.h"
#include "rtl/inline.h"
#include "rtl/inline_support.h"

namespace lv {

using inl::Arg;
using inl::ArgError;
using inl::ResultString;

namespace {

enum class Part : uint8_t { kDay, kMonth, kYear, kWeekDay };

// A part of a date operand as an integer of the given display width; 0 for
// the empty date.
uint16_t DatePart(OpName name, Part part, uint16_t width) {
  Item* d = Arg(1, 0);
  if (!d->IsDate()) return ArgError(name, 1);
  const DateParts parts = JulianToDate(d->v.julian);
  int value = 0;
  switch (part) {
    case Part::kDay:
      value = parts.day;
      break;
    case Part::kMonth:
      value = parts.month;
      break;
    case Part::kYear:
      value = parts.year;
      break;
    case Part::kWeekDay:
      value = parts.day_of_week;
      break;
  }
  d->SetInt(value, width);
  return 0;
}

// CDOW and CMONTH: the national name of a part of the date ("" for the
// empty date, whose parts are 0).
uint16_t DateName(OpName name, Part part) {
  Item* d = Arg(1, 0);
  if (!d->IsDate()) return ArgError(name, 1);
  const DateParts parts = JulianToDate(d->v.julian);
  ResultString(1, part == Part::kWeekDay ? DayName(parts.day_of_week) : MonthName(parts.month));
  return 0;
}

}  // namespace

uint16_t OpDay() { return DatePart(OpName::kDay, Part::kDay, 3); }
uint16_t OpMonth() { return DatePart(OpName::kMonth, Part::kMonth, 3); }
uint16_t OpYear() { return DatePart(OpName::kYear, Part::kYear, 5); }
uint16_t OpDow() { return DatePart(OpName::kDow, Part::kWeekDay, 2); }

uint16_t OpCDow() { return DateName(OpName::kCDow, Part::kWeekDay); }
uint16_t OpCMonth() { return DateName(OpName::kCMonth, Part::kMonth); }

uint16_t OpCtod() {
  Item* s = Arg(1, 0);
  if (!s->IsString()) return ArgError(OpName::kCtod, 1);
  s->SetDate(TextToJulian(inl::Text(s)));
  return 0;
}

uint16_t OpDtoc() {
  Item* d = Arg(1, 0);
  if (!d->IsDate()) return ArgError(OpName::kDtoc, 1);
  char text[16];
  const uint32_t n = JulianToText(d->v.julian, text);
  ResultString(1, std::string_view(text, n));
  return 0;
}

uint16_t OpDtos() {
  Item* d = Arg(1, 0);
  if (!d->IsDate()) return ArgError(OpName::kDtos, 1);
  char text[9];
  JulianToDtos(d->v.julian, text);
  ResultString(1, std::string_view(text, 8));
  return 0;
}

uint16_t OpDate() {
  PushChecked()->SetDate(DateToday());
  return 0;
}

uint16_t OpSeconds() {
  const platform::LocalTime t = platform::Now();
  const double seconds = t.hour * 3600.0 + t.minute * 60.0 + t.second + t.millisecond / 1000.0;
  PushChecked()->SetDouble(seconds, 0, 2);
  return 0;
}

uint16_t OpTime() {
  const platform::LocalTime t = platform::Now();
  char text[9];
  text[0] = char('0' + t.hour / 10 % 10);
  text[1] = char('0' + t.hour % 10);
  text[2] = ':';
  text[3] = char('0' + t.minute / 10 % 10);
  text[4] = char('0' + t.minute % 10);
  text[5] = ':';
  text[6] = char('0' + t.second / 10 % 10);
  text[7] = char('0' + t.second % 10);
  PushChecked()->Clear();
  ResultString(1, std::string_view(text, 8));
  return 0;
}

}  // namespace lv
