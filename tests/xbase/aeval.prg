// AEVAL: the start and count rules, the element read when its turn comes,
// BREAK out of the block, the array as the answer, and the argument error.
EXTERNAL OUTSTD AS StdOutParams

PROCEDURE Main()
   LOCAL a := {10, 20, 30}, b, v

   AEVAL(a, {|x, i| Say("all " + Num(i) + "=" + Num(x))})
   AEVAL(a, {|x, i| Say("from 2 " + Num(i) + "=" + Num(x))}, 2, 5)
   AEVAL(a, {|x, i| Say("from 0 count 1 " + Num(i) + "=" + Num(x))}, 0, 1)
   AEVAL(a, {|x, i| Say("never " + Num(i))}, 4)
   AEVAL(a, {|x, i| Say("never " + Num(i))}, 1, 0)
   AEVAL(a, {|x, i| Bump(a, i)})
   Say("bumped " + Num(a[1]) + " " + Num(a[2]) + " " + Num(a[3]))
   AEVAL(a, {|x, i| Say("sees " + Num(x)), Bump(a, i + 1)}, 1, 2)
   b := AEVAL(a, {|| NIL})
   Say("answer " + Num(LEN(b)) + " " + Num(b[3]))

   BEGIN SEQUENCE
      AEVAL(a, {|x| Stop(x)})
      Say("not reached")
   RECOVER USING v
      Say("broke at " + Num(v))
   END SEQUENCE

   ERRORBLOCK({|e| Report(e)})
   v := AEVAL("abc", {|| NIL})
   Say("answer " + v)
   v := AEVAL(a, "not a block")
   Say("answer " + v)
RETURN

STATIC FUNCTION Bump(a, i)
   IF i <= LEN(a)
      a[i] := a[i] + 1
   ENDIF
RETURN NIL

STATIC FUNCTION Stop(x)
   Say("visit " + Num(x))
   IF x > 20
      BREAK(x)
   ENDIF
RETURN NIL

STATIC FUNCTION Report(e)
   Say("error " + e:SubSystem + "/" + Num(e:SubCode) + " gen " + Num(e:GenCode))
RETURN "substituted"

STATIC FUNCTION Num(n)
RETURN LTRIM(STR(n))

STATIC PROCEDURE Say(cText)
   OUTSTD(cText + CHR(10))
RETURN
