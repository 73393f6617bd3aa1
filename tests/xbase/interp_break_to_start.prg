// A BREAK with no open sequence anywhere unwinds to the start-up, and the
// program ends normally: the EXIT procedures run and the exit code is 0.
EXTERNAL OUTSTD AS StdOutParams

PROCEDURE Main()
   OUTSTD("main" + CHR(10))
   Inner()
   OUTSTD("not reached" + CHR(10))
RETURN

PROCEDURE Inner()
   BREAK("gone")
RETURN

EXIT PROCEDURE Bye()
   OUTSTD("exit procedure" + CHR(10))
RETURN
