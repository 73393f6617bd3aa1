// Tables with FPT memos and F fields through the FXDBF driver: create,
// append, change, read back after reopening, memos of several blocks,
// pack, sort and zap; a DBT table is refused.
EXTERNAL OUTSTD AS StdOutParams
EXTERNAL TableCreate AS TableCreate
EXTERNAL AreaAppend AS AreaAppend
EXTERNAL AreaDeleteRecord AS AreaDeleteRecord
EXTERNAL AreaPack AS AreaPack
EXTERNAL AreaZap AS AreaZap
EXTERNAL AreaInfo AS AreaInfo
EXTERNAL AreaSortTo AS AreaSortTo
EXTERNAL CloseCurrentArea AS CloseCurrentArea
EXTERNAL SelectAreaParam AS SelectAreaParam

PROCEDURE Main()
   LOCAL aStruct := {{"NAME", "C", 12, 0}, {"PRICE", "F", 12, 3}, {"BORN", "D", 8, 0}, ;
                     {"OK", "L", 1, 0}, {"NOTES", "M", 10, 0}}
   LOCAL i, cLong := ""

   SET(4, "yyyy/mm/dd")
   RDDREGISTER("DBF", 1)
   RDDREGISTER("FXDBF", 255)
   ERRORBLOCK({|e| Report(e)})
   Say("created " + IIF(TableCreate("fxpeople", aStruct, "FXDBF"), "yes", "no"))
   DBUSEAREA(.T., "FXDBF", "fxpeople", "P", .F., .F.)
   Say("open " + IIF(USED(), "yes", "no") + " memo ext " + AreaInfo(37) + " block size " + Num(AreaInfo(39)))

   FOR i := 1 TO 30
      cLong += "line " + STR(i, 3) + " of a memo over many blocks" + CHR(13) + CHR(10)
   NEXT
   AddPerson("Mu" + CHR(241) + "oz", -12.5, CTOD("1985/03/17"), .T., cLong)
   AddPerson("Ames", 3.25, CTOD(""), .F., REPLICATE("x", 56))
   AddPerson("Zo" + CHR(235), 0, CTOD("2026/01/01"), .T., "")
   AddPerson("Baez", -0.001, CTOD("2000/02/29"), .F., REPLICATE("y", 57))
   CloseCurrentArea()

   DBUSEAREA(.T., "FXDBF", "fxpeople", "P", .F., .F.)
   DO WHILE !EOF()
      Show()
      DBSKIP(1)
   ENDDO
   DBGOTO(1)
   Say("first memo " + IIF(FIELD->NOTES == cLong, "whole", "cut") + " " + Num(LEN(FIELD->NOTES)))
   FIELD->NOTES := "now short"
   FIELD->PRICE := 1234.5678
   DBGOTO(1)
   Say("rewritten " + FIELD->NOTES + " " + STR(FIELD->PRICE, 12, 3))

   DBGOTO(3)
   AreaDeleteRecord()
   AreaPack()
   Say("packed lastrec " + Num(LASTREC()))

   Say("sorted by price")
   TableCreate("fxsorted", aStruct, "FXDBF")
   DBUSEAREA(.T., "FXDBF", "fxsorted", "S", .F., .F.)
   SelectAreaParam("P")
   Say("sort " + IIF(AreaSortTo("S", {{2, 0}}), "done", "failed"))
   SelectAreaParam("S")
   DBGOTOP()
   DO WHILE !EOF()
      Show()
      DBSKIP(1)
   ENDDO
   CloseCurrentArea()

   SelectAreaParam("P")
   AreaZap()
   Say("zapped lastrec " + Num(LASTREC()))
   AddPerson("after", 1, CTOD(""), .T., "memo after zap")
   CloseCurrentArea()
   DBUSEAREA(.T., "FXDBF", "fxpeople", "P", .F., .F.)
   Show()
   CloseCurrentArea()

   // A table with DBT memos is not an FXDBF table.
   TableCreate("fxdbt", {{"NOTES", "M", 10, 0}}, "DBF")
   BEGIN SEQUENCE
      DBUSEAREA(.T., "FXDBF", "fxdbt", "D", .F., .F.)
   END SEQUENCE
   Say("dbt table open " + IIF(USED(), "yes", "no"))

   // A float field's length and decimals each take one byte.
   Say("float of 255: " + Made("fx255", {{"F", "F", 255, 0}}))
   Say("float of 256: " + Made("fx256", {{"F", "F", 256, 0}}))
   Say("float with 256 decimals: " + Made("fxdec", {{"F", "F", 20, 256}}))
RETURN

STATIC FUNCTION Made(cFile, aStruct)
   LOCAL lMade := .F.
   BEGIN SEQUENCE
      lMade := TableCreate(cFile, aStruct, "FXDBF")
   END SEQUENCE
RETURN IIF(lMade, "made", "not made")

STATIC PROCEDURE AddPerson(cName, nPrice, dBorn, lOk, cNotes)
   AreaAppend()
   FIELD->NAME := cName
   FIELD->PRICE := nPrice
   FIELD->BORN := dBorn
   FIELD->OK := lOk
   FIELD->NOTES := cNotes
RETURN

STATIC PROCEDURE Show()
   Say(Num(RECNO()) + " [" + FIELD->NAME + "] " + STR(FIELD->PRICE, 12, 3) + " " + DTOS(FIELD->BORN) + " " + ;
       L(FIELD->OK) + " " + Num(LEN(FIELD->NOTES)))
RETURN

STATIC FUNCTION Report(e)
   Say("error " + e:SUBSYSTEM + "/" + Num(e:SUBCODE) + " gen " + Num(e:GENCODE) + " " + e:FILENAME)
   BREAK(e)
RETURN .F.

STATIC FUNCTION L(lFlag)
RETURN IIF(lFlag, ".T.", ".F.")

STATIC FUNCTION Num(n)
RETURN LTRIM(STR(n))

STATIC PROCEDURE Say(cText)
   OUTSTD(cText + CHR(10))
RETURN
