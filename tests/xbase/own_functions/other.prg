// The other module of own_functions.prg: it calls the program's functions
// by their names as any other module does.
EXTERNAL OUTSTD AS StdOutParams

PROCEDURE OtherModule()
   OUTSTD("other: " + NETERR() + ", " + AEVAL({1, 2}, {|| NIL}) + CHR(10))
RETURN
