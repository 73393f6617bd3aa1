// Block evaluation: a block that reads a local of its creator, evaluated
// with two arguments, and a block made afresh on every turn. The argument
// is the number of turns.
EXTERNAL OUTSTD AS StdOutParams

PROCEDURE Main(cSize)
   LOCAL n := VAL(cSize), i, k := 3, s := 0, b, c
   b := {|x, y| (x * k + y) % 1000003}
   FOR i := 1 TO n
      s := EVAL(b, s, i)
      IF i % 10 == 0
         c := {|x| x + i % 5}
         s := EVAL(c, s)
      ENDIF
   NEXT
   OUTSTD(LTRIM(STR(s, 20, 0)) + CHR(10))
RETURN
