// A module that declares _APPMAIN starts there, not at its first function.
EXTERNAL OUTSTD AS StdOutParams

FUNCTION Main()
   OUTSTD("main" + CHR(10))
RETURN NIL

FUNCTION _APPMAIN()
   OUTSTD("appmain" + CHR(10))
RETURN NIL
