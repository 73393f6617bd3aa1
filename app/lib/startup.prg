// The start-up module. CLIPINIT$ is the INIT procedure that the runtime runs
// right after the static initialisers and before every other INIT procedure,
// so that GETLIST exists and the default error handler is in place before
// any other code of the program runs. SYSINIT is kept for programs that call
// it; it does nothing.

INIT PROCEDURE CLIPINIT$()
   MEMVAR GETLIST
   PUBLIC GETLIST
   GETLIST := {}
   ERRORSYS()
RETURN

PROCEDURE SYSINIT()
RETURN
