// Allocation of small arrays: a three-element array and a nested pair made
// on every turn and read once; the collector reclaims them. The argument is
// the number of turns.
EXTERNAL OUTSTD AS StdOutParams

PROCEDURE Main(cSize)
   LOCAL n := VAL(cSize), i, a, p, s := 0
   FOR i := 1 TO n
      a := {i, i % 13, "x"}
      p := {a, {i % 7}}
      s := (s + a[2] + p[2][1] + LEN(p[1])) % 1000003
   NEXT
   OUTSTD(LTRIM(STR(s, 20, 0)) + CHR(10))
RETURN
