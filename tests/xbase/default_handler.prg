// The start-up module and the default error handler as every program gets
// them: GETLIST and the error block exist before the program's own INIT
// procedures run, a division by zero yields 0 and the program goes on, and
// an open or append that fails on a shared file sets NETERR and fails
// quietly. _EINSTVAR passes good values and raises an argument error, whose
// answer it assigns, for bad ones.
EXTERNAL OUTSTD AS StdOutParams

STATIC s_last := NIL

PROCEDURE Main()
   LOCAL x, o, e, bDefault
   MEMVAR GETLIST

   Say("getlist " + VALTYPE(GETLIST) + " " + LTRIM(STR(LEN(GETLIST))))
   x := 10 / 0
   Say("10/0 gives " + LTRIM(STR(x)) + ", then " + LTRIM(STR(x + 1)))
   x := 5 % 0
   Say("5%0 gives " + LTRIM(STR(x)))

   // Errors as the work-area layer raises them, given to the default block.
   bDefault := ERRORBLOCK()
   Say("open, sharing violation: " + Answer(EVAL(bDefault, Raised(21, 32, .T.))) + ", neterr " + Flag(NETERR()))
   NETERR(.F.)
   Say("append lock: " + Answer(EVAL(bDefault, Raised(40, 0, .T.))) + ", neterr " + Flag(NETERR()))
   NETERR(.F.)

   o := TThing():New()
   ERRORBLOCK({|oErr| Keep(oErr, "substitute")})
   Say("good value: " + _EINSTVAR(o, "ALIAS", "Clientes", "C", 6001))
   Say("bad type: " + _EINSTVAR(o, "ALIAS", 5, "C", 6001))
   e := s_last
   Say("  subsystem " + e:SubSystem + ", gencode " + LTRIM(STR(e:GenCode)) + ", subcode " + ;
       LTRIM(STR(e:SubCode)) + ", severity " + LTRIM(STR(e:Severity)))
   Say("  " + e:Description + ", args " + LTRIM(STR(LEN(e:Args))) + ": " + LTRIM(STR(e:Args[1])) + ;
       ", cansubstitute " + Flag(e:CanSubstitute) + ", canretry " + Flag(e:CanRetry) + ;
       ", candefault " + Flag(e:CanDefault))
   s_last := NIL
   ERRORBLOCK({|oErr| Keep(oErr, 0)})
   Say("in range: " + LTRIM(STR(_EINSTVAR(o, "WIDTH", 7, "N", 6002, 1, 10))))
   Say("on the bounds: " + LTRIM(STR(_EINSTVAR(o, "WIDTH", 1, "N", 6002, 1, 10))) + " " + ;
       LTRIM(STR(_EINSTVAR(o, "WIDTH", 10, "N", 6002, 1, 10))) + ", raised " + Flag(s_last != NIL))
   Say("below: " + LTRIM(STR(_EINSTVAR(o, "WIDTH", 0, "N", 6002, 1, 10))) + " from " + s_last:SubSystem)
   ERRORBLOCK({|oErr| Keep(oErr, 3)})
   Say("above, only a minimum: " + LTRIM(STR(_EINSTVAR(o, "WIDTH", 99, "N", 6002, 1))) + ;
       ", only a maximum: " + LTRIM(STR(_EINSTVAR(o, "WIDTH", 99, "N", 6002, NIL, 10))))
   Say("either type: " + VALTYPE(_EINSTVAR(o, "CARGO", {|| NIL}, "BU", 6003)) + ;
       VALTYPE(_EINSTVAR(o, "CARGO", NIL, "BU", 6003)))
   ERRORBLOCK(bDefault)
RETURN

INIT PROCEDURE EarlyDivide()
   OUTSTD("init: 7/0 gives " + LTRIM(STR(7 / 0)) + CHR(10))
RETURN

// An error object shaped like the work area's open and append errors.
STATIC FUNCTION Raised(nGenCode, nOsCode, lCanDefault)
   LOCAL e := ERRORNEW()
   e:Severity := 2
   e:GenCode := nGenCode
   e:OsCode := nOsCode
   e:SubSystem := "DBFNTX"
   e:SubCode := 1001
   e:FileName := "clientes.dbf"
   e:CanDefault := lCanDefault
RETURN e

FUNCTION TThing()
   STATIC s_class := 0
   IF s_class == 0
      s_class := __CLASSDEF("TThing", {|| NIL})
      __CLASSMET(s_class, 1, 0, "New", {|| NIL}, "TTHING:NEW")
   ENDIF
RETURN __CLASSOBJ(s_class)

METHOD TThing:New()
RETURN Self

STATIC FUNCTION Keep(o, xAnswer)
   s_last := o
RETURN xAnswer

STATIC FUNCTION Answer(x)
RETURN VALTYPE(x) + IIF(VALTYPE(x) == "L", Flag(x), "")

STATIC FUNCTION Flag(l)
RETURN IIF(l, "T", "F")

STATIC PROCEDURE Say(cText)
   OUTSTD(cText + CHR(10))
RETURN
