// Sorting with every kind of scope in each driver that has memos: each
// sorted record carries its own memo texts whatever record the scope
// stops on, a BREAK out of the FOR or WHILE block reaches RECOVER with
// nothing written, and a target whose fields differ from the source's is
// refused before anything is written. A table that lost its memo file
// gives its memo fields no text, whatever block numbers they still name.
EXTERNAL OUTSTD AS StdOutParams
EXTERNAL TableCreate AS TableCreate
EXTERNAL AreaAppend AS AreaAppend
EXTERNAL AreaDeleteRecord AS AreaDeleteRecord
EXTERNAL AreaSortTo AS AreaSortTo
EXTERNAL AreaZap AS AreaZap
EXTERNAL CloseCurrentArea AS CloseCurrentArea
EXTERNAL SelectAreaParam AS SelectAreaParam

PROCEDURE Main()
   RDDREGISTER("DBF", 1)
   RDDREGISTER("FXDBF", 255)
   ERRORBLOCK({|e| Report(e)})
   Sorted("DBF")
   Sorted("FXDBF")
   Sorted("DBFNTX")
   Sorted("DBFCDX")
   LostMemo()
RETURN

STATIC PROCEDURE LostMemo()
   LOCAL i, c := "lost memo file:"
   TableCreate("own", {{"K", "N", 3, 0}, {"NOTES", "M", 10, 0}, {"NAME", "C", 6, 0}}, "DBF")
   DBUSEAREA(.T., "DBF", "own", "OWN", .F., .F.)
   FOR i := 1 TO 2
      AreaAppend()
      FIELD->K := 10 + i
      FIELD->NOTES := "the target's memo " + LTRIM(STR(i))
   NEXT
   DBUSEAREA(.T., "DBF", "lostmemo", "LOST", .F., .F.)
   AreaSortTo("OWN", {{1, 0}})
   SelectAreaParam("OWN")
   DBGOTOP()
   DO WHILE !EOF()
      c += " " + LTRIM(STR(FIELD->K)) + "=" + FIELD->NOTES
      DBSKIP(1)
   ENDDO
   Say(c)
   CloseCurrentArea()
   SelectAreaParam("LOST")
   CloseCurrentArea()
RETURN

STATIC PROCEDURE Sorted(cDriver)
   LOCAL aStruct := {{"K", "N", 3, 0}, {"NOTES", "M", 10, 0}, {"NAME", "C", 6, 0}}
   LOCAL i
   Say(cDriver)
   TableCreate("src", aStruct, cDriver)
   TableCreate("dst", aStruct, cDriver)
   TableCreate("wide", {{"K", "N", 3, 0}, {"NOTES", "M", 10, 0}, {"NAME", "C", 200, 0}}, cDriver)
   TableCreate("other", {{"K", "N", 3, 0}, {"NOTES", "M", 10, 0}, {"NAME", "N", 6, 0}}, cDriver)
   DBUSEAREA(.T., cDriver, "dst", "DST", .F., .F.)
   DBUSEAREA(.T., cDriver, "wide", "WIDE", .F., .F.)
   DBUSEAREA(.T., cDriver, "other", "OTHER", .F., .F.)
   DBUSEAREA(.T., cDriver, "src", "SRC", .F., .F.)
   // K runs against the record order, so that every sort reorders.
   FOR i := 1 TO 6
      AreaAppend()
      FIELD->K := 10 - i
      FIELD->NOTES := "memo " + LTRIM(STR(i))
      FIELD->NAME := "rec " + LTRIM(STR(i))
   NEXT

   DBGOTO(1)
   Try("next 3 from 1", {|| AreaSortTo("DST", {{1, 0}}, NIL, NIL, 3)})
   DBGOTO(6)
   Try("record 2", {|| AreaSortTo("DST", {{1, 0}}, NIL, NIL, NIL, 2)})
   DBGOTO(2)
   Try("while recno < 5 from 2", {|| AreaSortTo("DST", {{1, 0}}, NIL, {|| RECNO() < 5})})
   DBGOTO(4)
   Try("rest from 4", {|| AreaSortTo("DST", {{1, 0}}, NIL, NIL, NIL, NIL, .T.)})
   Try("for odd k", {|| AreaSortTo("DST", {{1, 0}}, {|| FIELD->K % 2 == 1})})
   DBGOTO(3)
   AreaDeleteRecord()
   SET(11, .T.)  // SET DELETED ON
   DBGOTO(2)
   Try("deleted on, next 3 from 2", {|| AreaSortTo("DST", {{1, 0}}, NIL, NIL, 3)})
   SET(11, .F.)
   DBGOTO(1)
   Try("break in for", {|| AreaSortTo("DST", {{1, 0}}, {|| IIF(RECNO() == 3, BREAK("stop"), .T.)})})
   DBGOTO(1)
   Try("break in while", {|| AreaSortTo("DST", {{1, 0}}, NIL, {|| IIF(RECNO() == 3, BREAK("stop"), .T.)})})
   Try("error in for", {|| AreaSortTo("DST", {{1, 0}}, {|| RECNO() + "x"})})
   Try("longer target", {|| AreaSortTo("WIDE", {{1, 0}})}, "WIDE")
   Try("other types", {|| AreaSortTo("OTHER", {{1, 0}})}, "OTHER")

   FOR i := 1 TO 4
      SelectAreaParam({"DST", "WIDE", "OTHER", "SRC"}[i])
      CloseCurrentArea()
   NEXT
RETURN

// Runs one sort, then shows its answer, where the source stands and the
// target's records (emptied after).
STATIC PROCEDURE Try(cWhat, bSort, cTarget)
   LOCAL x, c := ""
   BEGIN SEQUENCE
      x := EVAL(bSort)
   RECOVER USING x
      x := "recovered " + IIF(VALTYPE(x) == "C", x, VALTYPE(x))
   END SEQUENCE
   IF VALTYPE(x) == "L"
      x := IIF(x, "done", "failed")
   ENDIF
   c := cWhat + ": " + x + ", at " + LTRIM(STR(RECNO())) + ";"
   SelectAreaParam(IIF(cTarget == NIL, "DST", cTarget))
   DBGOTOP()
   DO WHILE !EOF()
      c += " " + LTRIM(STR(FIELD->K)) + "=" + FIELD->NOTES
      DBSKIP(1)
   ENDDO
   AreaZap()
   SelectAreaParam("SRC")
   Say(c)
RETURN

STATIC FUNCTION Report(e)
   Say("error " + e:SUBSYSTEM + "/" + LTRIM(STR(e:SUBCODE)) + " " + e:OPERATION)
   IF e:SUBSYSTEM == "BASE"
      BREAK("error")
   ENDIF
RETURN .F.

STATIC PROCEDURE Say(c)
   OUTSTD(c + CHR(10))
RETURN
