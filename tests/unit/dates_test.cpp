// Julian day numbers, date text by the working format and the epoch
// window, and the YYYYMMDD text of keys and fields.
#include <doctest.h>

#include <string>

#include "rtl/settings.h"
#include "rtl/text.h"

using namespace lv;

namespace {

// Puts a date format and an epoch in force for one test, as SET does.
class DateSettings {
 public:
  DateSettings(const char* format, uint16_t epoch)
      : saved_format_(g_date_format), saved_epoch_(g_epoch_window) {
    CHECK(DateFormatHook(format));
    g_epoch_window = {epoch, uint16_t(epoch % 100)};
  }
  ~DateSettings() {
    g_date_format = saved_format_;
    g_epoch_window = saved_epoch_;
  }

 private:
  DateFormatText saved_format_;
  EpochWindow saved_epoch_;
};

std::string Text(int32_t julian) {
  char out[11];
  const uint32_t n = JulianToText(julian, out);
  CHECK(out[n] == '\0');
  return std::string(out, n);
}

}  // namespace

TEST_CASE("julian days round-trip across centuries and leap years") {
  struct Case {
    int day, month, year;
    int32_t julian;  // 0 when the date is invalid
  };
  const Case cases[] = {
      {1, 1, 2000, 2451545},   {29, 2, 2000, 2451604}, {29, 2, 1900, 0},
      {29, 2, 2024, 2460370},  {29, 2, 2023, 0},       {31, 12, 1999, 2451544},
      {1, 1, 1600, 2305448},   {29, 2, 1600, 2305507}, {15, 10, 1582, 2299161},
      {31, 12, 2999, 2816787}, {1, 1, 3000, 0},        {1, 1, 100, 1757585},
      {31, 4, 2024, 0},        {30, 4, 2024, 2460431}, {0, 5, 2024, 0},
      {1, 0, 2024, 0},         {1, 13, 2024, 0},       {1, 1, 0, 0},
      {32, 1, 2024, 0},        {28, 2, 2100, 2488128}, {29, 2, 2100, 0},
      {-1, 1, 2024, 0},        {1, 1, -5, 0},
  };
  for (const Case& c : cases) {
    CAPTURE(c.day);
    CAPTURE(c.month);
    CAPTURE(c.year);
    const int32_t j = DateToJulian(c.day, c.month, c.year);
    CHECK(j == c.julian);
    CHECK(YmdToJulian(c.year, c.month, c.day) == j);
    if (j == 0) continue;
    const DateParts p = JulianToDate(j);
    CHECK(p.day == c.day);
    CHECK(p.month == c.month);
    CHECK(p.year == c.year);
  }
  // Every day of four centuries comes back as itself, one day after the last.
  int32_t previous = DateToJulian(31, 12, 1799);
  int wrong = 0;
  for (int year = 1800; year < 2200; ++year) {
    for (int month = 1; month <= 12; ++month) {
      for (int day = 1; day <= 31; ++day) {
        const int32_t j = DateToJulian(day, month, year);
        if (j == 0) continue;
        int y, m, d;
        JulianToYmd(j, &y, &m, &d);
        if (j != previous + 1 || y != year || m != month || d != day) ++wrong;
        previous = j;
      }
    }
  }
  CHECK(wrong == 0);
  CHECK(previous == DateToJulian(31, 12, 2199));
}

TEST_CASE("day of week and the empty date") {
  CHECK(DayOfWeek(DateToJulian(1, 1, 2000)) == 7);    // a Saturday
  CHECK(DayOfWeek(DateToJulian(4, 7, 1776)) == 5);    // a Thursday
  CHECK(DayOfWeek(DateToJulian(29, 12, 2026)) == 3);  // a Tuesday
  CHECK(DayOfWeek(0) == 0);
  const DateParts empty = JulianToDate(0);
  CHECK((empty.day == 0 && empty.month == 0 && empty.year == 0 && empty.day_of_week == 0));
  CHECK(JulianToDate(-5).year == 0);
  CHECK(JulianToDate(DateToJulian(1, 1, 2000)).day_of_week == 7);
  CHECK(std::string_view(DateDayName(DateToJulian(1, 1, 2000))) == "Sábado"_l1.view());
  CHECK(std::string_view(DateMonthName(DateToJulian(1, 9, 2000))) == "Septiembre");
  CHECK(std::string_view(DateDayName(0)) == "");
  CHECK(std::string_view(DateMonthName(0)) == "");
}

TEST_CASE("a two-digit year is placed in the epoch's window") {
  const DateSettings s("mm/dd/yyyy", 1900);
  CHECK(DateToJulian(1, 1, 5) == DateToJulian(1, 1, 1905));
  CHECK(DateToJulian(1, 1, 99) == DateToJulian(1, 1, 1999));
  const DateSettings t("mm/dd/yyyy", 1950);
  CHECK(DateToJulian(1, 1, 49) == DateToJulian(1, 1, 2049));
  CHECK(DateToJulian(1, 1, 50) == DateToJulian(1, 1, 1950));
}

