// The inline functions as compiled code calls them: strings, numbers,
// dates, EMPTY and VALTYPE, TRANSFORM, the cursor position, and the error
// words of rejected operands as the error block sees them.
EXTERNAL OUTSTD AS StdOutParams

PROCEDURE Main()
   LOCAL d, x

   Say("ASC " + Num(ASC("A")) + " " + Num(ASC("")))
   Say("AT " + Num(AT("bc", "abcbc")) + " " + Num(AT("aab", "aaab")) + " " + Num(AT("", "abc")))
   Say("$ " + Lg("b" $ "abc") + " " + Lg("" $ "abc"))
   Say("CHR [" + CHR(321) + "] " + Num(ASC(CHR(-1))))
   Say("LEFT [" + LEFT("abc", 5) + "] [" + LEFT("abc", -1) + "] [" + LEFT("abc", 2) + "]")
   Say("LEN " + Num(LEN("abcd")) + " " + Num(LEN({1, 2, 3})) + " " + Num(LEN({})))
   Say("case [" + UPPER("aBc") + "] [" + LOWER("AbC") + "]")
   Say("trim [" + LTRIM("  a ") + "] [" + TRIM(" a  ") + "] [" + RTRIM("b ") + "]")
   Say("REPLICATE [" + REPLICATE("ab", 3) + "] [" + REPLICATE("ab", -2) + "]")
   Say("SPACE [" + SPACE(3) + "] [" + SPACE(-1) + "]")
   Say("SUBSTR [" + SUBSTR("abcde", -2) + "] [" + SUBSTR("abcde", 0, 2) + "] [" + SUBSTR("abcde", 9) + "] [" + SUBSTR("abcde", 2, 3) + "]")

   Say("STR [" + STR(3.14159, 6, 2) + "] [" + STR(1234, 3) + "] [" + STR(5, 3, 5) + "] [" + STR(42) + "]")
   Say("INT " + STR(INT(-2.7), 4, 1) + " " + VALTYPE(INT(5)) + Num(INT(5)))
   Say("MIN " + STR(MIN(2, 1.5), 5, 1) + " MAX " + Lg(MAX(.F., .T.)) + " " + STR(MAX(3, 7), 2))
   Say("% " + STR(-7 % 3, 5, 1) + " " + STR(7.5 % 2, 5, 1))
   Say("^ " + STR(0 ^ 0, 3) + " " + STR(2 ^ 0, 3) + " " + STR(2 ^ 10, 5))
   Say("ROUND " + STR(ROUND(2.5, 0), 3) + " " + STR(ROUND(-2.5, 0), 3) + " " + STR(ROUND(1234, -2), 6))
   Say("EXP LOG SQRT " + STR(EXP(0), 4, 1) + " " + STR(LOG(1), 4, 1) + " " + STR(SQRT(16), 4, 1))
   Say("VAL " + STR(VAL("12.50")) + " " + VALTYPE(VAL("12")) + Num(VAL("12")))

   d := CTOD("02/01/24")
   Say("dates " + DTOS(d) + " " + DTOC(d) + " [" + DTOC(CTOD("")) + "] " + Num(DAY(d)) + " " + Num(MONTH(d)) + " " + Num(YEAR(d)) + " " + Num(DOW(d)))
   Say("names " + CMONTH(d) + " " + CDOW(d) + " [" + CMONTH(CTOD("")) + "]")
   Say("today " + Lg(DATE() > d) + " " + Num(LEN(TIME())) + " " + Lg(SECONDS() >= 0))

   Say("EMPTY " + Lg(EMPTY("  ")) + Lg(EMPTY({})) + Lg(EMPTY(0)) + Lg(EMPTY(NIL)) + Lg(EMPTY({|| NIL})) + Lg(EMPTY("a")))
   Say("VALTYPE " + VALTYPE(1) + VALTYPE(1.5) + VALTYPE("a") + VALTYPE({}) + VALTYPE({|| 1}) + VALTYPE(NIL) + VALTYPE(.T.) + VALTYPE(d) + VALTYPE(ERRORNEW()))

   Say("TRANSFORM [" + TRANSFORM(1234.5, "9,999.99") + "] [" + TRANSFORM(5.5, "$9,999.99") + "] [" + TRANSFORM(-5, "@( 999") + "] [" + TRANSFORM("abc", "@R 9-9-9") + "] [" + TRANSFORM(.T., "Y") + "] [" + TRANSFORM(d, "@E") + "]")

   Say("cursor " + Num(ROW()) + " " + Num(COL()))
   SETPOS(5, "x")
   Say("cursor " + Num(ROW()) + " " + Num(COL()))
   x := SETPOS(3, 4)
   Say("cursor " + Num(ROW()) + " " + Num(COL()) + " answer " + Num(x))

   ERRORBLOCK({|e| Report(e)})
   x := ASC(5)
   Say("substituted " + Num(x))
   x := SUBSTR("abc", "1", 2)
   x := 7 % 0
   Say("substituted " + Num(x))
   x := TRANSFORM(NIL, "999")
   x := REPLICATE("ab", 2000000000)
   Say("substituted " + Num(x))
RETURN

STATIC FUNCTION Report(e)
   Say("error " + e:SubSystem + "/" + Num(e:SubCode) + " " + e:Operation + " gen " + Num(e:GenCode) + " args " + Num(LEN(e:Args)) + " subst " + Lg(e:CanSubstitute))
RETURN 99

STATIC FUNCTION Num(n)
RETURN LTRIM(STR(n))

STATIC FUNCTION Lg(l)
RETURN IIF(l, "T", "F")

STATIC PROCEDURE Say(cText)
   OUTSTD(cText + CHR(10))
RETURN
