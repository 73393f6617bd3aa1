// Rows of a table held in memory: a small array of a string and a number
// added with AADD for every row, then every row walked and read. The
// argument is the number of rows.
EXTERNAL OUTSTD AS StdOutParams

PROCEDURE Main(cSize)
   LOCAL n := VAL(cSize), i, rows := {}, row, s := 0
   FOR i := 1 TO n
      AADD(rows, {STR(i), i})
   NEXT
   FOR i := 1 TO LEN(rows)
      row := rows[i]
      s := (s + LEN(row[1]) + row[2]) % 1000003
   NEXT
   OUTSTD(LTRIM(STR(s, 20, 0)) + " " + LTRIM(STR(LEN(rows), 20, 0)) + CHR(10))
RETURN
