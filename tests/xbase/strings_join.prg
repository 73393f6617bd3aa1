// Strings joined and cut where the interpreter does the work itself: s +=
// SUBSTR(...) onto a local, a local passed by reference and a static, with
// starts and counts of every kind (integers, doubles, negative, zero, past
// the end); a join of two strings and of a string and a number; INT of
// doubles and integers, their widths shown by STR(); and the errors of
// SUBSTR, "+" and INT with their arguments, answered by an error block that
// substitutes a value.
EXTERNAL OUTSTD AS StdOutParams

STATIC s_cJoined := ""
STATIC s_cPairs, s_nStart

PROCEDURE Main()
   LOCAL cSrc := "abcdefghij", cKey := "", i, c
   LOCAL starts := {1, 3, 0, -3, -20, 10, 11, 99, 2.9, -1.5}
   LOCAL counts := {2, 0, -1, 20, 1.9, 3}

   ERRORBLOCK({|e| Refuse(e)})

   FOR i := 1 TO LEN(starts)
      cKey := ""
      AEVAL(counts, {|n| cKey += "[" + SUBSTR(cSrc, starts[i], n) + "]"})
      Say(LTRIM(STR(starts[i], 10, 1)) + ": " + cKey)
      c := "<"
      c += SUBSTR(cSrc, starts[i], 3)
      s_cJoined += SUBSTR(cSrc, starts[i], 2)
      Append(@cKey, starts[i])
      Say("  " + c + " " + SUBSTR(cKey, -4) + " len " + LTRIM(STR(LEN(c))))
   NEXT
   Say("static: " + s_cJoined)
   c := ""
   FOR i := 1 TO 5
      c += SUBSTR(cSrc, i * 2 - 1, 2)
      c += "-"
   NEXT
   Say("pairs: " + c)
   Lengths()
   Numbers()
   Counts()
   Literals()
   Statics()

   // Errors: a number that SUBSTR cuts, a number that "+" joins.
   c := "x"
   c += SUBSTR(12, 1, 2)
   Say("substituted substr: " + c)
   c := 5
   c := c + SUBSTR(cSrc, 1, 2)
   Say("substituted plus:", c)
   c := "y" + 3
   Say("substituted plus:", c)

   // INT: a double (widths as STR shows them) and an integer.
   c := {0.29 * 100, -2.5, 7 / 2, 4503599627370497, -0.5, 1234567, -3000000000.2, 1.15 * 100, ;
      -0.999, 1000000000 * 1000000000 * 100}
   FOR i := 1 TO LEN(c)
      Say("int " + STR(c[i]) + " = [" + STR(INT(c[i])) + "]")
   NEXT
   Say("int of text:", INT("z"))
RETURN

// Joins of every length about the sizes the join copies in one piece: a
// text cut from one long string is joined back from its two parts, by +=
// SUBSTR(...), by "+" of two strings and by "+" with a copy of the left part
// kept, and compared with the cut; the joined texts of a few lengths are
// shown whole.
STATIC PROCEDURE Lengths()
   LOCAL cAll := REPLICATE("0123456789abcdefghijklmnopqrstuvwxyz", 20)
   LOCAL aRight := {0, 1, 2, 3, 4, 7, 8, 9, 15, 16, 17, 31, 32, 33, 40, 300}
   LOCAL l, j, r, c, cLeft, cKept, nBad := 0, nJoins := 0
   // Garbage of every size the joins below make, more than a collection
   // waits for, so that blocks of each size wait on their free lists for the
   // joins to take, as in a long-running program.
   FOR l := 1 TO 60000
      c := LEFT(cAll, l % 90) + "x"
   NEXT
   FOR l := 0 TO 41
      FOR j := 1 TO LEN(aRight)
         r := aRight[j]
         cLeft := LEFT(cAll, l)
         c := cLeft
         c += SUBSTR(cAll, l + 1, r)
         nJoins++
         IF !(c == LEFT(cAll, l + r)) .OR. LEN(c) != l + r
            nBad++
            Say("bad += " + LTRIM(STR(l)) + " " + LTRIM(STR(r)))
         ENDIF
         cKept := cLeft
         c := cLeft + SUBSTR(cAll, l + 1, r)
         nJoins++
         IF !(c == LEFT(cAll, l + r)) .OR. !(cKept == LEFT(cAll, l)) .OR. !(cLeft == cKept)
            nBad++
            Say("bad + " + LTRIM(STR(l)) + " " + LTRIM(STR(r)))
         ENDIF
         IF (l == 17 .OR. l == 32 .OR. l == 33) .AND. (r == 15 .OR. r == 16)
            Say("join " + LTRIM(STR(l)) + "+" + LTRIM(STR(r)) + ": " + c)
         ENDIF
      NEXT
   NEXT
   c := LEFT(cAll, 300)
   c += SUBSTR(cAll, 301, 250)
   Say("long: " + LTRIM(STR(LEN(c))) + " " + SUBSTR(c, -12) + " " + IIF(c == LEFT(cAll, 550), "same", "differs"))
   Say("lengths: " + LTRIM(STR(nJoins)) + " joins, " + LTRIM(STR(nBad)) + " wrong")
