// A BREAK out of a block or an error handler that a database function
// runs reaches RECOVER with its own value: the function returns no result
// of its own over it.
EXTERNAL OUTSTD AS StdOutParams
EXTERNAL TableCreate AS TableCreate
EXTERNAL AreaAppend AS AreaAppend
EXTERNAL AreaEval AS AreaEval
EXTERNAL CloseCurrentArea AS CloseCurrentArea

PROCEDURE Main()
   LOCAL i
   RDDREGISTER("DBF", 1)
   TableCreate("t", {{"K", "N", 3, 0}}, "DBF")
   DBUSEAREA(.T., "DBF", "t", "T", .F., .F.)
   FOR i := 1 TO 3
      AreaAppend()
      FIELD->K := i
   NEXT
   Try("eval", {|| AreaEval({|| IIF(RECNO() == 2, BREAK("from the block"), NIL)})})
   ERRORBLOCK({|e| BREAK("handler: " + e:SUBSYSTEM + "/" + LTRIM(STR(e:SUBCODE)))})
   Try("create", {|| TableCreate("nosuch/folder/t", {{"K", "N", 3, 0}}, "DBF")})
   CloseCurrentArea()
RETURN

STATIC PROCEDURE Try(cWhat, bDo)
   LOCAL x
   BEGIN SEQUENCE
      x := EVAL(bDo)
      x := "returned " + VALTYPE(x)
   RECOVER USING x
      x := "recovered " + IIF(VALTYPE(x) == "C", x, VALTYPE(x))
   END SEQUENCE
   OUTSTD(cWhat + ": " + x + " at " + LTRIM(STR(RECNO())) + CHR(10))
RETURN
