// Recursive calls: the naive Fibonacci function, one call per node of its
// call tree. The argument is n.
EXTERNAL OUTSTD AS StdOutParams

PROCEDURE Main(cSize)
   OUTSTD(LTRIM(STR(Fib(VAL(cSize)), 20, 0)) + CHR(10))
RETURN

FUNCTION Fib(n)
   IF n < 2
      RETURN n
   ENDIF
RETURN Fib(n - 1) + Fib(n - 2)
