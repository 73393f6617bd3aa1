// The four first-character tests, which have no xBase name of their own:
// a program names them with EXTERNAL ... AS.
EXTERNAL OUTSTD AS StdOutParams
EXTERNAL IsLower AS IsLowerFirst
EXTERNAL IsUpper AS IsUpperFirst
EXTERNAL IsDigit AS IsDigitFirst
EXTERNAL IsAlpha AS IsAlphaFirst

PROCEDURE Main()
   LOCAL a := {"abc", "Abc", "épée", "Éte", "÷", "ß", "9z", "ñ", "_", "", 5, NIL}
   LOCAL i, x
   FOR i := 1 TO LEN(a)
      x := a[i]
      OUTSTD(Flag(IsLower(x)) + Flag(IsUpper(x)) + Flag(IsDigit(x)) + Flag(IsAlpha(x)) + CHR(10))
   NEXT
   OUTSTD(Flag(IsLower()) + CHR(10))
RETURN

STATIC FUNCTION Flag(l)
RETURN IIF(l, "T", "F")
