// A function that the program defines is the one that runs wherever it is
// called from, in place of a built-in or a library module's function of
// that name: NETERR and AEVAL here, called from this module and from the
// module own_functions/other.prg, and ERRORSYS, which the start-up module
// calls to install the error handler.
EXTERNAL OUTSTD AS StdOutParams

PROCEDURE Main()
   LOCAL x
   OUTSTD("main: " + NETERR() + ", " + AEVAL({1}, {|| NIL}) + CHR(10))
   OtherModule()
   x := 1 + "a"
   OUTSTD("error: " + x + CHR(10))
RETURN

FUNCTION NETERR()
RETURN "own NETERR"

FUNCTION AEVAL(a, b)
RETURN "own AEVAL of " + LTRIM(STR(LEN(a)))

PROCEDURE ERRORSYS()
   ERRORBLOCK({|e| "own handler for " + e:Operation})
RETURN
