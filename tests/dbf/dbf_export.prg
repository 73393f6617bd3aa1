// Writes export.dbf and export.dbt for an independent reader: Latin-1
// text, negative numbers, empty dates, logicals and memos of one and of
// several blocks, one record deleted; and fxexport.dbf, whose column made
// as "F" reads back as the number it is, here and in the reader.
EXTERNAL TableCreate AS TableCreate
EXTERNAL AreaAppend AS AreaAppend
EXTERNAL AreaDeleteRecord AS AreaDeleteRecord
EXTERNAL CloseCurrentArea AS CloseCurrentArea
EXTERNAL FIELDINFO AS AreaFieldInfo

PROCEDURE Main()
   LOCAL i, cLong := ""
   SET(4, "yyyy/mm/dd")
   RDDREGISTER("DBF", 1)
   TableCreate("export", {{"NAME", "C", 24, 0}, {"QTY", "N", 5, 0}, {"PRICE", "N", 10, 3}, ;
                          {"WHEN", "D", 8, 0}, {"PAID", "L", 1, 0}, {"NOTES", "M", 10, 0}}, "DBF")
   DBUSEAREA(.T., "DBF", "export", "EXPORT", .F., .F.)
   FOR i := 1 TO 120
      cLong += "Zeile " + LTRIM(STR(i)) + ": Gr" + CHR(252) + CHR(223) + "e aus M" + CHR(252) + "nchen" + CHR(13) + CHR(10)
   NEXT
   Add("Jos" + CHR(233) + " Pe" + CHR(241) + "a", -42, -1234.5, CTOD("2026/12/29"), .T., cLong)
   Add("Fran" + CHR(231) + "ois", 0, 0.001, CTOD(""), .F., "une ligne")
   Add("Deleted", 1, 1, CTOD("1999/12/31"), .T., "")
   AreaDeleteRecord()
   Add("Empty", -99, -0.5, CTOD(""), .F., "")
   CloseCurrentArea()

   RDDREGISTER("FXDBF", 255)
   TableCreate("fxexport", {{"NAME", "C", 8, 0}, {"PRICE", "F", 12, 3}}, "FXDBF")
   DBUSEAREA(.T., "FXDBF", "fxexport", "FX", .F., .F.)
   AreaAppend()
   FIELD->NAME := "first"
   FIELD->PRICE := -1234.125
   CloseCurrentArea()
   DBUSEAREA(.T., "FXDBF", "fxexport", "FX", .F., .F.)
   IF FIELDINFO(2, 2) != "N" .OR. VALTYPE(FIELD->PRICE) != "N" .OR. FIELD->PRICE != -1234.125
      ERRORLEVEL(3)  // the reopened column is no longer a number
   ENDIF
   CloseCurrentArea()
RETURN

STATIC PROCEDURE Add(cName, nQty, nPrice, dWhen, lPaid, cNotes)
   AreaAppend()
   FIELD->NAME := cName
   FIELD->QTY := nQty
   FIELD->PRICE := nPrice
   FIELD->WHEN := dWhen
   FIELD->PAID := lPaid
   FIELD->NOTES := cNotes
RETURN
