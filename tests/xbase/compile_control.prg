// Control structures and operators as compiled modules build them:
// branches, loops with EXIT and LOOP, FOR with rising, falling and computed
// steps, short-circuit logic, IIF, increments and compound assignments, a
// literal longer than one string operand, and WITH OBJECT left by RETURN.
EXTERNAL OUTSTD AS StdOutParams

STATIC s_calls := 0

PROCEDURE Main()
   LOCAL i, n, s, a, e1, e2

   FOR i := 1 TO 4
      IF i == 1
         s := "one"
      ELSEIF i == 2
         s := "two"
      ELSEIF (i == 3)
         s := "three"
      ELSE
         s := "many"
      ENDIF
      Say(N(i) + " " + s)
   NEXT

   FOR i := 1 TO 3
      DO CASE
      CASE i == 1
         Say("case 1")
      CASE i == 2
         Say("case 2")
      OTHERWISE
         Say("otherwise " + N(i))
      ENDCASE
   NEXT

   n := 0
   s := ""
   DO WHILE .T.
      n++
      IF n % 2 == 0
         LOOP
      ENDIF
      IF n > 7
         EXIT
      ENDIF
      s += N(n)
   ENDDO
   Say("odd " + s + " stop " + N(n))

   s := ""
   FOR i := 10 TO 1 STEP -3
      s += N(i) + ","
   NEXT
   Say("down " + s + " after " + N(i))
   n := -2
   s := ""
   FOR i := 1 TO -5 STEP n
      s += N(i) + ","
   NEXT
   Say("computed step " + s)
   FOR i := 5 TO 1
      Say("not reached")
   NEXT
   Say("empty loop " + N(i))

   s := ""
   FOR i := 1 TO 3
      FOR n := 1 TO 3
         IF n > i
            EXIT
         ENDIF
         s += N(i * 10 + n) + " "
      NEXT n
   NEXT
   Say("triangle " + RTrim(s))

   // EXIT and RETURN out of a sequence must close it, so that the BREAK
   // reaches the outer one.
   BEGIN SEQUENCE
      FOR i := 1 TO 3
         BEGIN SEQUENCE
            IF i == 2
               EXIT
            ENDIF
         END SEQUENCE
      NEXT
      Say("left the sequence at " + N(i) + " " + SeqReturn())
      Break("after")
      Say("not reached")
   RECOVER USING s
      Say("recovered " + s)
   END

   Say("and " + Flag(.F. .AND. Bump()) + " or " + Flag(.T. .OR. Bump()) + " calls " + N(s_calls))
   Say("and " + Flag(.T. .AND. Bump()) + " or " + Flag(.F. .OR. Bump()) + " calls " + N(s_calls))
   Say("iif " + IIf(.T., "yes", Str(Bump())) + " " + IF(s_calls > 5, Str(Bump()), "no") + " calls " + N(s_calls))
   Say("not " + Flag(!.F.) + Flag(.NOT. 1 == 2) + Flag(.NOT. .T. .AND. .T.))

   n := 5
   Say("post " + N(n++) + " then " + N(n))
   Say("pre " + N(++n) + " then " + N(n))
   Say("dec " + N(n--) + " " + N(--n))
   a := {10, 20, {1, 2}}
   a[2]++
   a[1] += 5
   a[3][2] := a[3, 1] - 8
   Say("elements " + N(a[1]) + " " + N(a[2]) + " " + N(a[3][2]))
   n := 2
   n += 10
   n -= 3
   n *= 2
   s := "ab"
   s += "cd"
   Say("compound " + N(n) + " " + s + " " + N(n := 4) + " " + N(n))
   i := n := 7
   Say("chained " + N(i) + N(n))

   s := "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
   Say("long " + N(Len(s)) + " " + SubStr(s, 299))

   * A comment line, && and // comments, a continued line and text in
   * Latin-1: "ñ" is one byte, 241.
   s := "Dirección" + ;   // the street
        " ñ"          && a letter
   /* a comment
      of two lines */
   Say("latin-1 " + N(Len(s)) + " " + N(Asc(SubStr(s, 11))) + " " + N(Asc(SubStr(s, 8, 1))))

   e1 := ERRORNEW()
   e2 := ERRORNEW()
   WITH OBJECT e1
      :SubSystem := "OUTER"
      WITH OBJECT e2
         :SubSystem := "INNER"
         :SubCode := 7
      END WITH
      :SubCode := e2:SubCode + 1
      Say("with " + :SubSystem + " " + N(:SubCode) + " " + e2:SubSystem)
      Say("returned " + WithReturn() + ", still " + :SubSystem)
   ENDWITH
RETURN

STATIC FUNCTION SeqReturn()
   BEGIN SEQUENCE
      RETURN "and returned"
   END SEQUENCE
RETURN ""

STATIC FUNCTION WithReturn()
   WITH OBJECT ERRORNEW()
      :SubSystem := "OTHER"
      RETURN :SubSystem
   END
RETURN ""

STATIC FUNCTION Bump()
   s_calls++
RETURN .T.

STATIC FUNCTION Flag(l)
RETURN IIf(l, "T", "F")

STATIC FUNCTION N(x)
RETURN LTrim(Str(x))

STATIC PROCEDURE Say(cText)
   OutStd(cText + Chr(10))
RETURN
