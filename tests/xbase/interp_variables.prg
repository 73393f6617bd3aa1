// Variables as the interpreter keeps them: PRIVATE shadowing a PUBLIC until
// its function returns, assignment to an undeclared name, PUBLIC CLIPPER,
// PARAMETERS, statics shared by a module's functions, arguments by
// reference, PCOUNT with extra arguments, and code blocks that outlive the
// function that made them.
EXTERNAL OUTSTD AS StdOutParams

STATIC s_count := 10

PROCEDURE Main()
   LOCAL a, b, n := 1, blocks
   MEMVAR X, CLIPPER
   PUBLIC X, CLIPPER

   Say("public X " + Flag(X) + ", CLIPPER " + Flag(CLIPPER))
   X := "outer"
   Say("inside: " + Shadow())
   Say("after: " + X)
   PUBLIC X
   Say("second PUBLIC keeps " + X)

   MakePrivate()
   Say("undeclared released: " + Defined())

   Say("parameters: " + Params("p", 2))

   Bump()
   Bump()
   Say("statics " + LTRIM(STR(Bump())) + " " + LTRIM(STR(s_count)))

   Twice(@n)
   Say("by reference " + LTRIM(STR(n)))
   Say("pcount " + LTRIM(STR(Count(1, 2, 3))))

   blocks := Counter(5)
   EVAL(blocks[2])
   EVAL(blocks[2])
   Say("detached " + LTRIM(STR(EVAL(blocks[1]))))
   a := Counter(100)
   EVAL(a[2])
   Say("each call its own " + LTRIM(STR(EVAL(a[1]))) + " " + LTRIM(STR(EVAL(blocks[1]))))
   b := Nested(3)
   Say("nested block " + LTRIM(STR(EVAL(b))))
   Say("live frame " + LTRIM(STR(Live())))
RETURN

FUNCTION Shadow()
   PRIVATE X
   X := "inner"
RETURN Reader()

FUNCTION Reader()
   MEMVAR X
RETURN X

PROCEDURE MakePrivate()
   MEMVAR UNDECLARED
   UNDECLARED := 1
RETURN

FUNCTION Defined()
   LOCAL ok := "yes"
   MEMVAR UNDECLARED
   ERRORBLOCK({|e| BREAK(e)})
   BEGIN SEQUENCE
      ok := UNDECLARED
      ok := "still defined"
   RECOVER
      ok := "yes"
   END SEQUENCE
   ERRORBLOCK(NIL)
RETURN ok

FUNCTION Params()
   PARAMETERS first, second
   MEMVAR first, second
RETURN first + LTRIM(STR(second))

FUNCTION Bump()
   s_count++
RETURN s_count

PROCEDURE Twice(v)
   v := v * 2 + 1
RETURN

FUNCTION Count(a, b)
RETURN PCOUNT() * 10 + IIF(b == NIL, 0, b)

// Two blocks over one local: the second changes what the first reads,
// after Counter has returned.
FUNCTION Counter(start)
   LOCAL value := start
RETURN {{|| value}, {|| value := value + 1}}

// A block made inside a block reads the outer function's local.
FUNCTION Nested(k)
   LOCAL outer := {|| {|| k * 7}}
RETURN EVAL(outer)

// While the function runs, its blocks use its stack slots.
FUNCTION Live()
   LOCAL v := 1, set := {|n| v := n}
   EVAL(set, 41)
RETURN v + 1

PROCEDURE Say(text)
   OUTSTD(text + CHR(10))
RETURN

FUNCTION Flag(v)
RETURN IIF(v, "T", "F")
