// An error raised while the error block runs ends the program with exit
// code 1; the block is not entered again.
EXTERNAL OUTSTD AS StdOutParams

STATIC s_entries := 0

PROCEDURE Main()
   LOCAL x
   ERRORBLOCK({|e| Failing(e)})
   x := 1 / 0
   OUTSTD("after" + CHR(10))
RETURN

STATIC FUNCTION Failing(e)
   s_entries++
   OUTSTD("handler entry " + LTRIM(STR(s_entries)) + CHR(10))
RETURN e:NoSuchMessage()
