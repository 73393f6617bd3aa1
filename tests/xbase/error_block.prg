// The error block: substituted values, retries with their count, BREAK to
// RECOVER, the ERROR object's messages and setters, NETERR, the OS error
// code, and the end of a program whose error finds no block.
EXTERNAL OUTSTD AS StdOutParams
EXTERNAL OSERROR AS OsErrorCode

STATIC s_last := NIL
STATIC s_calls := 0

PROCEDURE Main()
   LOCAL x, e, n := 1, a := {}, b := {|| NIL}
   MEMVAR LATEVAR

   ERRORBLOCK({|o| Keep(o, 0)})
   x := 1 / 0
   Say("1/0 gives " + LTRIM(STR(x)))
   Say("gencode " + LTRIM(STR(s_last:GenCode)) + " subcode " + LTRIM(STR(s_last:SubCode)))
   Say("subsystem " + s_last:SubSystem + " operation " + s_last:Operation)
   Say("args " + LTRIM(STR(LEN(s_last:Args))) + ": " + LTRIM(STR(s_last:Args[1])) + " " + LTRIM(STR(s_last:Args[2])))
   Say("canretry " + Flag(s_last:CanRetry) + " cansubstitute " + Flag(s_last:CanSubstitute))

   // The first answer retries without defining the variable, the second defines it.
   ERRORBLOCK({|o| DefineOnSecondTry(o)})
   x := LATEVAR
   Say("retried read gives " + x + " after " + LTRIM(STR(s_last:Tries)) + " tries")

   ERRORBLOCK({|o| Bail(o)})
   BEGIN SEQUENCE
      x := "a" + 1
      Say("not reached")
   RECOVER USING e
      Say("recovered: " + e:Description + " " + e:Operation + " " + LTRIM(STR(e:SubCode)))
   END SEQUENCE

   e := ERRORNEW()
   Say(e:ClassName + " canretry " + Flag(e:CanRetry) + " description [" + e:Description + "]")
   e:CanRetry := .T.
   Say("canretry is .T.: " + Flag(e:CanRetry == .T.))
   e:GenCode := 21
   Say("gencode 21: " + e:Description)
   e:Operation := 5
   e:FileName := "DATOS.DBF"
   Say("operation [" + e:Operation + "] filename " + e:FileName)
   e:Cargo := {1, 2, 3}
   Say("cargo " + LTRIM(STR(LEN(e:Cargo))))

   ERRORBLOCK({|o| Keep(o, 99)})
   x := (e:SubCode := -1)
   Say("bad subcode answers " + LTRIM(STR(x)) + " from " + s_last:SubSystem + " " + s_last:Operation + " " + s_last:Description)
   Say("subcode stays " + LTRIM(STR(e:SubCode)))
   x := (e:Tries := 70000)
   Say("tries beyond 16 bits answers " + LTRIM(STR(x)) + ", tries stays " + LTRIM(STR(e:Tries)))
   x := (e:Severity := 2.5)
   Say("a fraction answers " + LTRIM(STR(x)) + ", severity stays " + LTRIM(STR(e:Severity)))
   e:Severity := 2.0
   Say("a whole double is stored: " + LTRIM(STR(e:Severity)))
   x := (e:Unknown := 3)
   Say("assignment to unknown: " + s_last:Description + " " + s_last:Operation + " " + LTRIM(STR(s_last:SubCode)))
   x := e:Unknown()
   Say("unknown message: gencode " + LTRIM(STR(s_last:GenCode)) + " " + s_last:Operation + " " + LTRIM(STR(s_last:SubCode)))
   Say(n:ClassName + " " + a:ClassName + " " + b:ClassName)

   Say("neterr " + Flag(NETERR()) + Flag(NETERR(.T.)) + Flag(NETERR()) + Flag(NETERR(.F.)) + Flag(NETERR()))
   Say("os code " + LTRIM(STR(OSERROR())) + " " + LTRIM(STR(OSERROR(32))) + " " + LTRIM(STR(OSERROR())))

   ERRORBLOCK(NIL)
   Say("no handler now")
   x := 1 / 0
   Say("not reached")
RETURN

STATIC FUNCTION Keep(o, xValue)
   s_last := o
RETURN xValue

STATIC FUNCTION DefineOnSecondTry(o)
   MEMVAR LATEVAR
   s_last := o
   s_calls++
   IF s_calls == 2
      PUBLIC LATEVAR
      LATEVAR := "ok"
   ENDIF
RETURN .T.

STATIC FUNCTION Bail(o)
   BREAK o
RETURN NIL

STATIC FUNCTION Flag(l)
RETURN IIF(l, "T", "F")

STATIC PROCEDURE Say(cText)
   OUTSTD(cText + CHR(10))
RETURN
