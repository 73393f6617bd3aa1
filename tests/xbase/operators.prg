// Operators run from compiled code: results and their display, string
// comparison under SET EXACT, and the errors of operands that do not fit,
// answered by an error block that reports them and substitutes a value.
EXTERNAL OUTSTD AS StdOutParams

PROCEDURE Main()
   LOCAL a := {1}, b := {1}, bEval := {|| 1}, dToday := DATE(), x
   LOCAL n0 := 0, n1 := 1, n2 := 2, n3 := 3, n7 := 7, f15 := 1.5, f225 := 2.25, f19 := 1.9
   LOCAL cAbc := "abc", cAb := "ab", cEmpty := "", xNil := NIL

   ERRORBLOCK({|e| Refuse(e)})

   Say("1 + 2", n1 + n2)
   Say("7 / 2", n7 / n2)
   Say("3 * 2", n3 * n2)
   Say("1.5 * 2.25", f15 * f225)
   Say("-1.5", -f15)
   Say("'ab  ' - 'cd'", "[" + ("ab  " - "cd") + "]")
   Say("today - today", dToday - dToday)
   Say("(today + 1.9) - today", (dToday + f19) - dToday)
   x := 5
   x++
   Say("x++", x)

   Say("'abc' = 'ab'", cAbc = cAb)
   Say("'ab' = 'abc'", cAb = cAbc)
   Say("'abc' == 'ab'", cAbc == cAb)
   Say("'ab ' == 'ab'", "ab " == "ab")
   SET(1, .T.)
   Say("exact: 'abc' = 'ab'", cAbc = cAb)
   Say("exact: 'abc' = ''", cAbc = cEmpty)
   Say("exact: '' = 'abc'", cEmpty = cAbc)
   SET(1, .F.)

   Say("NIL == NIL", xNil == xNil)
   Say("NIL = 0", xNil = n0)
   Say("NIL <> 0", xNil <> n0)
   Say("a == a", a == a)
   Say("a == b", a == b)

   Say("NIL < 0", xNil < n0)
   Say("NIL < NIL", xNil < xNil)
   Say("a = a", a = a)
   Say("block == block", bEval == bEval)
   Say("1 + today", n1 + dToday)
   Say("today < 1", dToday < n1)
   Say("1 / 0", n1 / n0)
   Say("'ab' * 2", cAb * n2)
   Say("-'ab'", -cAb)
   Say(".NOT. 1", .NOT. n1)
RETURN

STATIC FUNCTION Refuse(e)
   OUTSTD("error " + e:SubSystem + "/" + LTRIM(STR(e:SubCode)) + " " + e:Operation + " gen " + ;
      LTRIM(STR(e:GenCode)) + " args " + LTRIM(STR(LEN(e:Args))) + CHR(10))
RETURN "subst"

STATIC PROCEDURE Say(cWhat, xValue)
   OUTSTD(cWhat + ":", xValue)
   OUTSTD(CHR(10))
RETURN
