// Unhandled processor exceptions on Windows: the unhandled-exception filter
// runs the installed handler once and answers that the exception is
// handled, which ends the process.
#include <windows.h>

#include "platform/platform.h"

namespace lv::platform {
namespace {

FaultHandler g_handler = nullptr;
volatile LONG g_in_handler = 0;

LONG WINAPI OnUnhandledException(EXCEPTION_POINTERS*) {
  if (InterlockedExchange(&g_in_handler, 1) == 0 && g_handler) g_handler();
  return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

void InstallFaultHandler(FaultHandler handler) {
  g_handler = handler;
  // A stack overflow leaves the filter this much room to run in.
  ULONG guarantee = 64 * 1024;
  (void)SetThreadStackGuarantee(&guarantee);
  SetUnhandledExceptionFilter(OnUnhandledException);
}

}  // namespace lv::platform
