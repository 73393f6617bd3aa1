// Method sends: procedure methods answer SELF whatever they return,
// function methods their value, with no, one and three arguments, a
// by-reference argument, methods without a target, an inherited method and
// one that calls its parent's through SUPER, a message with no entry; then
// the message tables change under sends that were answered before: members
// added (the entries move), an accessor replaced by a method, a member
// declared again as protected, a method replaced by a DATA member; a
// method that adds to its own class's table while it runs, one that cuts
// its own object short and then assigns a member; messages to an array and
// a number.
EXTERNAL OUTSTD AS StdOutParams
EXTERNAL ARESIZE AS ArrayResize

STATIC s_calc := 0
STATIC s_more := 0

PROCEDURE Main()
   LOCAL k, m, i, x, y, a, s := ""

   ERRORBLOCK({|e| Report(e)})

   k := TCalc()
   FOR i := 1 TO 3
      x := k:Mix(i, 10, "+")
      y := k:Bump(i)
      s += LTRIM(STR(x)) + ValType(y) + LTRIM(STR(y:N)) + " "
   NEXT
   Say("calls: " + s)
   Say("no target: " + ValType(k:Nothing()) + ValType(k:Empty()) + ValType(k:EmptyFn()) + " tag " + k:Tag)
   y := 5
   x := k:Twice(@y)
   Say("by reference: " + LTRIM(STR(y)) + " " + ValType(x))
   m := TMore()
   Say("child: " + LTRIM(STR(m:Mix(2, 3, "*"))) + " " + LTRIM(STR(m:Bump(4):N)) + " " + LTRIM(STR(m:Again())))
   Say("missing: " + ValType(k:Missing(1, "two")))

   k:N := 7
   FOR i := 1 TO 40
      __CLASSDAT(s_calc, 0, 0, {"X" + LTRIM(STR(i))}, i)
   NEXT
   Say("members added: " + LTRIM(STR(k:N)) + " " + LTRIM(STR(k:Mix(1, 1, "+"))) + " " + ValType(k:X20) + ;
       " " + LTRIM(STR(TCalc():X20)) + " " + k:Tag)
   __CLASSMET(s_calc, 1, 0, "N", {|| NIL}, "TCALC:FAKEN")
   Say("accessor replaced: " + LTRIM(STR(k:N)) + " " + LTRIM(STR(k:Mix(1, 1, "+"))))
   __CLASSDAT(s_calc, 0, 2, {"Tag"}, "t")
   Say("protected: " + ValType(k:Tag))
   __CLASSDAT(s_calc, 0, 0, {"Bump"}, "data")
   Say("method replaced: " + ValType(k:Bump) + ValType(TCalc():Bump) + " line " + LTRIM(STR(PROCLINE())))

   k := TCalc()
   x := k:Grow()
   Say("grown while running: " + ValType(x) + " " + LTRIM(STR(k:Later())) + " " + LTRIM(STR(k:N)))
   s := ""
   FOR i := 1 TO 3
      s += ValType(k:Cut()) + LTRIM(STR(LEN(k))) + " "
   NEXT
   Say("cut short: " + s)

   a := {1, 2}
   x := 5
   Say("array: " + a:ClassName + " " + x:ClassName + " " + ValType(a:Len))
RETURN

FUNCTION TCalc()
   IF s_calc == 0
      s_calc := __CLASSDEF("TCalc", {|| NIL})
      __CLASSDAT(s_calc, 0, 0, {"N"}, 0)
      __CLASSDAT(s_calc, 0, 0, {"Tag"}, "tag")
      __CLASSMET(s_calc, 1, 0, "Mix", {|| NIL}, "TCALC:MIX")
      __CLASSMET(s_calc, 0, 0, "Bump", {|| NIL}, "TCALC:BUMP")
      __CLASSMET(s_calc, 0, 0, "Twice", {|| NIL}, "TCALC:TWICE")
      __CLASSMET(s_calc, 1, 0, "Nothing", {|| NIL}, "TCALC:NOTHING")
      __CLASSMET(s_calc, 0, 0, "Empty", NIL)
      __CLASSMET(s_calc, 1, 0, "EmptyFn", NIL)
      __CLASSMET(s_calc, 0, 0, "Grow", {|| NIL}, "TCALC:GROW")
      __CLASSMET(s_calc, 1, 0, "Cut", {|| NIL}, "TCALC:CUT")
   ENDIF
RETURN __CLASSOBJ(s_calc)

METHOD TCalc:Mix(a, b, cOp)
RETURN IIF(cOp == "+", a + b, a * b) + ::N

METHOD TCalc:Bump(d)
   ::N := ::N + d
RETURN 99

METHOD TCalc:Twice(r)
   r := r * 2
RETURN r

METHOD TCalc:Nothing()
RETURN NIL

METHOD TCalc:FakeN()
RETURN -1

METHOD TCalc:Grow()
   LOCAL i
   FOR i := 1 TO 200
      __CLASSMET(s_calc, 1, 0, "G" + LTRIM(STR(i)), {|| NIL}, "TCALC:FAKEN")
   NEXT
   __CLASSMET(s_calc, 1, 0, "Later", {|| NIL}, "TCALC:LATER")
   ::Tag := "grown"
RETURN NIL

METHOD TCalc:Later()
RETURN LEN(::Tag) * 10

METHOD TCalc:Cut()
   ARESIZE(Self, 0)
   ::Tag := 5
RETURN ::Tag

FUNCTION TMore()
   IF s_more == 0
      s_more := __CLASSDEF("TMore", {|| NIL}, TCalc())
      __CLASSMET(s_more, 1, 0, "Mix", {|| NIL}, "TMORE:MIX")
      __CLASSMET(s_more, 1, 0, "Again", {|| NIL}, "TMORE:AGAIN")
   ENDIF
RETURN __CLASSOBJ(s_more)

METHOD TMore:Mix(a, b, cOp)
RETURN Super:Mix(a, b, cOp) * 10

// A procedure method sent through SUPER answers SELF viewed through its own class.
METHOD TMore:Again()
RETURN Super:Bump(1):Mix(1, 1, "+")

STATIC FUNCTION Report(e)
   LOCAL i, args := ""
   IF e:Args != NIL
      FOR i := 1 TO LEN(e:Args)
         args += " " + ValType(e:Args[i])
      NEXT
   ENDIF
   Say("error " + e:Operation + " " + LTRIM(STR(e:SubCode)) + args + " in " + PROCNAME(2) + ;
       " line " + LTRIM(STR(PROCLINE(2))))
RETURN NIL

STATIC PROCEDURE Say(cText)
   OUTSTD(cText + CHR(10))
RETURN
