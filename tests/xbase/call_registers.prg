// What a call keeps of its caller: after a function, a procedure, a block,
// a built-in that calls back, a function of another module and a call that
// unwinds, the caller still has its parameter count, its line (read on the
// line of the call itself), its statics, the frame its blocks read, the
// frame size that a block made after the call captures, and the PRIVATE
// variables it made, released when it returns and not before.
EXTERNAL OUTSTD AS StdOutParams

STATIC s_mine := "main's static"

PROCEDURE Main()
   LOCAL blocks
   MEMVAR P_NAME
   Levels(1, 2, 3)
   blocks := Captures(10, 20)
   Say("detached after a call: " + Str0(EVAL(blocks[1])) + " " + Str0(EVAL(blocks[2], 1)))
   Privates()
   Say("after Privates: " + TYPE("P_NAME"))
   NotABlock(1, 2)
   Say("frames: " + Shape(1, 2, 3) + " / " + Shape(1, 2) + " / " + Shape(1) + " / " + Shape() + " / " + Bare(1, 2) + ;
       " / " + Bare(1) + " / " + Bare())
   Starts()
RETURN

PROCEDURE Say(cText)
   OUTSTD(cText + CHR(10))
RETURN

FUNCTION Str0(n)
RETURN LTRIM(STR(n))

FUNCTION Callee(x)
   LOCAL a, b, c
   a := x
RETURN a

PROCEDURE Proc(x, y, z, w)
   LOCAL a := x
RETURN

FUNCTION Levels(a, b, c)
   LOCAL k := 7, blk := {|x| x + k}, r
   Say("function " + Str0(Callee(1)) + " pcount " + Str0(PCOUNT()) + " line " + Str0(PROCLINE(0)))
   Proc(1, 2, 3, 4)
   Say("procedure pcount " + Str0(PCOUNT()))
   Say("block " + Str0(EVAL(blk, 1)) + " pcount " + Str0(PCOUNT()) + " line " + Str0(PROCLINE(0)))
   Say("block calling " + Str0(EVAL({|x| Callee(x) + k + Callee(x) + k}, 1)) + " pcount " + Str0(PCOUNT()))
   r := 0
   Say("built-in calling back " + Str0(LEN(AEVAL({1, 2, 3}, {|x| r += Callee(x) * k}))) + " " + Str0(r) + ;
       " pcount " + Str0(PCOUNT()) + " line " + Str0(PROCLINE(0)))
   Say("other module: " + OtherModule() + ", then " + s_mine + " pcount " + Str0(PCOUNT()))
   Say("unwound: " + Unwinds() + " pcount " + Str0(PCOUNT()) + " line " + Str0(PROCLINE(0)) + " " + s_mine)
   Say("caller " + PROCNAME(1) + " line " + Str0(PROCLINE(1)) + ", here " + PROCNAME(0) + " " + Str0(PROCLINE(0)))
RETURN NIL

// BREAK from three levels down, taken by a sequence here.
FUNCTION Unwinds()
   LOCAL r := "no"
   BEGIN SEQUENCE
      Deeper(3)
   RECOVER USING r
      r := r + " in " + PROCNAME(0) + " pcount " + Str0(PCOUNT()) + " line " + Str0(PROCLINE(0))
   END SEQUENCE
RETURN r

PROCEDURE Deeper(n)
   IF n == 0
      BREAK("broke at " + Str0(PROCLINE(0)))
   ENDIF
   Deeper(n - 1)
RETURN

// Five locals, a call, then blocks on them: the detached array must hold
// all five (the frame size after the call is this frame's own).
FUNCTION Captures(p1, p2)
   LOCAL l1 := 1, l2 := 2, l3 := 3
   Callee(0)
RETURN {{|| p1 + p2 + l1 + l2 + l3}, {|x| Callee(x) + l3 + p2}}

PROCEDURE Privates()
   PRIVATE P_NAME := "mine"
   Shadows()
   Say("after Shadows: " + P_NAME + " " + TYPE("P_NAME"))
RETURN

PROCEDURE Shadows()
   PRIVATE P_NAME := "the callee's"
   Say("in Shadows: " + P_NAME)
RETURN

// EVAL of what is not a block: the no-method error's substitute is the
// call's value, and a BREAK from the handler unwinds through it.
PROCEDURE NotABlock(a, b)
   LOCAL x, old := ERRORBLOCK({|e| e:SubCode})
   x := EVAL("text", 1, 2, 3)
   Say("not a block: " + IIF(VALTYPE(x) == "N", Str0(x), VALTYPE(x)) + " pcount " + Str0(PCOUNT()) + ;
       " line " + Str0(PROCLINE(0)))
   ERRORBLOCK({|e| BREAK("broke " + Str0(e:SubCode))})
   BEGIN SEQUENCE
      x := EVAL(NIL)
   RECOVER USING x
   END SEQUENCE
   ERRORBLOCK(old)
   Say("not a block, unwound: " + x + " pcount " + Str0(PCOUNT()))
RETURN

// A frame as FRAME shapes it: arguments beyond the declared ones are
// dropped (PCOUNT still counts them), missing ones and the locals are NIL.
FUNCTION Shape(p)
   LOCAL l1, l2
RETURN VALTYPE(p) + VALTYPE(l1) + VALTYPE(l2) + Str0(PCOUNT())

FUNCTION Bare(p)
RETURN VALTYPE(p) + Str0(PCOUNT())

// Locals that start as "", 0 or 1, stored into the locals themselves and,
// through a parameter passed by reference, into the caller's; the statics
// and the line right after a frame that drops arguments or pushes locals.
PROCEDURE Starts()
   LOCAL c := "abc", n := 5, k := 7, i, cAll := ""
   Stores(@c, @n, @k)
   Say("stored by reference: [" + c + "] " + STR(n) + STR(k) + " " + VALTYPE(c) + VALTYPE(n))
   FOR i := 1 TO 3
      cAll += Fresh(i) + " " + Fresh(i, 2, 3) + CHR(10)
   NEXT
   Say("fresh locals:" + CHR(10) + cAll)
   Say("dropped: " + Dropped(1, 2, 3) + ", " + Dropped())
RETURN

PROCEDURE Stores(c, n, k)
   c := ""
   n := 0
   k := 1
RETURN

FUNCTION Fresh(p)
   LOCAL c := "", n := 0, k := 1, l := PROCLINE(0), cStart := "[" + c + "]" + STR(n) + STR(k)
   c += STR(p, 1)
   n += p
   k += n
RETURN cStart + " [" + c + "]" + STR(n, 2) + STR(k, 3) + STR(l, 4) + STR(LEN(c), 2) + STR(PCOUNT(), 2)

FUNCTION Dropped(p)
   LOCAL l := PROCLINE(0)
RETURN s_mine + STR(l, 4) + STR(PCOUNT(), 2)
