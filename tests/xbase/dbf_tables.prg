// DBF tables with DBT memos through the DBF driver: create, append, change,
// read back after reopening, the phantom record past the end, a number too
// wide for its field, delete, recall, pack, sort and zap.
EXTERNAL OUTSTD AS StdOutParams
EXTERNAL TableCreate AS TableCreate
EXTERNAL AreaAppend AS AreaAppend
EXTERNAL AreaDeleteRecord AS AreaDeleteRecord
EXTERNAL AreaRecallRecord AS AreaRecallRecord
EXTERNAL AreaPack AS AreaPack
EXTERNAL AreaZap AS AreaZap
EXTERNAL AreaInfo AS AreaInfo
EXTERNAL AreaSortTo AS AreaSortTo
EXTERNAL CloseCurrentArea AS CloseCurrentArea
EXTERNAL SelectAreaParam AS SelectAreaParam

PROCEDURE Main()
   LOCAL aStruct := {{"NAME", "C", 20, 0}, {"AGE", "N", 3, 0}, {"BORN", "D", 8, 0}, ;
                     {"OK", "L", 1, 0}, {"NOTES", "M", 10, 0}, {"AMOUNT", "N", 8, 2}}
   LOCAL i, cLong := ""

   SET(4, "yyyy/mm/dd")
   RDDREGISTER("DBF", 1)
   ERRORBLOCK({|e| Report(e)})
   Say("created " + IIF(TableCreate("people", aStruct, "DBF"), "yes", "no"))
   DBUSEAREA(.T., "DBF", "people", "P", .F., .F.)
   Say("open " + IIF(USED(), "yes", "no") + " lastrec " + Num(LASTREC()) + " header " + ;
       Num(AreaInfo(3)) + " record " + Num(AreaInfo(7)))

   FOR i := 1 TO 40
      cLong += "line " + STR(i, 3) + " of a memo that runs over several blocks" + CHR(13) + CHR(10)
   NEXT
   AddPerson("Mu" + CHR(241) + "oz", 41, CTOD("1985/03/17"), .T., cLong, -12.5)
   AddPerson("Ames", 7, CTOD(""), .F., "short", 3)
   AddPerson("Zo" + CHR(235), -5, CTOD("2026/01/01"), .T., "", 99999.99)
   AddPerson("Ames", 7, CTOD("2000/02/29"), .F., "second Ames", -0.01)
   Say("lastrec " + Num(LASTREC()) + " recno " + Num(RECNO()))
   CloseCurrentArea()

   DBUSEAREA(.T., "DBF", "people", "P", .F., .F.)
   DO WHILE !EOF()
      Show()
      DBSKIP(1)
   ENDDO
   Say("memo length " + Num(LEN(FIELD->NOTES)) + " at eof")

   DBGOTO(1)
   Say("first memo " + IIF(FIELD->NOTES == cLong, "whole", "cut") + " " + Num(LEN(FIELD->NOTES)))
   FIELD->NOTES := "now short"
   DBGOTO(1)
   Say("rewritten " + FIELD->NOTES)

   DBGOTO(99)
   Say("past the end bof " + L(BOF()) + " eof " + L(EOF()) + " recno " + Num(RECNO()) + ;
       " name [" + FIELD->NAME + "]")
   FIELD->NAME := "nobody"
   Say("phantom name [" + FIELD->NAME + "] lastrec " + Num(LASTREC()))

   DBGOTO(2)
   FIELD->AGE := 12345
   Say("too wide age " + Num(FIELD->AGE))
   FIELD->AGE := 8

   DBGOTO(3)
   AreaDeleteRecord()
   Say("deleted " + L(DELETED()))
   AreaRecallRecord()
   Say("recalled " + L(!DELETED()))
   AreaDeleteRecord()
   DBGOTO(1)
   AreaDeleteRecord()
   AreaPack()
   Say("packed lastrec " + Num(LASTREC()) + " recno " + Num(RECNO()))
   DBGOTOP()
   DO WHILE !EOF()
      Show()
      DBSKIP(1)
   ENDDO
   AddPerson("Baez", 7, CTOD("1999/12/31"), .T., "third seven", -3)
   AddPerson("Cruz", 30, CTOD("1970/01/01"), .T., "", -250)
   AddPerson("Diaz", 7, CTOD("1960/01/01"), .F., "", 0)

   Say("sorted by age, ties in record order")
   TableCreate("sorted", aStruct, "DBF")
   DBUSEAREA(.T., "DBF", "sorted", "S", .F., .F.)
   SelectAreaParam("P")
   Say("sort " + IIF(AreaSortTo("S", {{2, 0}}), "done", "failed"))
   SelectAreaParam("S")
   DBGOTOP()
   DO WHILE !EOF()
      Show()
      DBSKIP(1)
   ENDDO
   Say("sorted by amount, downwards")
   AreaZap()
   SelectAreaParam("P")
   AreaSortTo("S", {{6, 4}})
   SelectAreaParam("S")
   DBGOTOP()
   DO WHILE !EOF()
      Show()
      DBSKIP(1)
   ENDDO
   CloseCurrentArea()

   SelectAreaParam("P")
   i := LASTREC()
   AreaZap()
   Say("zapped recno " + Num(RECNO()) + " (was " + Num(i) + ") lastrec " + Num(LASTREC()))
   CloseCurrentArea()
   DBUSEAREA(.T., "DBF", "people", "P", .F., .F.)
   Say("reopened lastrec " + Num(LASTREC()) + " eof " + L(EOF()))
   CloseCurrentArea()
RETURN

STATIC PROCEDURE AddPerson(cName, nAge, dBorn, lOk, cNotes, nAmount)
   AreaAppend()
   FIELD->NAME := cName
   FIELD->AGE := nAge
   FIELD->BORN := dBorn
   FIELD->OK := lOk
   FIELD->NOTES := cNotes
   FIELD->AMOUNT := nAmount
RETURN

STATIC PROCEDURE Show()
   Say(Num(RECNO()) + " [" + FIELD->NAME + "] " + Num(FIELD->AGE) + " " + DTOS(FIELD->BORN) + " " + ;
       L(FIELD->OK) + " " + Num(LEN(FIELD->NOTES)) + " " + STR(FIELD->AMOUNT, 9, 2) + ;
       IIF(DELETED(), " deleted", ""))
RETURN

STATIC FUNCTION Report(e)
   Say("error " + e:SUBSYSTEM + "/" + Num(e:SUBCODE) + " gen " + Num(e:GENCODE) + " " + e:OPERATION)
RETURN .F.

STATIC FUNCTION L(lFlag)
RETURN IIF(lFlag, ".T.", ".F.")

STATIC FUNCTION Num(n)
RETURN LTRIM(STR(n))

STATIC PROCEDURE Say(cText)
   OUTSTD(cText + CHR(10))
RETURN
