// An error without an error block inside a method whose class and message
// names are as long as names may be: the report is written and the program
// ends with exit code 1 (a report that overran its buffer would crash).
EXTERNAL OUTSTD AS StdOutParams

STATIC s_handle := 0

PROCEDURE Main()
   LOCAL o
   ERRORBLOCK(NIL)  // without the default handler, which would answer 0
   s_handle := __CLASSDEF("CLASSNAMEOFFIFTYEIGHTCHARACTERSXXXXXXXXXXXXXXXXXXXXXXXXXXX", {|| NIL})
   __CLASSMET(s_handle, 1, 0, "MESSAGENAMEOFFIFTYEIGHTCHARACTERSXXXXXXXXXXXXXXXXXXXXXXXXX", {|| NIL}, "L:FAIL")
   o := __CLASSOBJ(s_handle)
   OUTSTD(LTRIM(STR(LEN(o:ClassName))) + CHR(10))
   o:MESSAGENAMEOFFIFTYEIGHTCHARACTERSXXXXXXXXXXXXXXXXXXXXXXXXX()
   OUTSTD("not reached" + CHR(10))
RETURN

METHOD L:Fail()
RETURN 1 / 0
