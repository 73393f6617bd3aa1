// The life cycle of the process: the entry point, the start of the
// runtime's services in their fixed order, the INIT procedures and the start
// procedure, the EXIT procedures, the exit code and the shutdown.
//
// The start level counts the start phases (1 before VmInit, 17 once
// started, 0 after shutdown). The termination counter counts entries into
// RuntimeExit and the progress inside it, so that an error that ends the
// program during the shutdown repeats only what is safe to repeat and is
// finally cut short.
#include <cstring>

#include "db/db.h"
#include "platform/platform.h"
#include "rtl/classes.h"
#include "rtl/console.h"
#include "rtl/text.h"
#include "vm/api.h"
#include "vm/gc.h"
#include "vm/gpf.h"
#include "vm/memory.h"
#include "vm/vm.h"

namespace lv {
namespace {

constexpr uint16_t kFullStartLevel = 17;
constexpr uint16_t kAbortAtCount = 4;
constexpr uint32_t kProcListGrowth = 4;

// The INIT and EXIT procedures in registration order.
struct ProcList {
  DynSymbol** items = nullptr;
  uint32_t count = 0;
  uint32_t capacity = 0;

  void Add(DynSymbol* s) {
    if (count == capacity) {
      capacity += kProcListGrowth;
      items = static_cast<DynSymbol**>(MemRealloc(items, capacity * sizeof(DynSymbol*)));
    }
    items[count++] = s;
  }
  void Free() {
    MemFree(items);
    *this = ProcList{};
  }
};

uint16_t g_start_level = 0;
int16_t g_errorlevel = 0;
uint16_t g_termination = 0;
ProcList g_init_list;
bool g_init_procedures_ran = false;  // RunMain ran them
bool g_vm_started = false;           // RuntimeInit ran VmInit
ProcList g_exit_list;

// The words of the command line; word 0 is the program's own path.
uint16_t g_word_count = 0;
char** g_words = nullptr;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The procedures of one INIT kind: 3 the static initialisers, 1 CLIPINIT$,
// 2 all others.
bool IsOfInitKind(const DynSymbol* s, uint16_t kind) {
  bool statics = std::strcmp(s->name, "STATICS$") == 0;
  bool clipinit = std::strcmp(s->name, "CLIPINIT$") == 0;
  switch (kind) {
    case 3:
      return statics;
    case 1:
      return clipinit;
    case 2:
      return !statics && !clipinit;
    default:
      return false;
  }
}

void CallWithoutArguments(DynSymbol* s) {
  PushSymbol(s);
  PushNil();
  (void)VmDo(0);
}

}  // namespace

uint16_t StartLevel() { return g_start_level; }
int16_t ErrorLevelValue() { return g_errorlevel; }

uint16_t AddInitProcedure(DynSymbol* sym) {
  g_init_list.Add(sym);
  return 0;
}

uint16_t AddExitProcedure(DynSymbol* sym) {
  g_exit_list.Add(sym);
  return 0;
}

uint16_t SplitCommandLine(const char* text, char** words, bool copy) {
  uint16_t count = 0;
  const char* p = text ? text : "";
  while (IsBlank(*p)) ++p;
  while (*p != '\0' && count < UINT16_MAX) {
    const char* start = p;
    if (*p == '"') {
      ++p;
      while (*p != '\0' && *p != '"') ++p;
      if (*p == '"') ++p;
    } else {
      while (*p != '\0' && !IsBlank(*p)) ++p;
    }
    if (copy && words) {
      size_t n = size_t(p - start);
      char* word = static_cast<char*>(MemAlloc(n + 1));
      std::memcpy(word, start, n);
      word[n] = '\0';
      words[count] = word;
    }
    ++count;
    while (IsBlank(*p)) ++p;
  }
  return count;
}

bool CallSymbol(DynSymbol* sym, uint16_t word_count, char** words) {
  if (!sym || !sym->fn) return false;
  PushSymbol(sym);
  PushNil();
  uint16_t pushed = 0;
  for (uint16_t i = 1; i < word_count; ++i) {
    const char* w = words[i];
    if (w[0] == '/' || (w[0] != '\0' && w[1] == '/')) continue;
    PushString(w);
    ++pushed;
  }
  (void)VmDo(pushed);
  return true;
}

void RunInitProcedures(uint16_t kind) {
  for (uint32_t i = g_init_list.count; i-- > 0;) {
    DynSymbol* s = g_init_list.items[i];
    if (IsOfInitKind(s, kind)) (void)CallSymbol(s, g_word_count, g_words);
  }
}

void RunExitProcedures() {
  // An EXIT procedure may end the program (QUIT): the rest then do not run.
  for (uint32_t i = 0; i < g_exit_list.count; ++i) CallWithoutArguments(g_exit_list.items[i]);
  g_exit_list.Free();
  // From here on errors have no handler.
  if (DynSymbol* error_block = SymbolLookup("ERRORBLOCK"); error_block && error_block->fn) {
    PushSymbol(error_block);
    PushNil();
    PushNil();
    (void)VmDo(1);
  }
}

uint16_t RunMain(bool run_start_procedure) {
  g_init_procedures_ran = true;
  RunInitProcedures(3);
  RunInitProcedures(1);
  RunInitProcedures(2);
  g_init_list.Free();

  if (DynSymbol* help = SymbolLookup("HELP"); help && help->fn) {
    (void)CallSymbol(SymbolLookup("__SETHELPK"), g_word_count, g_words);
  }
  if (!run_start_procedure) return 0;

  DynSymbol* start = SymbolLookup("_APPMAIN");
  if (!start || !start->fn) {
    const char* first = FirstSymbolName();
    start = first ? SymbolFind(first) : nullptr;
  }
  (void)CallSymbol(start, g_word_count, g_words);
  return 0;
}

uint16_t RuntimeInit() {
  if (MemHeapCreate() != 0) return 1;
  ConsoleStart();
  if (StackInit() != 0) return 1;
  if (SymbolTableInit() != 0) return 1;
  if (EventsInit() != 0) return 1;
  GcRegisterListener();
  g_start_level = 1;
  VmInit();
  g_vm_started = true;

  while (g_start_level < kFullStartLevel) {
    ++g_start_level;
    if (g_start_level < kFullStartLevel) EventPost(RuntimeEvent::kStart, -1);
  }
  ConsoleEvent(RuntimeEvent::kStart);
  WorkAreasEvent(RuntimeEvent::kStart);
  return 0;
}

uint16_t RuntimeExit(uint16_t code) {
  ++g_termination;
  // EXIT procedures undo what INIT procedures made: a native host of the
  // runtime that never ran those (RuntimeInit alone) runs none of these.
  if (g_termination == 1 && code == 0 && g_init_procedures_ran) RunExitProcedures();
  if (g_termination == 1) EventPost(RuntimeEvent::kStop, -1);

  // The work areas and the console stop again on every re-entry, but not
  // once the count has reached the abort: a stop that fails each time it
  // runs (a record whose key cannot be made stays changed) would otherwise
  // re-enter without end.
  if (g_termination < kAbortAtCount) {
    WorkAreasEvent(RuntimeEvent::kStop);
    ConsoleEvent(RuntimeEvent::kStop);
  }
  if (g_termination >= kAbortAtCount) {
    ErrorOutput("\r\n\r\nAborted during termination");
    return 1;
  }
  ++g_termination;

  while (g_start_level > 0) {
    --g_start_level;
    EventPost(RuntimeEvent::kStart, -1);
  }
  ClassTableFree();
  // A start that failed before VmInit has no item system to shut down.
  if (g_vm_started) (void)VmShutdown(code);
  g_vm_started = false;
  (void)EventsFree(code);
  SymbolTableFree();
  g_init_list.Free();
  g_exit_list.Free();
  (void)MemShutdown(code);
  MemHeapDestroy();
  return code;
}

void ExitProgram(uint16_t code) {
  uint16_t status = RuntimeExit(code);
  platform::ExitProcess(status != 0 ? 1 : int32_t(g_errorlevel));
}

void ProgramEntry(int argc, char** argv) {
  (void)argc;
  (void)argv;  // the command line is taken whole, as the system spells it
  platform::InstallFaultHandler(GpfFilter);
  if (RuntimeInit() != 0) {
    ErrorOutput("\r\n\r\nInitialization errors\r\n");
    ExitProgram(1);
  }
  const char* line = platform::CommandLine();
  uint16_t count = SplitCommandLine(line, nullptr, false);
  g_words = static_cast<char**>(MemAlloc(sizeof(char*) * (count ? count : 1)));
  g_word_count = SplitCommandLine(line, g_words, true);

  (void)RunMain(true);

  for (uint16_t i = 0; i < g_word_count; ++i) MemFree(g_words[i]);
  MemFree(g_words);
  g_words = nullptr;
  g_word_count = 0;
  ExitProgram(0);
}

// --- xBase functions ---------------------------------------------------------------

// ERRORLEVEL([n]): the exit code of a normal end; answers the value before
// the call and, given an argument, takes the last one as the new value.
void ERRORLEVEL() {
  int16_t previous = g_errorlevel;
  if (uint16_t n = ParamCount(); n > 0) {
    const Item* value = ParamGet(n);
    if (value->IsInteger()) {
      g_errorlevel = int16_t(value->v.i);
    } else if (value->IsDouble()) {
      g_errorlevel = int16_t(DoubleToInt32(value->v.d));
    } else {
      g_errorlevel = 0;
    }
  }
  ReturnItem()->SetInt(previous, 0);
}

// __QUIT(): ends the program normally.
void Quit() { ExitProgram(0); }

}  // namespace lv
