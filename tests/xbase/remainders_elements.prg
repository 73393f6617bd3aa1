// "%" and array elements by index from compiled code, where the interpreter
// computes them itself: remainders of whole numbers of every size (within
// 32 bits, within 2^53 and beyond), of fractions, of negative operands and
// their display under SET DECIMALS; elements read and written by whole and
// fractional indexes (a product such as 1.5 * 2 is a double); and the errors of a zero divisor and of indexes off
// the array, answered by an error block that reports them and substitutes
// a value.
EXTERNAL OUTSTD AS StdOutParams

PROCEDURE Main()
   LOCAL a := {10, 20, 30}, bad := {0, 4, -1, 0.5, 3.99, 4.5}, i, n, x
   LOCAL cases := {{17, 5}, {-7, 3}, {7, -3}, {-6, 3}, {7.5, 2}, {2147483647, 10}, ;
      {3000000000, 7}, {1099511627776, 7}, {100000000000000000, 3}, {5, 0.5}, {0, 5}}

   ERRORBLOCK({|e| Refuse(e)})

   FOR i := 1 TO LEN(cases)
      x := cases[i][1] % cases[i][2]
      Say(LTRIM(STR(cases[i][1], 20, 1)) + " % " + LTRIM(STR(cases[i][2], 20, 1)) + " = " + ;
         LTRIM(STR(x, 20, 1)))
   NEXT
   SET(3, 4)
   n := 7
   Say("decimals 4, 7 % 2:", n % 2)
   SET(3, 2)
   Say("decimals 2, 7 % 2:", n % 2)
   n := 0
   Say("5 % 0:", 5 % n)

   FOR i := 1 TO 3
      a[i] := a[i] + i
   NEXT
   Say("after writes:", a[1], a[2], a[3])
   n := 2.7
   a[n] := 99
   Say("a[2.7]:", a[n], a[2])
   n := 1.5 * 2
   a[n] := 77
   Say("a[1.5 * 2]:", a[n], a[3])
   FOR i := 1 TO LEN(bad)
      n := bad[i]
      BEGIN SEQUENCE
         Say("read a[" + LTRIM(STR(n, 10, 2)) + "]:", a[n])
      RECOVER
         Say("read a[" + LTRIM(STR(n, 10, 2)) + "] broke off")
      END SEQUENCE
      BEGIN SEQUENCE
         a[n] := 1
         Say("wrote a[" + LTRIM(STR(n, 10, 2)) + "]")
      RECOVER
         Say("write a[" + LTRIM(STR(n, 10, 2)) + "] broke off")
      END SEQUENCE
   NEXT
   Say("after bad writes:", LEN(a), a[1], a[3])
RETURN

STATIC FUNCTION Refuse(e)
   OUTSTD("error " + e:SubSystem + "/" + LTRIM(STR(e:SubCode)) + " " + e:Operation + " gen " + ;
      LTRIM(STR(e:GenCode)) + " args " + IIF(e:Args == NIL, "none", LTRIM(STR(LEN(e:Args)))) + CHR(10))
   IF !e:CanSubstitute
      BREAK
   ENDIF
RETURN -1

STATIC PROCEDURE Say(cWhat, x1, x2, x3)
   DO CASE
   CASE PCOUNT() == 1
      OUTSTD(cWhat)
   CASE PCOUNT() == 2
      OUTSTD(cWhat, x1)
   CASE PCOUNT() == 3
      OUTSTD(cWhat, x1, x2)
   OTHERWISE
      OUTSTD(cWhat, x1, x2, x3)
   ENDCASE
   OUTSTD(CHR(10))
RETURN