RETURN

// STR(n, width) of numbers and widths of every kind, alone and joined with
// a literal after it: stored into a local, into a local passed by
// reference, into an element and passed on; a literal longer than the
// short joins, a comparison after it instead of a join, a macro's STR, and
// STR's errors with their arguments, whose substituted value is joined.
STATIC PROCEDURE Numbers()
   LOCAL aNums := {0, 7, -7, 123456789, -123456789, 2147483647, -2147483647 - 1, 1.5, -12.25, 99999999999}
   LOCAL aWidths := {1, 3, 10, 0, -2, 20, 32, 33, 4.7}
   LOCAL i, j, c, cRef, a := {NIL}
   FOR i := 1 TO LEN(aNums)
      c := ""
      FOR j := 1 TO LEN(aWidths)
         c += "[" + STR(aNums[i], aWidths[j]) + "]"
         cRef := STR(aNums[i], aWidths[j]) + "|"
         IF !(cRef == STR(aNums[i], aWidths[j], 0) + "|")
            Say("differs " + LTRIM(STR(i)) + " " + LTRIM(STR(j)) + ": " + cRef)
         ENDIF
      NEXT
      Say(LTRIM(STR(i)) + " " + c)
   NEXT
   FOR i := 1 TO 3
      c := STR(i * 7, 4) + "abcdefghijklmnopqrstuvwxyz0123"
      Store(@cRef, i)
      a[1] := STR(-i, 3) + "<"
      Say(c + " " + cRef + " " + a[1] + " " + STR(i, 2) + "a" + "b", STR(i, 3) == "  " + LTRIM(STR(i)))
   NEXT
   c := STR(5, 6) + "12345678901234567890123456789012345678901234567890"
   Say(c + " " + LTRIM(STR(LEN(c))))
   c := "STR(12, 4) + 'm'"
   Say(&c + STR(-3, 2) + "")
   c := STR("x", 10) + "a"
   Say("substituted str: " + c)
   c := STR(5, "w") + "b"
   Say("substituted str: " + c)
RETURN

// SUBSTR with a count written as a literal, which the interpreter takes
// without its push, beside the same count held in a local: onto a local,
// a local passed by reference, an element and a static, alone as an
// argument, from starts of every kind (beyond 2^31 too) and with counts past
// the end; a start or a string of the wrong type with its error and the
// substituted value; PROCLINE in the start.
STATIC PROCEDURE Counts()
   LOCAL cSrc := "abcdefghij", c, cRef, a := {""}, i, nTwo := 2, nBig := 65535, nBad := 0
   LOCAL starts := {1, 3, 0, -3, -20, 10, 11, 2.9, -1.5, 3000000000, -3000000000, 2147483648.5, ;
      -2147483648.5, -2147483647.9, 2147483647.5, -8.5}
   FOR i := 1 TO LEN(starts)
      c := "<"
      c += SUBSTR(cSrc, starts[i], 2)
      c += SUBSTR(cSrc, starts[i], 20)
      c += SUBSTR(cSrc, starts[i], 65535)
      cRef := "("
      Grow(@cRef, cSrc, starts[i])
      a[1] := "["
      a[1] += SUBSTR(cSrc, starts[i], 3)
      s_cJoined := "{"
      s_cJoined += SUBSTR(cSrc, starts[i], 4)
      IF !(c == "<" + SUBSTR(cSrc, starts[i], nTwo) + SUBSTR(cSrc, starts[i], nTwo * 10) + ;
            SUBSTR(cSrc, starts[i], nBig))
         nBad++
      ENDIF
      Say(STR(starts[i], 13, 1) + " " + c + " " + cRef + " " + a[1] + " " + s_cJoined + " " + ;
         SUBSTR(cSrc, starts[i], 5) + "|" + LTRIM(STR(LEN(SUBSTR(cSrc, starts[i], 7)))))
   NEXT
   Say("counts: " + LTRIM(STR(nBad)) + " differ")
   c := "x"
   c += SUBSTR(cSrc, "2", 2)
   c += SUBSTR(99, 1, 2)
   c += SUBSTR(cSrc, NIL, 3)
   Say("substituted counts: " + c)
   c := SUBSTR(cSrc, PROCLINE() % 7, 2) + LTRIM(STR(PROCLINE()))
   Say("line: " + c)
RETURN

