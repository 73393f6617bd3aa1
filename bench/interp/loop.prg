// An arithmetic loop over locals: integer sums, products and remainders
// kept below a million. The argument is the number of turns.
EXTERNAL OUTSTD AS StdOutParams

PROCEDURE Main(cSize)
   LOCAL n := VAL(cSize), i, s := 0, t := 1
   FOR i := 1 TO n
      s := (s + i * 3 - (i % 7)) % 1000003
      t := (t * 7 + s) % 65521
   NEXT
   OUTSTD(LTRIM(STR(s, 20, 0)) + " " + LTRIM(STR(t, 20, 0)) + CHR(10))
RETURN
