// Reading and assigning instance DATA: answers and the values stored, an
// assignment's own value, a member past the end of an object that ASIZE
// shrank, DATA read through SUPER, a by-reference argument to a setter, a
// hidden member read from its own module, errors raised just after such
// sends (their arguments, the line and the function they name), and a
// DATA read inside a loop that a collection runs through.
EXTERNAL OUTSTD AS StdOutParams
EXTERNAL ARESIZE AS ArrayResize

STATIC s_base := 0
STATIC s_child := 0

PROCEDURE Main()
   LOCAL o, c, x, y, i, s := 0

   ERRORBLOCK({|e| Report(e)})

   o := TBase()
   Say("new: " + o:A + " " + LTRIM(STR(o:B)))
   x := (o:A := "alpha")
   Say("assigned: " + x + " " + o:A)
   o:B := 5
   o:B := o:B * 2 + 1
   Say("B " + LTRIM(STR(o:B)) + " element " + LTRIM(STR(o[2])))
   y := "by ref"
   SetA(o, @y)
   Say("by reference: " + o:A + " / " + y)
   y := "changed"
   Say("kept: " + o:A)

   c := TChild()
   c:A := "child"
   Say("through SUPER: " + c:SuperA() + " " + c:C)

   Say("hidden, from its module: " + ValType(o:H))
   x := o:A + 1
   Say("after the error: " + ValType(x))
   x := o:B + "x"
   Say("after the error: " + ValType(x))

   ARESIZE(o, 1)
   Say("past the end: " + ValType(o:B))
   x := (o:B := 7)
   Say("assigned past the end: " + LTRIM(STR(x)) + " length " + LTRIM(STR(LEN(o))))

   o := TBase()
   FOR i := 1 TO 20000
      o:B := i
      o:A := REPLICATE("x", i % 50)
      s := (s + o:B + LEN(o:A)) % 1000003
   NEXT
   Say("loop " + LTRIM(STR(s, 10, 0)) + " line " + LTRIM(STR(PROCLINE())))
RETURN

STATIC PROCEDURE SetA(o, cValue)
   o:A := cValue
RETURN

FUNCTION TBase()
   IF s_base == 0
      s_base := __CLASSDEF("TBase", {|| NIL})
      __CLASSDAT(s_base, 0, 0, {"A"}, "none")
      __CLASSDAT(s_base, 0, 0, {"B"}, 0)
      __CLASSDAT(s_base, 0, 1, {"H"}, "hidden")
   ENDIF
RETURN __CLASSOBJ(s_base)

FUNCTION TChild()
   IF s_child == 0
      s_child := __CLASSDEF("TChild", {|| NIL}, TBase())
      __CLASSDAT(s_child, 0, 0, {"C"}, "c")
      __CLASSMET(s_child, 1, 0, "SuperA", {|| NIL}, "TCHILD:SUPERA")
   ENDIF
RETURN __CLASSOBJ(s_child)

METHOD TChild:SuperA()
RETURN Super:A + "/" + ::A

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
