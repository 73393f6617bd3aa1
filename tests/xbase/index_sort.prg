// Sorting a table that has a controlling order, in both index drivers:
// the sort reads the records in their natural order (ties stay in record
// order, REST starts at the current record number, not at its key), a
// change still pending on the current record reaches the orders first,
// and the order keeps the focus and its keys afterwards.
EXTERNAL OUTSTD AS StdOutParams
EXTERNAL TableCreate AS TableCreate
EXTERNAL AreaAppend AS AreaAppend
EXTERNAL AreaSeek AS AreaSeek
EXTERNAL AreaSortTo AS AreaSortTo
EXTERNAL AreaZap AS AreaZap
EXTERNAL CloseCurrentArea AS CloseCurrentArea
EXTERNAL SelectAreaParam AS SelectAreaParam

PROCEDURE Main()
   Sorted("DBFNTX")
   Sorted("DBFCDX")
RETURN

STATIC PROCEDURE Sorted(cDriver)
   LOCAL aNames := {"Oca", "Alba", "Zoe", "Bravo", "Nieto", "Cruz"}
   LOCAL aAges := {30, 20, 30, 10, 20, 30}
   LOCAL aStruct := {{"NAME", "C", 8, 0}, {"AGE", "N", 3, 0}}
   LOCAL i
   Say(cDriver)
   TableCreate("srcsort", aStruct, cDriver)
   TableCreate("dstsort", aStruct, cDriver)
   DBUSEAREA(.T., cDriver, "dstsort", "DST", .F., .F.)
   DBUSEAREA(.T., cDriver, "srcsort", "SRC", .F., .F.)
   FOR i := 1 TO LEN(aNames)
      AreaAppend()
      FIELD->NAME := aNames[i]
      FIELD->AGE := aAges[i]
   NEXT
   ORDCONDSET(NIL, NIL, NIL, NIL, NIL, NIL, NIL, NIL, NIL, NIL, .T.)
   ORDCREATE(IIF(cDriver == "DBFNTX", "srcname", NIL), "BYNAME", "NAME")
   DBGOTO(2)
   FIELD->NAME := "Ruiz"  // still pending when the sort begins
   Say("by age " + IIF(AreaSortTo("DST", {{2, 0}}), "done", "failed") + ": " + Target())
   SelectAreaParam("SRC")
   Say("focus " + ORDSETFOCUS() + ", keys " + Num(ORDKEYCOUNT()) + ", seek Ruiz " + ;
       IIF(AreaSeek("Ruiz"), "found " + Num(RECNO()), "missing") + ", seek Alba " + ;
       IIF(AreaSeek("Alba"), "found", "missing"))
   DBGOTOP()
   Say("top " + TRIM(FIELD->NAME) + " key number " + Num(ORDKEYNO()))
   DBGOTO(4)
   Say("rest from record 4 " + IIF(AreaSortTo("DST", {{1, 0}}, NIL, NIL, NIL, NIL, .T.), "done", "failed") + ;
       ": " + Target())
   SelectAreaParam("SRC")
   Say("walk" + Walk())
   SelectAreaParam("DST")
   CloseCurrentArea()
   SelectAreaParam("SRC")
   CloseCurrentArea()
RETURN

// The target's records in record order, emptied after.
STATIC FUNCTION Target()
   LOCAL c := ""
   SelectAreaParam("DST")
   DBGOTOP()
   DO WHILE !EOF()
      c += " " + TRIM(FIELD->NAME) + "/" + Num(FIELD->AGE)
      DBSKIP(1)
   ENDDO
   AreaZap()
RETURN c

STATIC FUNCTION Walk()
   LOCAL c := ""
   DBGOTOP()
   DO WHILE !EOF()
      c += " " + TRIM(FIELD->NAME)
      DBSKIP(1)
   ENDDO
RETURN c

STATIC FUNCTION Num(n)
RETURN LTRIM(STR(n))

STATIC PROCEDURE Say(c)
   OUTSTD(c + CHR(10))
RETURN
