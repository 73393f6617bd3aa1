// Functions, blocks and variables as compiled modules build them:
// recursion, code blocks that outlive the function that made them, blocks
// inside blocks, statics of the module and of single functions, arguments
// passed by reference, PRIVATE shadowing a PUBLIC, and PARAMETERS.
EXTERNAL OUTSTD AS StdOutParams
MEMVAR gName

STATIC s_total := 100, s_list := {"a", "b"}

PROCEDURE Main()
   LOCAL x := 1, a, a2, b, c
   MEMVAR p

   Say("fact " + N(Fact(10)) + " fib " + N(Fib(20)))
   Say("even " + Flag(IsEven(10)) + Flag(IsEven(7)) + " depth " + N(Depth(0, 2000)))

   a := Counter()
   Eval(a[1])
   Eval(a[1])
   Eval(a[1], 10)
   a2 := Counter()
   Eval(a2[1])
   Say("counters " + N(Eval(a[2])) + " " + N(Eval(a2[2])))

   b := {|v| x := v}
   Eval(b, 42)
   Say("live " + N(x))
   c := {|| {|k| x + k}}
   Say("nested " + N(Eval(Eval(c), 8)))
   b := {|p1, p2| p1 += 1, p1 * p2}
   Say("two expressions " + N(Eval(b, 2, 5)) + " " + N(b:Eval(1, 3)))

   Say("ticks " + N(Tick()) + N(Tick()) + N(Tick()) + " other " + N(OtherTick()))
   AddTotal(5)
   Say("statics " + N(s_total) + " " + s_list[2] + " " + N(Len(s_list)))

   x := 3
   Twice(@x)
   Twice(@s_total)
   PRIVATE p := 4
   Twice(@p)
   b := {|z| Twice(@z), z}
   Say("by reference " + N(x) + " " + N(s_total) + " " + N(p) + " " + N(Eval(b, 9)))

   PUBLIC gName := "public"
   Shadow()
   Say("after " + gName + " " + Inner())
   WithParams("x", "y", "z")
RETURN

STATIC FUNCTION Fact(n)
RETURN IIf(n <= 1, 1, n * Fact(n - 1))

STATIC FUNCTION Fib(n)
   IF n < 2
      RETURN n
   ENDIF
RETURN Fib(n - 1) + Fib(n - 2)

STATIC FUNCTION IsEven(n)
RETURN IIf(n == 0, .T., IsOdd(n - 1))

STATIC FUNCTION IsOdd(n)
RETURN IIf(n == 0, .F., IsEven(n - 1))

STATIC FUNCTION Depth(n, nMax)
   IF n < nMax
      RETURN Depth(n + 1, nMax)
   ENDIF
RETURN n

// Both blocks share n, and see the value it had when Counter returned.
STATIC FUNCTION Counter()
   LOCAL n := 0
   LOCAL bInc := {|k| n += IIf(k == NIL, 1, k)}
   LOCAL bGet := {|| n}
   n := 5
RETURN {bInc, bGet}

STATIC FUNCTION Tick()
   STATIC n := 0
RETURN ++n

STATIC FUNCTION OtherTick()
   STATIC n := 0
RETURN ++n

STATIC PROCEDURE AddTotal(k)
   s_total += k
   AAdd(s_list, "c")
RETURN

STATIC PROCEDURE Twice(v)
   v := v * 2
RETURN

STATIC PROCEDURE Shadow()
   PRIVATE gName := "private"
   Say("inside " + gName + " " + Inner())
RETURN

STATIC FUNCTION Inner()
RETURN gName

STATIC PROCEDURE WithParams()
   PARAMETERS a, b
   MEMVAR a, b
   Say("parameters " + a + b + " " + N(PCount()))
RETURN

STATIC FUNCTION Flag(l)
RETURN IIf(l, "T", "F")

STATIC FUNCTION N(x)
RETURN LTrim(Str(x))

STATIC PROCEDURE Say(cText)
   OutStd(cText + Chr(10))
RETURN
