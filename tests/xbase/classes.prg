// Classes built by class functions: instance and class DATA, methods,
// properties, a subclass with SUPER, hidden and protected members sent
// from this module, from the class's own methods and from another module
// (classes/classes_other.prg), a class of 400 messages, two messages whose
// names share one key, and the class natives that have no xBase names.
EXTERNAL OUTSTD AS StdOutParams
EXTERNAL CLASSNAMEOF AS ClassNameOfHandle
EXTERNAL CLASSKIND AS ClassHasAncestor
EXTERNAL CLASSSEL AS ClassMessageNames
EXTERNAL CLASSNEW AS ClassCreate
EXTERNAL CLASSADD AS ClassAddMethod
EXTERNAL CLASSINST AS ClassEmptyInstance

STATIC s_person := 0
STATIC s_student := 0
STATIC s_wide := 0
STATIC s_collide := 0
STATIC s_last := NIL

PROCEDURE Main()
   LOCAL o, s, w, c, x

   ERRORBLOCK({|e| Refuse(e)})

   o := TPerson():Init("Ana", 30)
   Say(o:Greet())
   Say("title " + o:Title)
   o:Label := "Eva"
   Say("label stored " + o:Name)
   Say(o:Tell())
   Say("hidden from its module: " + o:Secret())
   x := o:Guarded()
   Say("protected from a function: " + x)
   Say("hidden from another module: " + OtherSecret(o))
   Say("protected from another module: " + OtherGuarded(o))
   x := (o:Title := "Zoe")
   Say("read-only: " + x + " " + s_last:Description + " " + s_last:Operation + " " + LTRIM(STR(s_last:SubCode)))

   s := TStudent():Init("Luis", 20, "UNAM")
   Say(s:Greet())
   Say(s:ClassName + " " + o:ClassName)
   Say("count " + LTRIM(STR(o:Count)) + " " + LTRIM(STR(s:Count)))
   Say("person elements " + LTRIM(STR(LEN(TPerson()))))
   Say("student school " + s:School + ", person school " + TPerson():School)

   w := TWide()
   Say("wide " + LTRIM(STR(w:V1)) + " " + LTRIM(STR(w:V137)) + " " + LTRIM(STR(w:V200)))
   w:V137 := -1
   Say("wide set " + LTRIM(STR(w:V137)) + " " + LTRIM(STR(w:V136)))

   c := TCollide()
   Say("collide " + c:M948898 + " " + c:M1200206)
   Say("odd property " + IIF(o:Odd == NIL, "NIL", "set"))

   Say("natives: " + CLASSNAMEOF(s:ClassH) + " " + IIF(CLASSKIND(s:ClassH, "tperson"), "T", "F") + ;
       IIF(CLASSKIND(o:ClassH, "TSTUDENT"), "T", "F") + " " + LTRIM(STR(LEN(CLASSSEL(c:ClassH)))))
   x := CLASSNEW("TDyn", 4)
   CLASSADD(x, "Hello", "DynHello")
   x := CLASSINST(x)
   Say(x:ClassName + " " + LTRIM(STR(LEN(x))) + " " + x:Hello())
RETURN

FUNCTION DynHello()
RETURN "dynamic hello"

FUNCTION TPerson()
   IF s_person == 0
      s_person := __CLASSDEF("TPerson", {|| NIL})
      __CLASSDAT(s_person, 0, 0, {"Name", "Age"}, "")
      __CLASSDAT(s_person, 1, 0, {"Count"}, 0)
      __CLASSMET(s_person, 0, 0, "Init", {|| NIL}, "TPERSON:INIT")
      __CLASSMET(s_person, 1, 0, "Greet", {|| NIL}, "TPERSON:GREET")
      __CLASSMET(s_person, 1, 1, "Secret", {|| NIL}, "TPERSON:SECRET")
      __CLASSMET(s_person, 1, 2, "Guarded", {|| NIL}, "TPERSON:GUARDED")
      __CLASSMET(s_person, 1, 0, "Tell", {|| NIL}, "TPERSON:TELL")
      __CLASSPTY(s_person, 0, "Title", "NAME", 1)
      __CLASSPTY(s_person, 0, "Label", "NAME", 1, "_NAME", 0)
      __CLASSPTY(s_person, 0, "Odd", "NAME", 3)
   ENDIF
RETURN __CLASSOBJ(s_person)

METHOD TPerson:Init(cName, nAge)
   ::Name := cName
   ::Age := nAge
   ::Count := ::Count + 1
RETURN Self

METHOD TPerson:Greet()
RETURN "Hola, " + ::Name

METHOD TPerson:Secret()
RETURN "secret of " + ::Name

METHOD TPerson:Guarded()
RETURN "guarded " + ::Name

METHOD TPerson:Tell()
RETURN ::Secret() + " / " + ::Guarded()

FUNCTION TStudent()
   IF s_student == 0
      s_student := __CLASSDEF("TStudent", {|| NIL}, TPerson())
      __CLASSDAT(s_student, 0, 0, {"School"}, "none")
      __CLASSMET(s_student, 0, 0, "Init", {|| NIL}, "TSTUDENT:INIT")
      __CLASSMET(s_student, 1, 0, "Greet", {|| NIL}, "TSTUDENT:GREET")
   ENDIF
RETURN __CLASSOBJ(s_student)

METHOD TStudent:Init(cName, nAge, cSchool)
   Super:Init(cName, nAge)
   ::School := cSchool
RETURN Self

METHOD TStudent:Greet()
RETURN Super:Greet() + " de " + ::School

FUNCTION TWide()
   LOCAL i
   IF s_wide == 0
      s_wide := __CLASSDEF("TWide", {|| NIL})
      FOR i := 1 TO 200
         __CLASSDAT(s_wide, 0, 0, {"V" + LTRIM(STR(i))}, i * 10)
      NEXT
   ENDIF
RETURN __CLASSOBJ(s_wide)

FUNCTION TCollide()
   IF s_collide == 0
      s_collide := __CLASSDEF("TCollide", {|| NIL})
      __CLASSDAT(s_collide, 0, 0, {"M948898"}, "first")
      __CLASSDAT(s_collide, 0, 0, {"M1200206"}, "second")
   ENDIF
RETURN __CLASSOBJ(s_collide)

STATIC FUNCTION Refuse(e)
   s_last := e
RETURN "refused " + e:Operation + " " + LTRIM(STR(e:SubCode))

STATIC PROCEDURE Say(cText)
   OUTSTD(cText + CHR(10))
RETURN
