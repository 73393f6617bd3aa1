// Message sends: a counter class built with the class functions, one method
// send and one instance-variable read per turn. The argument is the number
// of turns.
EXTERNAL OUTSTD AS StdOutParams

STATIC s_counter := 0

PROCEDURE Main(cSize)
   LOCAL n := VAL(cSize), i, o, s := 0
   o := TCounter():Init(7)
   FOR i := 1 TO n
      o:Add(i)
      s := (s + o:Total) % 1000003
   NEXT
   OUTSTD(LTRIM(STR(o:Total, 20, 0)) + " " + LTRIM(STR(s, 20, 0)) + CHR(10))
RETURN

FUNCTION TCounter()
   IF s_counter == 0
      s_counter := __CLASSDEF("TCounter", {|| NIL})
      __CLASSDAT(s_counter, 0, 0, {"Total", "Step"}, 0)
      __CLASSMET(s_counter, 0, 0, "Init", {|| NIL}, "TCOUNTER:INIT")
      __CLASSMET(s_counter, 0, 0, "Add", {|| NIL}, "TCOUNTER:ADD")
   ENDIF
RETURN __CLASSOBJ(s_counter)

METHOD TCounter:Init(nStep)
   ::Step := nStep
RETURN Self

METHOD TCounter:Add(x)
   ::Total := (::Total + x * ::Step) % 1000003
RETURN Self
