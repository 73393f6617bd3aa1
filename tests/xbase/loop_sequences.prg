// Numbers and loops as compiled code runs them, where the interpreter
// answers the common cases itself: + - * / % of integers and doubles in
// every pairing (widths and decimals shown by STR), integer sums at the
// edge of 32 bits, comparisons with mixed operands; loop tests of locals,
// of literals and of a variable STEP in both directions, counters passed by
// reference and doubles as counters, ++ at the integer limit; logicals
// written into elements by whole, fractional and bad indexes. The errors
// (a string in a loop test, a zero divisor, an index off the array) are
// answered by an error block that reports the operation, its arguments
// and the line, and substitutes a value. AADD grows an array.
EXTERNAL OUTSTD AS StdOutParams

PROCEDURE Main()
   LOCAL nums := {7, -7, 2.5, 0.125, 2147483647, 1000003}, i, j, a, b, n, s, x, flags

   ERRORBLOCK({|e| Report(e)})

   FOR i := 1 TO LEN(nums)
      FOR j := 1 TO LEN(nums)
         a := nums[i]
         b := nums[j]
         Say(STR(a) + " " + STR(b) + ":" + STR(a + b) + STR(a - b) + STR(a * b) + STR(a / b) + ;
            STR(a % b) + " " + Flags(a < b, a <= b, a > b, a >= b, a == b, a = b, a != b))
      NEXT
   NEXT
   a := 2147483646
   b := 1
   Say("edge:" + STR(a + b) + STR(a + b + b) + STR(-a - b) + STR(-a - b - b) + STR(-a - b - b - b))
   a := -2147483647
   a := a - 1
   b := -1
   Say("int32 min % -1:" + STR(a % b) + " " + STR(-7 % b) + " 0 % -3:" + STR(0 % -3) + STR(-0 % 3))

   // Loop tests: a local limit, a literal one, a double counter, a
   // variable step both ways, a limit passed by reference.
   s := 0
   n := 5
   FOR i := 1 TO n
      s += i
   NEXT
   Say("to n:" + STR(s) + STR(i))
   s := 0
   FOR i := 10 TO 1 STEP -3
      s := s * 10 + i
   NEXT
   Say("step -3:" + STR(s) + STR(i))
   s := 0
   FOR x := 0.5 TO 3
      s += x
   NEXT
   Say("double counter:" + STR(s) + STR(x))
   FOR n := -2 TO 2
      s := 0
      FOR i := 1 TO 7 STEP n
         s++
         IF s > 3
            EXIT
         ENDIF
      NEXT
      Say("step" + STR(n) + ":" + STR(s) + STR(i))
   NEXT
   n := 4
   Say("by reference:" + STR(Count(@n)) + STR(n))
   Bump(@n)
   Say("bumped by reference:" + STR(n))
   i := 2147483646
   i++
   Say("++ to the limit:" + STR(i))
   i++
   Say("++ past it:" + STR(i))
   i := -2147483647
   i--
   i--
   Say("-- past it:" + STR(i))
   j := 0
   DO WHILE j < 3.5
      j++
   ENDDO
   Say("while:" + STR(j))

   // A loop test whose limit is not a number raises the comparison's error
   // with both operands, on the line of the FOR; the substituted .F. ends
   // the loop.
   s := 0
   n := "x"
   FOR i := 1 TO n
      s++
   NEXT
   Say("string limit:" + STR(s) + STR(i))
   n := 0
   Say("zero divisor:" + STR(5 % n) + STR(5 / n))
   // Remainders by literals: a small integer, a large one, a fraction, 0.
   x := 123456789
   Say("literal divisors:" + STR(x % 7) + STR(x % 1000003) + STR(-x % 1000003) + STR(x % 2.5) + ;
      STR(7.5 % 100000) + STR(x * 1.0 % 100000))
   Say("by 0.0:" + STR(x % 0.0) + " of a string:" + STR("abc" % 1000003))

   // Literals taken by the operator after them: PUSHWORD, PUSHONE and
   // PUSHDBL with each operator on integers, doubles and their widths, an
   // answer stored into a local, into a local passed by reference and into
   // an element, sums that pass 32 bits, and the operator's errors with
   // both operands (the substituted -1 goes on into what follows).
   FOR i := 1 TO 4
      x := {7, -2147483647, 12.75, 2147483646}[i]
      a := x * 3
      b := x % 676
      s := x + 1
      n := x - 1
      Say("literals" + STR(i) + ":" + STR(a) + STR(b) + STR(s) + STR(n) + STR(x / 8) + STR(x + 65535) + ;
         STR(x - 2) + STR(x * 1.25) + STR(x % 2.5) + STR(x + 0.125) + STR(x - 100000) + STR(x / 0.5))
      Say("  taken on:" + STR(x * 3 + 1) + STR(x % 676 * 2 + 1) + STR(INT(x / 676) % 676) + STR(s + x * 3 - (x % 7)))
   NEXT
   LiteralTable()
   x := 4294967295
   Say("beyond 32 bits:" + STR(x % 676 * 2 + 1) + STR(INT(x / 456976) % 676) + STR((x * 69069 + 1) % 4294967296))
   n := 5
   Scale(@n)
   Say("into a reference:" + STR(n))
   a := {1, 2}
   a[2] := n * 3
   Say("into an element:" + STR(a[2]))
   x := "abc"
   a := x * 3
   b := x % 676
   s := x + 1
   n := x - 1
   Say("strings:" + STR(a) + STR(b) + STR(s) + STR(n) + STR(x / 1.5) + STR(x * 1.5) + x + "1")
   x := 0
   Say("by 0:" + STR(7 / x) + STR(x / 0) + STR(x % 0) + STR(x / 0.0))
   s := "t"
   x := 2
   Say("chain broken:" + STR(s + x * 3) + STR(x * 3 - s))

   // Logicals into elements.
   flags := {}
   FOR i := 1 TO 10
      AADD(flags, .T.)
   NEXT
   FOR i := 2 TO 3
      FOR j := i * i TO LEN(flags) STEP i
         flags[j] := .F.
      NEXT
   NEXT
   x := 1.5
   flags[x] := .F.
   Say("sieve: " + Marks(flags))
   Mark(@flags, 10)
   Say("by reference: " + Marks(flags))
   a := "not an array"
   FOR i := 1 TO 5
      j := {11, 0.5, 4294967297, 10.9, 1}[i]
      BEGIN SEQUENCE
         IF i == 5
            a[j] := .T.
         ELSE
            flags[j] := .F.
         ENDIF
      RECOVER
         Say("write" + STR(j, 12, 1) + " broke off")
      END SEQUENCE
   NEXT
   Say("after bad indexes: " + Marks(flags) + STR(LEN(flags)))

   // The step after a logical's store: a fractional step, a counter and
   // a step passed by reference, a sum past 32 bits, a limit and a step
   // that stop being numbers (their errors on the line of the FOR).
   flags := {.F., .F., .F., .F., .F., .F., .F., .F., .F., .F., .F., .F.}
   FOR x := 1 TO 12 STEP 2.5
      flags[x] := .T.
   NEXT
   Say("step 2.5:" + STR(x) + " " + Marks(flags))
   n := 3
   Steps(@flags, @j, @n)
   Say("steps by reference: " + Marks(flags) + STR(j) + STR(n))
   FOR j := 1 TO 2147483647 STEP 2147483647
      flags[j] := .F.
   NEXT
   Say("step past 32 bits:" + STR(j))
   n := 12
   s := 4
   FOR j := 2 TO n STEP s
      n := IIF(j > 5, "x", n)
      flags[j] := .T.
   NEXT
   Say("limit a string:" + STR(j))
   FOR j := 1 TO 12 STEP s
      s := IIF(j > 4, "x", s)
      flags[j] := .F.
   NEXT
   Say("step a string:" + STR(j) + " " + Marks(flags))

   // AADD into a vector with room and into a full one, and its answer.
   a := {1, 2}
   FOR i := 1 TO 9
      x := AADD(a, i * 10)
   NEXT
   Say("aadd:" + STR(LEN(a)) + STR(a[1]) + STR(a[3]) + STR(a[10]) + STR(a[11]) + STR(x))
   BEGIN SEQUENCE
      AADD(x, 1)
   RECOVER
      Say("aadd to a number broke off")
   END SEQUENCE

   // The step of a FOR without STEP, stepped on the local: up to the
   // integer limit and past it, a counter made a double or a string in
   // the body, a counter passed by reference; PROCLINE read in the body,
   // after the loop and in functions entered with as many arguments as
   // they declare, which return at once.
   n := 1
   FOR i := 1 TO 30
      n += n
   NEXT
   n += n - 3
   s := 0
   FOR i := n TO n + 2
      s++
   NEXT
   Say("for to the limit:" + STR(n) + STR(s) + STR(i))
   s := ""
   FOR i := 1 TO 5
      s += LTRIM(STR(PROCLINE(0)))
      IF i == 2
         i := 2.5
      ENDIF
   NEXT
   Say("counter a double: " + s + STR(i) + STR(PROCLINE(0)))
   n := 0
   FOR i := 1 TO 3
      n++
      IF n == 2
         i := "x"
      ENDIF
   NEXT
   Say("counter a string:" + STR(n) + STR(i))
   j := 0
   Say("counter by reference:" + STR(Counter(@j, 4)) + STR(j) + " line" + STR(Lined(1)))

   // An element tested by IF or DO WHILE: logicals by whole and double
   // indexes, under .NOT., and elements that are no logicals (the
   // conditional's error, on the line of the IF).
   flags := {.T., .F., .T., NIL, 1, "x"}
   s := ""
   FOR i := 1 TO 6
      x := i + 0.75
      BEGIN SEQUENCE
         IF flags[x]
            s += "T"
         ELSE
            s += "F"
         ENDIF
         IF !flags[i]
            s += "n"
         ENDIF
      RECOVER
         s += "?"
      END SEQUENCE
   NEXT
   Say("tested elements: " + s)
   i := 1
   DO WHILE flags[i]
      i++
   ENDDO
   Say("while an element:" + STR(i))

   // Loop tests by every comparison, of integers and doubles.
   s := ""
   FOR x := 1 TO 2
      n := IIF(x == 1, 3, 3.5)
      i := 0
      DO WHILE i < n
         i++
      ENDDO
      s += STR(i, 4)
      DO WHILE i > 0
         i -= 1.5
      ENDDO
      s += STR(i, 5, 1)
      DO WHILE i <= n
         i += 2
      ENDDO
      s += STR(i, 5, 1)
      DO WHILE i >= n
         i--
      ENDDO
      s += STR(i, 5, 1)
      i := 1
      DO WHILE i == 1
         i := n
      ENDDO
      s += STR(i, 5, 1)
      DO WHILE i != 7
         i++
         i := IIF(i > 7, 7, i)
      ENDDO
      s += STR(i, 5, 1)
   NEXT
   Say("loop tests:" + s)

   // Literals taken by the comparison after them (PUSHZERO, PUSHONE and
   // PUSHWORD before every comparison): integers and doubles on either
   // side of each literal, the answer kept and taken by IF, a local passed
   // by reference, and values that are no numbers (the comparison's error
   // with both operands, on its own line; the substitute goes on).
   a := {-3, 0, 0.5, 1, 1.5, 2, 2.0000001, 65534.75, 65535, 65535.5, 70000}
   FOR i := 1 TO LEN(a)
      x := a[i]
      Say("compared" + STR(x, 14, 7) + ": " + LiteralCompares(x, .T.) + " " + Taken(x))
   NEXT
   n := 1.5
   Say("compared by reference: " + LiteralCompares(@n, .T.) + " " + Taken(@n) + STR(n))
   FOR i := 1 TO 3
      x := {"x", NIL, .T.}[i]
      BEGIN SEQUENCE
         Say("compared " + ValType(x) + ": " + LiteralCompares(x, .F.))
         Say("  taken: " + Taken(x))
      RECOVER
         Say("  broke off")
      END SEQUENCE
   NEXT

   // Loop tests against literals (PUSHWORD, PUSHONE, PUSHZERO and a
   // negative one) by every comparison: integer and double counters, a
   // counter passed by reference, and one that is no number (the
   // comparison's error, on the line of the DO WHILE; the substituted .F.
   // ends the loop). A comparison's answer kept as a logical, and one taken
   // by a JUMP to the test of a FOR with a variable STEP, go on as before.
   FOR i := 1 TO 3
      x := {0, 0.25, -7}[i]
      Say("literal loops" + STR(x, 6, 2) + ":" + LiteralLoops(x))
   NEXT
   n := 2
   Say("literal loops by reference:" + LiteralLoops(@n) + STR(n, 6, 2))
   Say("literal loops of a string:" + LiteralLoops("x"))
   a := ""
   FOR i := 3 TO 6
      x := i < 4
      a += IIF(x, "T", "F") + IIF(i >= 5, "t", "f")
   NEXT
   FOR n := 1 TO -1 STEP -2
      FOR i := 0 TO 1 STEP n
         a += STR(i, 2)
      NEXT
   NEXT
   Say("kept and stepped: " + a)
   // A FOR's limit that becomes a double and then a string in the body
   // (the comparison's error on the line of the FOR ends the loop), and a
   // literal limit at the top of a word.
   n := 3
   a := ""
   FOR i := 1 TO n
      a += STR(i, 2)
      n := IIF(i == 1, 4.0, IIF(i == 4, "x", n))
   NEXT
   s := 0
   FOR j := 9995 TO 9999
      s += j - 9994
   NEXT
   Say("limit changed:" + a + STR(i) + STR(s) + STR(j) + " line" + STR(PROCLINE(0)))
