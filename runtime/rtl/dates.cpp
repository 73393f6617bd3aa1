// Dates: julian day numbers (0 is the empty date), their conversion to and
// from day, month and year by the Fliegel and Van Flandern formulas, date
// text by the working date format and the epoch window, and the 8-digit
// YYYYMMDD text of index keys and table fields.
#include <cstring>

#include "platform/platform.h"
#include "rtl/error.h"
#include "rtl/settings.h"
#include "rtl/text.h"

namespace lv {
namespace {

constexpr int kFirstInvalidYear = 3000;

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int month, int year) {
  static constexpr int kDays[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month];
}

// A two-digit year placed in the hundred years that start at the epoch.
int WindowYear(int year) {
  const int epoch = g_epoch_window.epoch;
  const int last_two = g_epoch_window.last_two;
  return year < last_two ? year + epoch - last_two + 100 : year + epoch - last_two;
}

void TwoDigits(char* out, int value) {
  out[0] = char('0' + value / 10 % 10);
  out[1] = char('0' + value % 10);
}

void FourDigits(char* out, int value) {
  TwoDigits(out, value / 100);
  TwoDigits(out + 2, value % 100);
}

// Replaces the first occurrence of `field` in text[0, n) with value's
// digits, or blanks when empty; answers false when the field is absent.
bool FillField(char* text, size_t n, const char* field, int value, bool empty) {
  const size_t w = std::strlen(field);
  for (size_t i = 0; i + w <= n; ++i) {
    if (std::memcmp(text + i, field, w) != 0) continue;
    if (empty) {
      std::memset(text + i, ' ', w);
    } else if (w == 4) {
      FourDigits(text + i, value % 10000);
    } else {
      TwoDigits(text + i, value % 100);
    }
    return true;
  }
  return false;
}

}  // namespace

int32_t DateToJulian(int day, int month, int year) {
  if (year <= 0 || year >= kFirstInvalidYear || month < 1 || month > 12 || day < 1) return 0;
  if (year < 100) year = WindowYear(year);
  if (year >= kFirstInvalidYear || day > DaysInMonth(month, year)) return 0;
  const int64_t a = month <= 2 ? 1 : 0;
  const int64_t y = year - a;
  return int32_t((1461 * y + 7012800) / 4 + (367 * (month - 2 + 12 * a)) / 12 - (3 * ((y + 4900) / 100)) / 4 +
                 day - 32075);
}

DateParts JulianToDate(int32_t julian) {
  if (julian <= 0) return {};
  int64_t l = int64_t(julian) + 68569;
  const int64_t n = 4 * l / 146097;
  l -= (146097 * n + 3) / 4;
  const int64_t i = 4000 * (l + 1) / 1461001;
  l = l - 1461 * i / 4 + 31;
  const int64_t m = 80 * l / 2447;
  const int64_t day = l - 2447 * m / 80;
  const int64_t k = m / 11;
  const int64_t month = m + 2 - 12 * k;
  const int64_t year = 100 * (n - 49) + i + k;
  return {int(day), int(month), int(year), DayOfWeek(julian)};
}

int DayOfWeek(int32_t julian) {
  if (julian <= 0) return 0;
  return int((int64_t(julian) + 1) % 7) + 1;  // julian day 0 was a Monday
}

int32_t DateToday() {
  const platform::LocalTime now = platform::Now();
  return DateToJulian(now.day, now.month, now.year);
}

int32_t YmdToJulian(int year, int month, int day) { return DateToJulian(day, month, year); }

void JulianToYmd(int32_t julian, int* year, int* month, int* day) {
  const DateParts p = JulianToDate(julian);
  *year = p.year;
  *month = p.month;
  *day = p.day;
}

uint32_t JulianToText(int32_t julian, char* out) {
  const size_t n = g_date_format.length;
  std::memcpy(out, g_date_format.text, n);
  out[n] = '\0';
  const DateParts p = JulianToDate(julian);
  const bool empty = p.year <= 0;  // the empty date, or one before year 1
  (void)FillField(out, n, "DD", p.day, empty);
  (void)FillField(out, n, "MM", p.month, empty);
  if (!FillField(out, n, "YYYY", p.year, empty)) (void)FillField(out, n, "YY", p.year, empty);
  return uint32_t(n);
}

int32_t TextToJulian(std::string_view text) {
  enum Field { kDay, kMonth, kYear };
  // Each field's place in the text, 1 to 3 in order of the format's first
  // D, M and Y; 0 for a field the format lacks or the text has passed.
  int place[3] = {0, 0, 0};
  int next = 1;
  for (size_t i = 0; i < g_date_format.length; ++i) {
    const char c = g_date_format.text[i];
    const int f = c == 'D' ? kDay : c == 'M' ? kMonth : c == 'Y' ? kYear : -1;
    if (f >= 0 && place[f] == 0) place[f] = next++;
  }
  int value[3] = {0, 0, 0};
  bool after_digit = false;
  for (const char c : text) {
    if (c == ' ') continue;
    if (IsDigitChar(uint8_t(c))) {
      for (int f = 0; f < 3; ++f) {
        // A 16-bit field that saturates: an overlong run of digits never
        // wraps round to a valid value.
        if (place[f] == 1) value[f] = value[f] * 10 + (c - '0') > 0xFFFF ? 0xFFFF : value[f] * 10 + (c - '0');
      }
      after_digit = true;
    } else if (after_digit) {
      for (int& p : place) {
        if (p > 0) --p;
      }
      after_digit = false;
    }
  }
  int year = value[kYear];
  if (year < 100 && g_date_format.length == 8) year = WindowYear(year);
  return DateToJulian(value[kDay], value[kMonth], year);
}

void JulianToDtos(int32_t julian, char out[9]) {
  const DateParts p = JulianToDate(julian);
  if (p.year <= 0) {
    std::memset(out, ' ', 8);
  } else {
    FourDigits(out, p.year % 10000);
    TwoDigits(out + 4, p.month);
    TwoDigits(out + 6, p.day);
  }
  out[8] = '\0';
}

int32_t DtosToJulian(std::string_view yyyymmdd) {
  if (yyyymmdd.size() < 8) return 0;
  int digits[8];
  for (int i = 0; i < 8; ++i) {
    if (!IsDigitChar(uint8_t(yyyymmdd[size_t(i)]))) return 0;
    digits[i] = yyyymmdd[size_t(i)] - '0';
  }
  const int year = digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3];
  return DateToJulian(digits[6] * 10 + digits[7], digits[4] * 10 + digits[5], year);
}

const char* DateDayName(int32_t julian) { return DayName(DayOfWeek(julian)); }
const char* DateMonthName(int32_t julian) { return MonthName(JulianToDate(julian).month); }

}  // namespace lv
