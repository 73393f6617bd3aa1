// The exit code of a normal end is the ERRORLEVEL value; ERRORLEVEL answers
// the value it had before the call.
EXTERNAL OUTSTD AS StdOutParams

PROCEDURE Main()
   OUTSTD("before " + LTRIM(STR(ERRORLEVEL(9))) + CHR(10))
   OUTSTD("after " + LTRIM(STR(ERRORLEVEL(3))) + CHR(10))
RETURN
