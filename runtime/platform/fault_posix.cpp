// Unhandled processor exceptions on POSIX: the fatal signals run the
// installed handler once on an alternate stack (so that a stack overflow
// can still be reported), then the signal's default action ends the
// process.
#include <csignal>
#include <cstring>

#include "platform/platform.h"

namespace lv::platform {
namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};
constexpr size_t kAltStackBytes = 256 * 1024;
alignas(16) char g_alt_stack[kAltStackBytes];
FaultHandler g_handler = nullptr;
volatile sig_atomic_t g_in_handler = 0;

void OnFatalSignal(int sig) {
  if (!g_in_handler && g_handler) {
    g_in_handler = 1;
    g_handler();
  }
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

}  // namespace

void InstallFaultHandler(FaultHandler handler) {
  g_handler = handler;
  stack_t ss{};
  ss.ss_sp = g_alt_stack;
  ss.ss_size = sizeof g_alt_stack;
  (void)sigaltstack(&ss, nullptr);
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = OnFatalSignal;
  sa.sa_flags = SA_ONSTACK | SA_RESETHAND;
  sigemptyset(&sa.sa_mask);
  for (int sig : kFatalSignals) (void)sigaction(sig, &sa, nullptr);
}

}  // namespace lv::platform
