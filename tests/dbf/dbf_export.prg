// Writes export.dbf and export.dbt for an independent reader: Latin-1
// text, negative numbers, empty dates, logicals and memos of one and of
// several blocks, one record deleted.
EXTERNAL TableCreate AS TableCreate
EXTERNAL AreaAppend AS AreaAppend
EXTERNAL AreaDeleteRecord AS AreaDeleteRecord
EXTERNAL CloseCurrentArea AS CloseCurrentArea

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
