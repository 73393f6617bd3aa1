// ERRORINHANDLE reports a failed recovery and ends the program with exit
// code 1.
EXTERNAL OUTSTD AS StdOutParams

PROCEDURE Main()
   OUTSTD("before" + CHR(10))
   ERRORINHANDLE()
   OUTSTD("not reached" + CHR(10))
RETURN
