// The item heap from compiled code: an array grown by AADD past its
// spare capacity, an array that contains itself, blocks that outlive the
// locals they share, and an array held by a PRIVATE variable, all read back
// after garbage enough for several collections.
EXTERNAL OUTSTD AS StdOutParams

PROCEDURE Main()
   LOCAL a := {}, i, aSelf := {NIL, "self"}, aBlocks

   FOR i := 1 TO 300
      AADD(a, "item" + LTRIM(STR(i)))
   NEXT
   aSelf[1] := aSelf
   aBlocks := MakeBlocks()
   Say("first call " + EVAL(aBlocks[1]))
   Garbage()
   Say("len " + LTRIM(STR(LEN(a))) + ": " + a[1] + " " + a[129] + " " + a[300])
   Say("self " + aSelf[1][1][1][2] + " " + IIF(aSelf[1][1] == aSelf, "same", "other"))
   Say("second call " + EVAL(aBlocks[1]) + ", shared count " + LTRIM(STR(EVAL(aBlocks[2]))))
   Say("private " + PrivateHolder())
   Say("AADD answers " + AADD(a, "last") + ", len " + LTRIM(STR(LEN(a))))
RETURN

STATIC FUNCTION MakeBlocks()
   LOCAL cText := "cap" + "tured", n := 0
RETURN {{|| n := n + 1, cText + " " + LTRIM(STR(n))}, {|| n}}

STATIC FUNCTION PrivateHolder()
   PRIVATE aHeld := {"held" + " by a private"}
   Garbage()
RETURN aHeld[1]

// About 8 MB of short strings: two collections or more.
STATIC PROCEDURE Garbage()
   LOCAL i, s
   FOR i := 1 TO 60000
      s := SPACE(60) + LTRIM(STR(i))
   NEXT
RETURN

STATIC PROCEDURE Say(cText)
   OUTSTD(cText + CHR(10))
RETURN
