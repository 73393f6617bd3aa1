// SET as a program sees it: old values answered, numbers out of range
// raising BASE/2020 and keeping the setting, texts kept as given, the
// delimiter pair, ignored numbers; PROCNAME and PROCLINE up the call stack.
EXTERNAL OUTSTD AS StdOutParams

STATIC s_last := NIL
STATIC s_probe := 0
STATIC s_subprobe := 0

PROCEDURE Main()
   LOCAL x

   ERRORBLOCK({|e| Keep(e)})
   x := SET(3, 65536)
   Say("decimals answered " + LTRIM(STR(x)) + ", kept " + LTRIM(STR(SET(3))))
   Say("raised " + s_last:SubSystem + " " + LTRIM(STR(s_last:GenCode)) + " " + LTRIM(STR(s_last:SubCode)))
   s_last := NIL
   x := SET(3, -1)
   Say("decimals -1 stores " + LTRIM(STR(SET(3, 2))) + Flag(s_last == NIL))

   Say("format " + SET(4, "dd/mm/yyyy") + " then " + SET(4))
   Say("not a string: " + SET(4, 5))
   x := SET(4, "mm/dd/yy")
   Say("epoch " + LTRIM(STR(SET(5, 1950))) + " then " + LTRIM(STR(SET(5, 1900))))
   x := SET(8, "on")
   Say("exclusive on: " + Flag(SET(8)))
   x := SET(8, "O")
   Say("exclusive O: " + Flag(SET(8)))
   x := SET(8, .T.)
   Say("path " + "[" + SET(6, "a;b c") + "] then [" + SET(6, "") + "]")
   Say("delimiters " + SET(34, "[") + " " + SET(34, "[]") + " " + SET(34) + " " + SET(34, "::"))
   Say("ignored " + Flag(SET(40, .T.) == NIL) + Flag(SET(47) == NIL) + Flag(SET(0) == NIL))
   Say("exact through 257: " + Flag(SET(257)))

   Outer()
   x := {|| PROCNAME()}
   Say("block " + EVAL(x))
   Say("main " + PROCNAME() + " " + LTRIM(STR(PROCLINE())))
   Say("methods " + TProbe():Where() + " " + TSubProbe():Where())
RETURN

STATIC PROCEDURE Outer()
   Inner()
RETURN

STATIC PROCEDURE Inner()
   Say(PROCNAME() + " " + PROCNAME(1) + " " + PROCNAME(2) + " [" + PROCNAME(3) + "]")
   Say(LTRIM(STR(PROCLINE())) + " " + LTRIM(STR(PROCLINE(1))) + " " + LTRIM(STR(PROCLINE(2))) + " " + LTRIM(STR(PROCLINE(3))))
RETURN

FUNCTION TProbe()
   IF s_probe == 0
      s_probe := __CLASSDEF("TProbe", {|| NIL})
      __CLASSMET(s_probe, 1, 0, "Where", {|| NIL}, "TPROBE:WHERE")
   ENDIF
RETURN __CLASSOBJ(s_probe)

METHOD TProbe:Where()
RETURN PROCNAME() + "<" + PROCNAME(1)

FUNCTION TSubProbe()
   IF s_subprobe == 0
      s_subprobe := __CLASSDEF("TSubProbe", {|| NIL}, TProbe())
   ENDIF
RETURN __CLASSOBJ(s_subprobe)

STATIC FUNCTION Keep(e)
   s_last := e
RETURN .F.

STATIC FUNCTION Flag(l)
RETURN IIF(l, "T", "F")

STATIC PROCEDURE Say(cText)
   OUTSTD(cText + CHR(10))
RETURN
