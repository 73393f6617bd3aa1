// Strings cut with SUBSTR and joined with + at every length up to 40
// (short texts are copied a word at a time, longer ones in one move), with
// positions and counts given as integers and as doubles, checked byte by
// byte; and STR of whole numbers held as integers against the same values
// held as doubles.
EXTERNAL OUTSTD AS StdOutParams

PROCEDURE Main()
   LOCAL cSrc := "", i, n, k, m, c, cJoin, nChecked := 0, nWrong := 0
   LOCAL aStarts := {1, 2, 5, 17}, aValues, aWidths, v, w, d

   FOR i := 1 TO 60
      cSrc += CHR(64 + i)
   NEXT
   FOR n := 0 TO 40
      FOR i := 1 TO LEN(aStarts)
         k := aStarts[i]
         c := SUBSTR(cSrc, k, n)
         nWrong += Wrong(c, k, n)
         c := SUBSTR(cSrc, k / 1, n / 1)
         nWrong += Wrong(c, k, n)
         nChecked += 2
      NEXT
      FOR m := 0 TO 20
         cJoin := SUBSTR(cSrc, 1, n) + SUBSTR(cSrc, n + 1, m)
         IF !(cJoin == SUBSTR(cSrc, 1, n + m)) .OR. Wrong(cJoin, 1, n + m) != 0
            nWrong++
         ENDIF
         nChecked++
      NEXT
   NEXT
   Say(LTRIM(STR(nChecked)) + " pieces, " + LTRIM(STR(nWrong)) + " wrong")
   Say(SUBSTR(cSrc, 2, 17) + "|" + SUBSTR(cSrc, 5, 8) + SUBSTR(cSrc, 40, 3) + "|" + SUBSTR(cSrc, -3.7, 2.9))

   aValues := {0, 7, -7, 12345, -12345, 2147483647, -2147483647}
   aWidths := {1, 3, 6, 11, 14}
   nChecked := nWrong := 0
   FOR i := 1 TO LEN(aValues)
      v := aValues[i]
      FOR k := 1 TO LEN(aWidths)
         w := aWidths[k]
         FOR d := 0 TO 2 STEP 2
            IF !(STR(v, w, d) == STR(v / 1, w, d))
               nWrong++
            ENDIF
            nChecked++
         NEXT
      NEXT
   NEXT
   Say(LTRIM(STR(nChecked)) + " numbers, " + LTRIM(STR(nWrong)) + " differ")
   Say("[" + STR(-7, 8, 2) + "][" + STR(12345, 3) + "][" + STR(0, 4) + "][" + STR(-2147483647, 11) + "]")
RETURN

// The bytes of c that are not those of cSrc from position k on, or a
// length other than n: 1 when any is, else 0.
STATIC FUNCTION Wrong(c, k, n)
   LOCAL j
   IF LEN(c) != n
      RETURN 1
   ENDIF
   FOR j := 1 TO n
      IF ASC(SUBSTR(c, j, 1)) != 63 + k + j
         RETURN 1
      ENDIF
   NEXT
RETURN 0

STATIC PROCEDURE Say(cText)
   OUTSTD(cText + CHR(10))
RETURN