// A literal text joined onto a string, which the interpreter joins without
// a node for the literal, beside the same text held in a local: texts of
// every length up to 41 with a short literal and one longer than the short
// joins, into a local, a local passed by reference, an element, a static
// and an argument; onto a value that is no string, with its error and the
// substituted value; in a macro; after PROCLINE.
STATIC PROCEDURE Literals()
   LOCAL cAll := "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJ", cShort := "<>", c, cRef, a := {"e"}
   LOCAL cLong := "0123456789ABCDEFGHIJ0123456789ABCDEFGHIJ", i, nBad := 0, x
   FOR i := 0 TO 41
      c := LEFT(cAll, i)
      c := c + "<>"
      IF !(c == LEFT(cAll, i) + cShort)
         nBad++
      ENDIF
      c += "0123456789ABCDEFGHIJ0123456789ABCDEFGHIJ"
      IF !(c == LEFT(cAll, i) + cShort + cLong) .OR. LEN(c) != i + 42
         nBad++
      ENDIF
   NEXT
   Say("literals: " + LTRIM(STR(nBad)) + " differ")
   cRef := "r"
   Suffix(@cRef)
   a[1] := a[1] + "f"
   s_cJoined := "s"
   s_cJoined += "t"
   c := "a" + "b"
   Say(cRef + " " + a[1] + " " + s_cJoined + " " + c + "+" + " " + LEFT(cAll, 3) + "z" + "y")
   x := 5
   c := x + "n"
   Say("substituted literal: " + c)
   x := NIL
   c := x + "m"
   Say("substituted literal: " + c)
   c := "'ab' + 'cd' + 'ef'"
   Say("macro: " + &c + "!")
   c := LTRIM(STR(PROCLINE())) + "@"
   Say("line: " + c)
RETURN

// Statements that push a local, a static and a local in turn, which the
// interpreter pushes at once: keys cut from a static table of letter pairs
// by a start worked out from a local holding an integer, a double beyond
// 2^31, a local passed by reference (holding a number, then a text and a
// NIL, whose errors come with their arguments and a substituted value) and
// a static passed by reference; the same pushes in an array and a call;
// PROCLINE after them.
STATIC PROCEDURE Statics()
   LOCAL cKey := "", x, aStarts := {0, 7, 675, 1013904223, 4294967295, 2.5}
   LOCAL i, n := 3, a
   s_cPairs := ""
   FOR i := 0 TO 675
      s_cPairs += CHR(65 + INT(i / 26)) + CHR(65 + i % 26)
   NEXT
   FOR i := 1 TO LEN(aStarts)
      x := aStarts[i]
      cKey := ""
      cKey += SUBSTR(s_cPairs, x % 676 * 2 + 1, 2)
      cKey += SUBSTR(s_cPairs, INT(x / 676) % 676 * 2 + 1, 2)
      x := x * 69069 + 1
      cKey += SUBSTR(s_cPairs, INT(x / 456976) % 676 * 2 + 1, 2)
      Pairs(@cKey, @x)
      Say(STR(aStarts[i], 12, 1) + " " + cKey + " " + STR(x, 20, 1))
   NEXT
   cKey := "<"
   Pairs(@cKey, @n)
   x := "5"
   Pairs(@cKey, @x)
   x := NIL
   Pairs(@cKey, @x)
   Say("by reference: " + cKey)
   s_nStart := 9
   cKey := "("
   Pairs(@cKey, @s_nStart)
   Say("static by reference: " + cKey + " " + LTRIM(STR(s_nStart)))
   a := {cKey, s_cPairs, n}
   Say("array: " + a[1] + " " + LTRIM(STR(LEN(a[2]))) + " " + LTRIM(STR(a[3])))
   OUTSTD(cKey, s_nStart, n)
   OUTSTD(CHR(10))
   cKey := LTRIM(STR(PROCLINE())) + SUBSTR(s_cPairs, n, 2)
   Say("line: " + cKey)
RETURN

// Grows cKey, passed by reference, by a pair cut at a start worked out
// from nAt, passed by reference too.
STATIC PROCEDURE Pairs(cKey, nAt)
   cKey += SUBSTR(s_cPairs, nAt % 676 * 2 + 1, 2)
   cKey += SUBSTR(s_cPairs, nAt, 2)
RETURN

STATIC PROCEDURE Suffix(cTo)
   cTo += "q"
   cTo := cTo + "w"
RETURN

STATIC PROCEDURE Grow(cTo, cFrom, nStart)
   cTo += SUBSTR(cFrom, nStart, 3)
RETURN

STATIC PROCEDURE Store(cTo, n)
   cTo := STR(n, 5) + "ref"
RETURN

STATIC PROCEDURE Append(cTo, nStart)
   cTo += SUBSTR("0123456789", nStart, 4)
RETURN

STATIC FUNCTION Refuse(e)
   OUTSTD("error " + e:SubSystem + "/" + LTRIM(STR(e:SubCode)) + " " + e:Operation + " args " + ;
      IIF(e:Args == NIL, "none", LTRIM(STR(LEN(e:Args)))) + CHR(10))
   IF !e:CanSubstitute
      BREAK
   ENDIF
RETURN "!"

STATIC PROCEDURE Say(cWhat, x1)
   IF PCOUNT() == 1
      OUTSTD(cWhat)
   ELSE
      OUTSTD(cWhat, x1)
   ENDIF
   OUTSTD(CHR(10))
RETURN
