// Fuzzes the macro compiler and the code it makes. Any text, in both modes,
// must compile to pcode that ends with ENDPROC or be refused, without a
// crash, a hang or a leak; and what compiles is run, in value mode and in
// assignment mode, where it must do no more than a program may. Index
// files carry such texts, so they are outside input.
//
// A run may end the program on purpose (an opcode without a handler, the
// stack limit, memory used up, a QUIT), may recurse or loop for as long as
// it likes through blocks and AEVAL, and may call any function by name.
// So it runs in a child process:
// - only the functions on the list below keep their code; every other name
//   is undefined, so no text reaches a file, the console or a wait;
// - an error breaks out to the start (the error block BREAKs);
// - the heap answers no to more than kChildHeap bytes in use, so that a
//   text that doubles a string stops with the runtime's memory error;
// - a run that passes kChildMilliseconds is stopped; being long is no fault;
// - an exit of the program is an ordinary end of the child.
// A sanitizer report ends the child otherwise, and the parent then aborts
// with the child's error output, so that the input is kept. The child's
// coverage counters are copied back before it ends, so that the fuzzer is
// led by what the runs reach as well as by what the compiler reaches.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "rtl/macro/macro.h"
#include "vm/api.h"
#include "vm/memory.h"
#include "vm/opcodes.h"
#include "vm/symbols.h"
#include "vm/vm.h"

// The coverage counters, from the section the compiler fills.
extern "C" {
extern uint8_t __start___sancov_cntrs[] __attribute__((weak));
extern uint8_t __stop___sancov_cntrs[] __attribute__((weak));

// The heap, wrapped at link time (see CMakeLists.txt).
void* __real__ZN2lv8platform9HeapAllocEm(size_t n);
void* __real__ZN2lv8platform13HeapAllocZeroEm(size_t n);
void* __real__ZN2lv8platform11HeapReallocEPvm(void* p, size_t n);
}

