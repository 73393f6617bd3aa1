// The native functions of the file services and the allocator that have no
// xBase name of their own, named here by EXTERNAL ... AS. The test runs in
// a fresh folder that holds only the file "stdout".
EXTERNAL OUTSTD AS StdOutParams
EXTERNAL FILEEXISTS AS FileExistsNative
EXTERNAL MEMUSED AS MemUsedNative
EXTERNAL MEMPEAK AS MemPeakNative
EXTERNAL PARAMWIDTH AS ParamWidthNative

PROCEDURE Main()
   LOCAL a

   OUTSTD("exists:", FILEEXISTS("stdout"), FILEEXISTS("stdout   "), FILEEXISTS("std*"), Chr(10))
   OUTSTD("missing:", FILEEXISTS("nothere.dbf"), FILEEXISTS("*.dbf"), FILEEXISTS(""), FILEEXISTS(7), Chr(10))
   OUTSTD("width:", PARAMWIDTH() == 0, PARAMWIDTH("abcde") == 5, Chr(10))
   a := SPACE(200000)
   OUTSTD("counts:", MEMUSED() > 200000, MEMPEAK() >= MEMUSED(), Chr(10))
   RETURN
