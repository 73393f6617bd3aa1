// Macro text compiled and run at run time: sums of ones of 3, 15, 63 and
// 255 tokens, taken in turn, so that the time shows how compiling grows
// with the length of the text. The argument is the number of texts run.
EXTERNAL OUTSTD AS StdOutParams

PROCEDURE Main(cSize)
   LOCAL n := VAL(cSize), i, k, t := "1", texts := {}, total := 0
   FOR k := 1 TO 127
      t += "+1"
      IF k == 1 .OR. k == 7 .OR. k == 31 .OR. k == 127
         AADD(texts, t)
      ENDIF
   NEXT
   FOR i := 1 TO n
      total := (total + &(texts[i % 4 + 1])) % 1000003
   NEXT
   OUTSTD(LTRIM(STR(total, 20, 0)) + CHR(10))
RETURN
