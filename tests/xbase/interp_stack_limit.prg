// Recursion without end stops at the evaluation stack's limit with the
// fatal error 667 ("Fallo en la pila de evaluación") and exit code 1,
// never with a crash.
EXTERNAL OUTSTD AS StdOutParams

PROCEDURE Main()
   OUTSTD("start" + CHR(10))
   Forever(1)
   OUTSTD("not reached" + CHR(10))
RETURN

FUNCTION Forever(n)
RETURN Forever(n + 1) + 1
