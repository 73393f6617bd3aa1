// EXIT procedures run once, first declared first, after the start
// procedure returns; __QUIT in one of them ends the program there with the
// ERRORLEVEL value, and the shutdown does not run them again.
EXTERNAL OUTSTD AS StdOutParams

PROCEDURE Main()
   OUTSTD("main" + CHR(10))
RETURN

EXIT PROCEDURE FirstExit()
   OUTSTD("first exit" + CHR(10))
RETURN

EXIT PROCEDURE QuittingExit()
   OUTSTD("quitting exit" + CHR(10))
   ERRORLEVEL(7)
   __QUIT()
   OUTSTD("not reached" + CHR(10))
RETURN

EXIT PROCEDURE SkippedExit()
   OUTSTD("skipped exit" + CHR(10))
RETURN
