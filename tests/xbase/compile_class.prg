// A class and its subclass written as class functions and METHODs: SELF
// and :: in methods and in the blocks they return, SUPER, increments and
// compound assignments of instance variables, and BEGIN SEQUENCE with an
// error block that breaks with the error object.
EXTERNAL OUTSTD AS StdOutParams

PROCEDURE Main()
   LOCAL o, d, b, e, old

   o := TCount():New(10)
   Say("add " + N(o:Add(3)))
   b := o:Getter()
   o:Add(1)
   Say("block sees " + N(Eval(b)) + " " + o:ClassName)
   d := TDouble():New(0)
   Say("double " + N(d:Add(1)) + " " + N(d:Add(2)) + " " + d:ClassName + " " + d:Describe())

   old := ErrorBlock({|x| Break(x)})
   BEGIN SEQUENCE
      o:Missing()
      Say("not reached")
   RECOVER USING e
      Say("recovered " + e:Operation + " " + N(e:SubCode))
   END SEQUENCE
   BEGIN SEQUENCE
      Deep(3)
   RECOVER USING e
      Say("from deep " + e)
   END
   ErrorBlock(old)
RETURN

STATIC PROCEDURE Deep(n)
   IF n == 0
      Break("bottom")
   ENDIF
   Deep(n - 1)
RETURN

FUNCTION TCount()
   STATIC s_class := 0
   IF s_class == 0
      s_class := __CLASSDEF("TCount", {|| NIL})
      __CLASSDAT(s_class, 0, 0, {"Total"}, 0)
      __CLASSMET(s_class, 1, 0, "New", {|| NIL}, "TCOUNT:NEW")
      __CLASSMET(s_class, 1, 0, "Add", {|| NIL}, "TCOUNT:ADD")
      __CLASSMET(s_class, 1, 0, "Getter", {|| NIL}, "TCOUNT:GETTER")
      __CLASSMET(s_class, 1, 0, "Describe", {|| NIL}, "TCOUNT:DESCRIBE")
   ENDIF
RETURN __CLASSOBJ(s_class)

METHOD TCount:New(n)
   ::Total := n
RETURN Self

METHOD TCount:Add(k)
   ::Total++
   ::Total += k - 1
RETURN ::Total

METHOD TCount:Getter()
RETURN {|| ::Total * 1}

METHOD TCount:Describe()
RETURN "count"

FUNCTION TDouble()
   STATIC s_class := 0
   IF s_class == 0
      s_class := __CLASSDEF("TDouble", {|| NIL}, TCount())
      __CLASSMET(s_class, 1, 0, "Add", {|| NIL}, "TDOUBLE:ADD")
      __CLASSMET(s_class, 1, 0, "Describe", {|| NIL}, "TDOUBLE:DESCRIBE")
   ENDIF
RETURN __CLASSOBJ(s_class)

METHOD TDouble:Add(k)
RETURN Super:Add(k * 2)

METHOD TDouble:Describe()
RETURN "double of " + Super:Describe()

STATIC FUNCTION N(x)
RETURN LTrim(Str(x))

STATIC PROCEDURE Say(cText)
   OutStd(cText + Chr(10))
RETURN
