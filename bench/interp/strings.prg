// String building and searching: numbers turned into text and joined into
// lines of about 200 characters, each line searched for two patterns and
// cut. The argument is the number of numbers.
EXTERNAL OUTSTD AS StdOutParams

PROCEDURE Main(cSize)
   LOCAL n := VAL(cSize), i, line := "", found := 0, total := 0
   FOR i := 1 TO n
      line := line + "item" + LTRIM(STR(i)) + ","
      IF LEN(line) > 200
         found := found + AT("item7", line) + AT(",9", line)
         total := (total + LEN(SUBSTR(line, 50, 20)) + LEN(UPPER(LEFT(line, 10)))) % 1000003
         line := ""
      ENDIF
   NEXT
   OUTSTD(LTRIM(STR(found % 1000003, 20, 0)) + " " + LTRIM(STR(total, 20, 0)) + " " + LTRIM(STR(LEN(line), 20, 0)) + CHR(10))
RETURN