TEST_CASE("date text for each date format") {
  struct Case {
    const char* format;
    const char* text;  // of 1 February 2024
    const char* empty;
    int read_year;  // the year that text reads back as (0: no date)
  };
  const Case cases[] = {
      {"mm/dd/yy", "02/01/24", "  /  /  ", 1924},
      {"MM/DD/YYYY", "02/01/2024", "  /  /    ", 2024},
      {"dd/mm/yyyy", "01/02/2024", "  /  /    ", 2024},
      {"dd/mm/yy", "01/02/24", "  /  /  ", 1924},
      {"yy.mm.dd", "24.02.01", "  .  .  ", 1924},
      {"yyyy.mm.dd", "2024.02.01", "    .  .  ", 2024},
      {"dd-mm-yy", "01-02-24", "  -  -  ", 1924},
      {"yyyy/mm/dd", "2024/02/01", "    /  /  ", 2024},
      {"dd.mm.yyyy", "01.02.2024", "  .  .    ", 2024},
      {"ddmmyy", "010224", "      ", 0},  // without separators every digit is the day's
      {"dd/mm", "01/02", "  /  ", 0},
      {"mm/dd/yyyy hh", "02/01/2024", "  /  /    ", 2024},  // only the first 10 characters count
  };
  const int32_t date = DateToJulian(1, 2, 2024);
  for (const Case& c : cases) {
    CAPTURE(c.format);
    const DateSettings s(c.format, 1900);
    CHECK(Text(date) == c.text);
    CHECK(Text(0) == c.empty);
    CHECK(TextToJulian(c.text) == (c.read_year ? DateToJulian(1, 2, c.read_year) : 0));
  }
}

TEST_CASE("reading date text") {
  struct Case {
    const char* format;
    uint16_t epoch;
    const char* text;
    int day, month, year;  // year 0: the empty date
  };
  const Case cases[] = {
      {"dd/mm/yyyy", 1900, "5-6-2024", 5, 6, 2024},
      {"dd/mm/yyyy", 1900, "05/06/24", 5, 6, 1924},  // the window applies to 8-character formats
      {"mm/dd/yy", 1900, "12/31/99", 31, 12, 1999},
      {"mm/dd/yy", 1900, "01/01/00", 1, 1, 1900},
      {"mm/dd/yy", 1950, "01/01/49", 1, 1, 2049},
      {"mm/dd/yy", 1950, "01/01/50", 1, 1, 1950},
      {"mm/dd/yy", 1950, "01/01/2049", 1, 1, 2049},
      // A two-digit year read under a longer format falls in the same window
      // (adding the epoch to it would read 99 as 2049).
      {"dd/mm/yyyy", 1950, "05/06/99", 5, 6, 1999},
      {"dd/mm/yyyy", 1950, "05/06/24", 5, 6, 2024},
      {"mm/dd/yy", 1900, "02/30/24", 0, 0, 0},
      {"mm/dd/yy", 1900, "  /  /  ", 0, 0, 0},
      {"mm/dd/yy", 1900, "", 0, 0, 0},
      {"mm/dd/yy", 1900, "1 2/0 3/2 4", 3, 12, 1924},  // blanks are skipped inside fields
      {"mm/dd/yy", 1900, "02//03//24", 3, 2, 1924},    // separators in a row count once
      {"yyyy.mm.dd", 1900, "2024.02.01", 1, 2, 2024},
      {"yyyy.mm.dd", 1900, "2024.2.1xyz", 1, 2, 2024},
      {"mm/dd/yy", 1900, "65537/01/24", 0, 0, 0},   // an overlong field never wraps round
      {"mm/dd/yy", 1900, "x02/03/24", 3, 2, 1924},  // a separator before any digit shifts nothing
  };
  for (const Case& c : cases) {
    CAPTURE(c.format);
    CAPTURE(c.text);
    const DateSettings s(c.format, c.epoch);
    const int32_t expected = c.year ? DateToJulian(c.day, c.month, c.year) : 0;
    CHECK(TextToJulian(c.text) == expected);
  }
}

TEST_CASE("YYYYMMDD text") {
  char out[9];
  JulianToDtos(DateToJulian(1, 2, 2024), out);
  CHECK(std::string_view(out) == "20240201");
  JulianToDtos(0, out);
  CHECK(std::string_view(out) == "        ");
  JulianToDtos(DateToJulian(9, 9, 1009), out);
  CHECK(std::string_view(out) == "10090909");
  CHECK(DtosToJulian("20240201") == DateToJulian(1, 2, 2024));
  CHECK(DtosToJulian("20240201xyz") == DateToJulian(1, 2, 2024));
  CHECK(DtosToJulian("2024020") == 0);
  CHECK(DtosToJulian("        ") == 0);
  CHECK(DtosToJulian("2024 201") == 0);
  CHECK(DtosToJulian("20240230") == 0);
  CHECK(DtosToJulian("00000000") == 0);
  CHECK(DtosToJulian("00991231") == DateToJulian(31, 12, 1999));
}

TEST_CASE("today is a valid date") {
  const int32_t today = DateToday();
  CHECK(today > DateToJulian(1, 1, 2020));
  CHECK(JulianToDate(today).year < 3000);
}