RETURN

STATIC FUNCTION LiteralCompares(x, lAll)
   LOCAL s := Shown(x < 0, x <= 0, x > 0, x >= 0, x == 0, x = 0, x != 0)
   IF lAll
      s += " " + Shown(x < 1, x <= 1, x > 1, x >= 1, x == 1, x = 1, x <> 1)
      s += " " + Shown(x < 2, x <= 2, x > 2, x >= 2, x == 2, x = 2, x # 2)
      s += " " + Shown(x < 65535, x <= 65535, x > 65535, x >= 65535, x == 65535, x = 65535, x != 65535)
   ENDIF
RETURN s

STATIC FUNCTION Taken(x)
   LOCAL s := ""
   IF x < 2
      s += "<2"
   ENDIF
   IF x > 1
      s += ">1"
   ENDIF
   IF x = 0
      s += "=0"
   ENDIF
   IF x == 65535
      s += "==65535"
   ENDIF
   IF x <= 1
      s += "<=1"
   ENDIF
   IF x >= 0
      s += ">=0"
   ENDIF
   IF x != 2
      s += "!=2"
   ENDIF
RETURN s + STR(PROCLINE(0))

STATIC FUNCTION Shown(l1, l2, l3, l4, l5, l6, l7)
   LOCAL i, a := {l1, l2, l3, l4, l5, l6, l7}, s := ""
   FOR i := 1 TO 7
      s += IIF(ValType(a[i]) == "L", IIF(a[i], "T", "F"), "?")
   NEXT
RETURN s

STATIC FUNCTION Counter(nAt, nTo)
   LOCAL n := 0
   FOR nAt := 1 TO nTo
      n++
   NEXT
RETURN n * 10 + PROCLINE(0)

STATIC FUNCTION Lined(x)
RETURN PROCLINE(0) + x

STATIC FUNCTION Count(nLimit)
   LOCAL i, s := 0
   FOR i := 1 TO nLimit
      s++
      nLimit--
   NEXT
RETURN s

STATIC PROCEDURE Bump(nCount)
   nCount++
   nCount++
   nCount--
RETURN

STATIC PROCEDURE Steps(aFlags, nAt, nStep)
   FOR nAt := 1 TO LEN(aFlags) STEP nStep
      aFlags[nAt] := .F.
   NEXT
RETURN

// Each operator with each kind of literal taken at once (PUSHONE, PUSHWORD,
// PUSHDBL: whole, with decimals, negative, beyond 32 and 53 bits), against
// the same operator with the literal's value in a local, which the
// operator's own path answers: the texts by STR must be the same, widths
// and decimals included, over integers, doubles with decimals, negative
// zero and numbers beyond 32 and 53 bits, under two decimals settings. The
// errors of a zero divisor show their arguments, and the substituted value
// goes on into what follows; a local passed by reference takes the answer.
STATIC PROCEDURE LiteralTable()
   LOCAL vals := {0, 7, -7, 676, -1353, 2147483647, -2147483647 - 1, 12.75, -12.75, 0 * -1.0, ;
      4294967295, 4294967296, -4294967297, 68719476736, 9007199254740991, 9007199254740992 * 3, ;
      123456789.5, 1.5 * 10 ^ 300}
   LOCAL k := {1, 2, 4, 676, 65535, 69069, 2.5, 4294967296, 0.125, 3.0, -676.0, 100000000000000000000, 65536}
   LOCAL i, x, fast, slow, d, old, v
   FOR d := 1 TO 2
      IF d == 2
         SET(3, 4)
      ENDIF
      FOR i := 1 TO LEN(vals)
         x := vals[i]
         fast := STR(x + 1) + STR(x - 1) + STR(x * 2) + STR(x % 676) + STR(x + 65535) + STR(x - 2) + ;
            STR(x / 676) + STR(INT(x / 676)) + STR(x % 65535) + STR(x % 4) + STR(x % 2) + STR(x * 69069) + ;
            STR(x % 4294967296) + STR(x % 2.5) + STR(x + 0.125) + STR(x - 69069) + STR(x / 0.125) + ;
            STR(x % 3.0) + STR(x % -676.0) + STR(x % 100000000000000000000) + STR(x * 2.5) + STR(x % 65536) + ;
            STR(INT(x / 4294967296) % 676 * 2 + 1) + STR((x * 69069 + 1) % 4294967296)
         slow := STR(x + k[1]) + STR(x - k[1]) + STR(x * k[2]) + STR(x % k[4]) + STR(x + k[5]) + ;
            STR(x - k[2]) + STR(x / k[4]) + STR(INT(x / k[4])) + STR(x % k[5]) + STR(x % k[3]) + ;
            STR(x % k[2]) + STR(x * k[6]) + STR(x % k[8]) + STR(x % k[7]) + STR(x + k[9]) + ;
            STR(x - k[6]) + STR(x / k[9]) + STR(x % k[10]) + STR(x % k[11]) + STR(x % k[12]) + ;
            STR(x * k[7]) + STR(x % k[13]) + STR(INT(x / k[8]) % k[4] * k[2] + k[1]) + ;
            STR((x * k[6] + k[1]) % k[8])
         // Beyond 2^64 a remainder is the C library's, whose digits differ
         // between platforms: there only the agreement is shown.
         Say(STR(d, 1) + " " + STR(x) + IIF(fast == slow, " same", " DIFFERENT") + ":" + ;
            IIF(ABS(x) < 10 ^ 20, fast, " beyond 2^64"))
      NEXT
   NEXT
   SET(3, 2)
   old := ERRORBLOCK({|e| ShowArgs(e)})
   x := 12.75
   Say("zero divisors:" + STR(x % 0) + STR(x / 0) + STR(x % 0.0) + STR(x / 0.0) + STR(x % 0 * 2 + 1))
   x := 4294967297
   Say("  beyond 32 bits:" + STR(x % 0) + STR(-x / 0.0 - 1))
   ERRORBLOCK(old)
   v := 4294967295
   ByReference(@v)
   Say("by reference:" + STR(v))
   AfterLiterals()
RETURN

STATIC PROCEDURE ByReference(nValue)
   nValue := nValue * 69069
   nValue := nValue + 1
   nValue := nValue % 4294967296
   nValue := nValue % 676
RETURN

STATIC FUNCTION ShowArgs(e)
   LOCAL i, args := ""
   FOR i := 1 TO LEN(e:Args)
      args += " " + STR(e:Args[i])
   NEXT
   Say("error " + e:Operation + args + " line " + LTRIM(STR(PROCLINE(2))))
RETURN -1

STATIC PROCEDURE Scale(nValue)
   nValue := nValue * 7
   nValue := nValue + 1
   nValue := nValue % 100000.5
RETURN

STATIC PROCEDURE Mark(aFlags, nAt)
   aFlags[nAt] := .T.
   nAt++
RETURN

STATIC FUNCTION Marks(aFlags)
   LOCAL i, text := ""
   FOR i := 1 TO LEN(aFlags)
      text += IIF(aFlags[i], "T", "F")
   NEXT
RETURN text

STATIC FUNCTION Flags(l1, l2, l3, l4, l5, l6, l7)
RETURN IIF(l1, "T", "F") + IIF(l2, "T", "F") + IIF(l3, "T", "F") + IIF(l4, "T", "F") + ;
   IIF(l5, "T", "F") + IIF(l6, "T", "F") + IIF(l7, "T", "F")

STATIC FUNCTION Report(e)
   LOCAL i, args := ""
   IF e:Args != NIL
      FOR i := 1 TO LEN(e:Args)
         args += " " + ValType(e:Args[i])
      NEXT
   ENDIF
   Say("error " + e:SubSystem + "/" + LTRIM(STR(e:SubCode)) + " " + e:Operation + args + " line " + ;
      LTRIM(STR(PROCLINE(2))))
   IF !e:CanSubstitute
      BREAK
   ENDIF
RETURN IIF(e:Operation == "<=" .OR. e:Operation == ">=", .F., -1)

STATIC PROCEDURE Say(cText)
   OUTSTD(cText + CHR(10))
RETURN

// Each FOR's test against a literal, from x: the counter after each loop
// and the turns in all; x may be passed by reference.
STATIC FUNCTION LiteralLoops(x)
   LOCAL s := "", n := 0
   FOR x := x TO 4
      n++
   NEXT
   s += Shown1(x)
   FOR x := x TO 1 STEP -1.5
      n++
   NEXT
   s += Shown1(x)
   FOR x := x TO 0 STEP -1
      n++
   NEXT
   s += Shown1(x)
   FOR x := x TO -3 STEP -0.5
      n++
   NEXT
   s += Shown1(x)
   FOR x := x TO 1
      n++
   NEXT
RETURN s + Shown1(x) + STR(n, 3)

STATIC FUNCTION Shown1(x)
RETURN IIF(ValType(x) == "N", STR(x, 6, 2), " " + x)

// The opcode after a literal operator that takes its answer at once: a
// store into a local, plain and passed by reference, after each operator
// and after INT of a quotient, and a + or - of the value below, against the
// same statements with the literal's value in a local. The + or - of a
// string or NIL below reports its operands and line (Report), and the
// substituted value goes on.
STATIC PROCEDURE AfterLiterals()
   LOCAL vals := {7, -7, 12.75, -0.5, 4294967295, "t", NIL}, k := {8, 3, 676, 0.5, 1}
   LOCAL i, x, v, fast, slow
   FOR i := 1 TO LEN(vals)
      x := vals[i]
      v := IIF(VALTYPE(x) == "N", x, 5)
      fast := AfterLiteralsFast(v, @v, x)
      v := IIF(VALTYPE(x) == "N", x, 5)
      slow := AfterLiteralsSlow(v, @v, x, k)
      Say("after literals " + IIF(VALTYPE(x) == "N", STR(x), VALTYPE(x)) + IIF(fast == slow, " same", " DIFFERENT") + ;
         ":" + fast)
   NEXT
   KeptHeaders()
RETURN

STATIC FUNCTION AfterLiteralsFast(n, nRef, x)
   LOCAL a, b, c, d, e
   a := n / 8
   b := INT(n / 8)
   c := n * 3
   nRef := nRef % 676
   d := x - n * 3
   e := x + n % 676 - n / 0.5 + 1 - n * 3
RETURN STR(a) + STR(b) + STR(c) + STR(nRef) + STR(d) + STR(e)

STATIC FUNCTION AfterLiteralsSlow(n, nRef, x, k)
   LOCAL a, b, c, d, e
   a := n / k[1]
   b := INT(n / k[1])
   c := n * k[2]
   nRef := nRef % k[3]
   d := x - n * k[2]
   e := x + n % k[3] - n / k[4] + k[5] - n * k[2]
RETURN STR(a) + STR(b) + STR(c) + STR(nRef) + STR(d) + STR(e)

// Doubles of width 0 (a quotient, a remainder) under 0, 2, 9 and 12
// decimals, whose header a sum, difference or product by a literal keeps
// unless they have more than 9 decimals, or the literal more decimals than
// they: each against the same operator with the literal in a local.
STATIC PROCEDURE KeptHeaders()
   LOCAL k := {2, 1, 65535, 2.5, 0.125, 1.5, 69069, 0.0000000001}
   LOCAL places := {0, 2, 9, 12}, vals := {7, -7, 1000003, 0.5}
   LOCAL d, i, y, fast, slow
   FOR d := 1 TO LEN(places)
      SET(3, places[d])
      FOR i := 1 TO LEN(vals)
         y := IIF(i % 2 == 0, vals[i] % 5, vals[i] / 3)
         fast := STR(y * 2) + STR(y + 1) + STR(y - 65535) + STR(y * 2.5) + STR(y + 0.125) + STR(y - 1.5) + ;
            STR(y * 69069) + STR(y + 0.0000000001) + STR(y * 2 + 1 - 1.5)
         slow := STR(y * k[1]) + STR(y + k[2]) + STR(y - k[3]) + STR(y * k[4]) + STR(y + k[5]) + ;
            STR(y - k[6]) + STR(y * k[7]) + STR(y + k[8]) + STR(y * k[1] + k[2] - k[6])
         Say("kept " + STR(places[d], 2) + STR(i, 2) + IIF(fast == slow, " same", " DIFFERENT") + ":" + fast)
      NEXT
   NEXT
   SET(3, 2)
RETURN
