// The console of a program without a text screen: standard output, the
// error output (the log "Error.txt" beside the program plus a message box
// per piece) and the console's part of the runtime's start and stop.
//
// "Error.txt" holds the error output as the runtime wrote it, Latin-1 bytes
// with no header or framing. The first piece a run writes replaces the
// previous run's file; every later piece is appended. The file is never
// held open between pieces.
#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "rtl/console.h"
#include "rtl/files.h"
#include "rtl/settings.h"
#include "vm/api.h"

namespace lv {
namespace {

using platform::FileHandle;

constexpr char kLogName[] = "Error.txt";

// Handles 1 and 2 until the console starts; then both are standard output.
FileHandle g_stdout_handle = 1;
FileHandle g_error_handle = 2;
bool g_error_to_log = false;  // set at start: error output goes to the log
bool g_first_write = true;    // the next piece replaces the log

// A piece shown in a box ends at its first NUL or its length.
char g_box_text[65536];

// The directory of the running program, as the path splitter reads its
// file name, followed by the log's name. False when the splitter cut the
// name (a program's path beyond 260 characters, or a directory beyond
// 255): the cut directory is another folder, or no folder at all, and the
// log would replace a file of that name there.
bool LogPath(char (&out)[3 + kPathPartMax + sizeof kLogName]) {
  const char* program = platform::ModulePath();
  char drive[3];
  char directory[kPathPartMax + 1];
  char name[kPathPartMax + 1];
  char extension[kPathPartMax + 1];
  SplitPath(program, drive, directory, name, extension);
  const size_t d = std::strlen(drive);
  const size_t n = std::strlen(directory);
  if (d + n + std::strlen(name) + std::strlen(extension) != std::strlen(program)) return false;
  std::memcpy(out, drive, d);
  std::memcpy(out + d, directory, n);
  std::memcpy(out + d + n, kLogName, sizeof kLogName);
  return true;
}

void AppendToLog(const char* text, uint16_t length) {
  char path[3 + kPathPartMax + sizeof kLogName];
  if (!LogPath(path)) return;  // no folder to keep it in: skipped, as below
  FileHandle h;
  if (g_first_write) {
    g_first_write = false;
    h = platform::FileCreate(path, 0);
  } else {
    h = platform::FileOpen(path, platform::Access::kReadWrite, platform::Share::kCompat);
  }
  if (h == platform::kNoFile) return;  // an error log that cannot be kept is skipped
  if (platform::FileSeek(h, 0, 2) != UINT64_MAX && length > 0) (void)platform::FileWrite(h, text, length);
  (void)platform::FileClose(h);
}

// The settings hooks the console owns. The file settings and the cursor have
// nothing to act on without a text screen; the colour answers a fixed text.
void FileSettingHook(int, int) {}
void CursorHook(const Item*) {}
void ColorHook(const Item*) { StringNew(ReturnItem(), "W/N,N/W,N/N,N/N,N/W"); }

constexpr SetId kFileSettings[] = {SetId::kAltFile, SetId::kDevice, SetId::kExtraFile, SetId::kPrintFile};

// Writes the display text of every parameter, a blank between two, through
// `write`.
void WriteParams(void (*write)(const char*, uint16_t)) {
  uint16_t n = ParamCount();
  for (uint16_t i = 1; i <= n; ++i) {
    if (i > 1) write(" ", 1);
    const char* text = ItemToText(ParamGet(i), true);
    if (!text) continue;
    uint32_t length = ItemToTextLen();
    do {
      uint16_t piece = length > UINT16_MAX ? UINT16_MAX : uint16_t(length);
      write(text, piece);
      text += piece;
      length -= piece;
    } while (length > 0);
  }
}

}  // namespace

void ConsoleStart() {
  g_error_to_log = true;
  g_stdout_handle = platform::StdOutput();
  g_error_handle = g_stdout_handle;
}

void ConsoleEvent(uint16_t code) {
  if (code == RuntimeEvent::kStart) {
    for (SetId id : {SetId::kConsole, SetId::kEscape, SetId::kIntensity, SetId::kScoreboard}) {
      SetLogicalValue(id, true);
    }
    g_set.delimiters[0] = ':';
    g_set.delimiters[1] = ':';
    SetTextValue(SetId::kAltFile, "");
    SetTextValue(SetId::kPrintFile, "");
    SetTextValue(SetId::kExtraFile, "");
    SetTextValue(SetId::kDevice, "SCREEN");
    for (SetId id : kFileSettings) SetInstallFileHook(id, FileSettingHook);
    SetInstallValueHook(SetId::kCursor, CursorHook);
    SetInstallValueHook(SetId::kColor, ColorHook);
  } else if (code == RuntimeEvent::kStop) {
    KeyBlocksFree();
    SetCallFileHooks(0, 0);
    for (SetId id : {SetId::kAltFile, SetId::kPrintFile, SetId::kDevice, SetId::kExtraFile}) SetFreeText(id);
  }
}

void StdOutWrite(const char* text, uint16_t length) {
  if (length > 0) (void)platform::FileWrite(g_stdout_handle, text, length);
}

void ErrorOutputWrite(const char* text, uint16_t length) {
  if (!g_error_to_log) {
    if (length > 0) (void)platform::FileWrite(g_error_handle, text, length);
    return;
  }
  AppendToLog(text, length);
  if (length == 2 && text[0] == '\r' && text[1] == '\n') return;
  size_t shown = 0;
  while (shown < length && text[shown] != '\0') ++shown;
  std::memcpy(g_box_text, text, shown);
  g_box_text[shown] = '\0';
  platform::MessageBox(g_box_text, "Error", platform::BoxStyle::kSystemModalError);
}

void ErrorOutput(const char* text) {
  size_t n = std::strlen(text);
  ErrorOutputWrite(text, n > UINT16_MAX ? UINT16_MAX : uint16_t(n));
}

void ErrorOutputNumber(const char* text, uint16_t number) {
  ErrorOutput(text);
  char digits[8];
  std::snprintf(digits, sizeof digits, "%u", unsigned(number));
  ErrorOutput(digits);
}

void ConsoleBox(const char* text) { platform::MessageBox(text, "QOUT", platform::BoxStyle::kOk); }

// --- xBase functions ---------------------------------------------------------------

void StdOutParams() { WriteParams(StdOutWrite); }

void OUTERR() { WriteParams(ErrorOutputWrite); }

void ConsoleOut() {
  uint16_t n = ParamCount();
  for (uint16_t i = 1; i <= n; ++i) {
    if (i > 1) ConsoleBox(" ");
    const Item* value = ParamGet(i);
    const char* text = value->IsString() ? ItemString(value) : ItemToText(value, true);
    ConsoleBox(text ? text : "");
  }
  IdleProcess();
}

}  // namespace lv
