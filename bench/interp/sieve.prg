// A sieve of Eratosthenes over an array of logicals, built with AADD and
// run several times. The argument is the number of runs over 100,000 slots.
EXTERNAL OUTSTD AS StdOutParams

PROCEDURE Main(cSize)
   LOCAL runs := VAL(cSize), r, count := 0
   FOR r := 1 TO runs
      count := Sieve(100000)
   NEXT
   OUTSTD(LTRIM(STR(count, 20, 0)) + CHR(10))
RETURN

FUNCTION Sieve(n)
   LOCAL flags := {}, i, j, count := 0
   FOR i := 1 TO n
      AADD(flags, .T.)
   NEXT
   flags[1] := .F.
   FOR i := 2 TO n
      IF flags[i]
         count++
         FOR j := i * i TO n STEP i
            flags[j] := .F.
         NEXT
      ENDIF
   NEXT
RETURN count
