// A module's static functions are private to it, and a message of the same
// name sent from that module still reaches the object's method or variable.
EXTERNAL OUTSTD AS StdOutParams

PROCEDURE Main()
   LOCAL o := TTally():New()
   o:Add(2)
   o:Add(3)
   OUTSTD("total " + LTrim(Str(o:Total)) + " own " + Add() + " " + Total())
   o:Total := 10
   OUTSTD(Chr(10) + "set " + LTrim(Str(o:Total)) + Chr(10))
RETURN

STATIC FUNCTION Add()
RETURN "add"

STATIC FUNCTION Total()
RETURN "total"

FUNCTION TTally()
   STATIC s_class := 0
   IF s_class == 0
      s_class := __CLASSDEF("TTally", {|| NIL})
      __CLASSDAT(s_class, 0, 0, {"Total"}, 0)
      __CLASSMET(s_class, 1, 0, "New", {|| NIL}, "TTALLY:NEW")
      __CLASSMET(s_class, 1, 0, "Add", {|| NIL}, "TTALLY:ADD")
   ENDIF
RETURN __CLASSOBJ(s_class)

METHOD TTally:New()
   ::Total := 0
RETURN SELF

METHOD TTally:Add(n)
   ::Total += n
RETURN SELF