namespace {

constexpr size_t kChildHeap = size_t(256) << 20;
constexpr int kChildMilliseconds = 250;
constexpr int kProgramEnded = 3;  // the child's exit code when the program ended itself

// Functions that a run may call: they touch no file, no console and no
// other process, and do not wait.
constexpr const char* kAllowed[] = {
    "AEVAL",    "ERRORNEW", "NETERR",     "ERRORINHANDLE", "PROCNAME",   "PROCLINE",   "USED",
    "FIELDGET", "FIELDPOS", "__CLASSDEF", "__CLASSDAT",    "__CLASSMET", "__CLASSPTY", "__CLASSOBJ",
};

bool g_in_child = false;
uint8_t* g_shared_counters = nullptr;

size_t CounterCount() {
  if (__start___sancov_cntrs == nullptr || __stop___sancov_cntrs == nullptr) return 0;
  return size_t(__stop___sancov_cntrs - __start___sancov_cntrs);
}

bool HeapAllows(size_t n) { return !g_in_child || lv::MemBytesInUse() + n <= kChildHeap; }

void CopyCountersOut() {
  if (g_shared_counters != nullptr) std::memcpy(g_shared_counters, __start___sancov_cntrs, CounterCount());
}

void MergeCountersIn() {
  if (g_shared_counters == nullptr) return;
  for (size_t i = 0, n = CounterCount(); i < n; ++i)
    if (g_shared_counters[i] > __start___sancov_cntrs[i]) __start___sancov_cntrs[i] = g_shared_counters[i];
}

// Runs first of the exit handlers in the child: the program has ended
// itself, which is no finding.
void ChildExit() {
  CopyCountersOut();
  _exit(kProgramEnded);
}

bool Allowed(const char* name) {
  for (const char* a : kAllowed)
    if (std::strcmp(a, name) == 0) return true;
  return false;
}

void Sandbox() {
  for (uint32_t h = 1;; ++h) {
    lv::DynSymbol* s = lv::SymbolFromHandle(h);
    if (s == nullptr) break;
    if (s->fn != nullptr && !Allowed(s->name)) s->fn = nullptr;
  }
}

[[noreturn]] void RunChild(const uint8_t* data, size_t size, int error_pipe) {
  g_in_child = true;
  const int null = open("/dev/null", O_WRONLY);
  if (null >= 0) dup2(null, 1);
  dup2(error_pipe, 2);
  std::signal(SIGALRM, SIG_DFL);
  itimerval limit{};
  limit.it_value.tv_usec = kChildMilliseconds * 1000;
  setitimer(ITIMER_REAL, &limit, nullptr);
  std::atexit(ChildExit);
  {
    lv::TempItem text;
    lv::ItemPutStringLen(text.get(), reinterpret_cast<const char*>(data), uint32_t(size));
    (void)lv::MacroEvaluateItem(text.get());
  }
  lv::PushNil();
  lv::PushStringLen(reinterpret_cast<const char*>(data), uint32_t(size));
  lv::g_macro_assign_pending = true;
  (void)lv::MacroCompileRun();
  CopyCountersOut();
  _exit(0);
}

// Runs the text in a child; aborts when the child ended by a fault.
void Run(const uint8_t* data, size_t size) {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) std::abort();
  if (g_shared_counters != nullptr) std::memcpy(g_shared_counters, __start___sancov_cntrs, CounterCount());
  const pid_t pid = fork();
  if (pid < 0) std::abort();
  if (pid == 0) {
    close(pipe_ends[0]);
    RunChild(data, size, pipe_ends[1]);
  }
  close(pipe_ends[1]);
  std::string errors;
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(pipe_ends[0], buffer, sizeof buffer);
    if (got > 0) {
      if (errors.size() < (1u << 20)) errors.append(buffer, size_t(got));
    } else if (got == 0 || errno != EINTR) {
      break;
    }
  }
  close(pipe_ends[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) std::abort();
  MergeCountersIn();
  if (WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == kProgramEnded)) return;
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) return;  // stopped for time
  std::fwrite(errors.data(), 1, errors.size(), stderr);
  if (WIFSIGNALED(status)) {
    std::fprintf(stderr, "the run ended by signal %d\n", WTERMSIG(status));
  } else {
    std::fprintf(stderr, "the run ended with exit code %d\n", WEXITSTATUS(status));
  }
  std::abort();
}

}  // namespace

extern "C" {
void* __wrap__ZN2lv8platform9HeapAllocEm(size_t n) {
  return HeapAllows(n) ? __real__ZN2lv8platform9HeapAllocEm(n) : nullptr;
}
void* __wrap__ZN2lv8platform13HeapAllocZeroEm(size_t n) {
  return HeapAllows(n) ? __real__ZN2lv8platform13HeapAllocZeroEm(n) : nullptr;
}
void* __wrap__ZN2lv8platform11HeapReallocEPvm(void* p, size_t n) {
  return HeapAllows(n) ? __real__ZN2lv8platform11HeapReallocEPvm(p, n) : nullptr;
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  lv::platform::MarkStackBase();
  if (lv::RuntimeInit() != 0) {
    std::fputs("the runtime did not start\n", stderr);
    std::abort();
  }
  if (lv::MacroEvaluate("ERRORBLOCK({|e| BREAK(e)})") != 0) {
    std::fputs("the error block was not set\n", stderr);
    std::abort();
  }
  Sandbox();
  if (const size_t n = CounterCount(); n != 0) {
    void* shared = mmap(nullptr, n, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared != MAP_FAILED) g_shared_counters = static_cast<uint8_t*>(shared);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  bool compiles = false;
  for (bool assign : {false, true}) {
    uint32_t n = 0;
    uint8_t* code = lv::MacroCompile(text, &n, assign);
    if (code == nullptr) continue;
    if (n == 0 || code[n - 1] != uint8_t(lv::Op::ENDPROC)) std::abort();
    lv::MemFree(code);
    compiles = true;
  }
  if (compiles) Run(data, size);
  return 0;
}
