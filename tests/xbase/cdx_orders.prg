// Orders in CDX bags as a program sees them: tags of character, numeric,
// date and logical keys built in the structural bag, reopened with
// ORDLISTADD, sought (partial, soft, last), walked both ways, ascending and
// descending, kept up to date as records change, and rebuilt.
EXTERNAL OUTSTD AS StdOutParams
EXTERNAL TableCreate AS TableCreate
EXTERNAL AreaAppend AS AreaAppend
EXTERNAL AreaSeek AS AreaSeek
EXTERNAL CloseCurrentArea AS CloseCurrentArea
EXTERNAL AreaDeleteRecord AS AreaDeleteRecord
EXTERNAL AreaPack AS AreaPack
EXTERNAL OrderName AS OrderName
EXTERNAL CurrentOrderNumber AS CurrentOrderNumber
EXTERNAL RDDLIST AS RddListNames

PROCEDURE Main()
   LOCAL aNames := {"Pérez", "Alba", "Núñez", "Nieto", "Ortiz", "Alba", "Zamora", "Ñandú", "Bravo", "Oca"}
   LOCAL aAges := {41, 7, 33, -2, 60, 7, 19, 0, 88, 25}
   LOCAL i, c
   SET(4, "yyyy/mm/dd")
   ERRORBLOCK({|e| Report(e)})
   c := ""
   AEVAL(RDDLIST(), {|x| c += " " + x})
   Say("drivers in the registry:" + c)
   TableCreate("people", {{"NAME", "C", 12, 0}, {"AGE", "N", 4, 0}, {"BORN", "D", 8, 0}, ;
                          {"OK", "L", 1, 0}}, "DBFCDX")
   DBUSEAREA(.T., "DBFCDX", "people", "P", .F., .F.)
   FOR i := 1 TO LEN(aNames)
      AreaAppend()
      FIELD->NAME := aNames[i]
      FIELD->AGE := aAges[i]
      FIELD->BORN := CTOD("2000/01/01") + aAges[i] * 10
      FIELD->OK := (i % 3 == 0)
   NEXT
   ORDCREATE(NIL, "NAME", "NAME")
   ORDCREATE(NIL, "AGE", "AGE", {|| AGE})
   ORDCONDSET(NIL, NIL, NIL, NIL, NIL, NIL, NIL, NIL, NIL, NIL, .T.)
   ORDCREATE(NIL, "BORNDOWN", "BORN")
   ORDCREATE(NIL, "OK", "OK")
   Say("orders " + ORDKEY(1) + ", " + ORDKEY(2) + ", " + ORDKEY(3) + ", " + ORDKEY(4) + ;
       " current " + ORDSETFOCUS())
   Walk("NAME")
   Walk("AGE")
   Walk("BORNDOWN")
   Walk("OK")
   Back("NAME")
   Back("BORNDOWN")

   ORDSETFOCUS("NAME")
   Say("seek Nu " + L(AreaSeek("Nu")) + " " + Here())
   Say("seek N " + L(AreaSeek("N")) + " " + Here())
   Say("seek Ñ " + L(AreaSeek("Ñ")) + " " + Here())
   Say("seek Alba last " + L(AreaSeek("Alba", .F., .T.)) + " " + Here())
   Say("seek Cano soft " + L(AreaSeek("Cano", .T.)) + " " + Here())
   Say("seek Cano hard " + L(AreaSeek("Cano", .F.)) + " " + Here() + " eof " + L(EOF()))
   Say("seek Zz soft " + L(AreaSeek("Zz", .T.)) + " eof " + L(EOF()))
   DBGOTOP()
   DBSKIP(-1)
   Say("before the first bof " + L(BOF()) + " " + Here())
   ORDSETFOCUS("AGE")
   Say("seek 7 " + L(AreaSeek(7)) + " " + Here() + "; -2 " + L(AreaSeek(-2)) + " " + Here() + ;
       "; 8 soft " + L(AreaSeek(8, .T.)) + " " + Here())
   ORDSETFOCUS("BORNDOWN")
   Say("seek date " + L(AreaSeek(CTOD("2000/01/01"))) + " " + Here())

   // changes move keys; other fields leave them
   ORDSETFOCUS("NAME")
   AreaSeek("Zamora")
   FIELD->NAME := "Abad"
   FIELD->AGE := 1
   AreaSeek("Oca")
   FIELD->OK := .T.
   DBGOTOP()
   Walk("NAME")
   Walk("AGE")
   AreaAppend()
   FIELD->NAME := "Mora"
   FIELD->AGE := 50
   Walk("NAME")
   Walk("AGE")
   AreaSeek(50)
   Say("keys " + Num(DBORDERINFO(26)) + " of " + Num(LASTREC()) + ", Mora's key number in AGE " + ;
       Num(DBORDERINFO(3)) + ", in NAME " + Num(DBORDERINFO(3, NIL, "NAME")))
   CloseCurrentArea()

   DBUSEAREA(.T., "DBFCDX", "people", "P", .F., .F.)
   Say("reopened order " + Num(CurrentOrderNumber()) + " [" + ORDSETFOCUS() + "]")
   ORDLISTADD("people")
   Say("bag added order " + Num(CurrentOrderNumber()) + " [" + ORDSETFOCUS() + "] " + OrderName(3) + ;
       " descending " + L(DBORDERINFO(12, NIL, 3)) + " ext " + DBORDERINFO(8) + " tags " + Num(DBORDERINFO(9)))
   Walk("NAME")
   Walk("BORNDOWN")
   DBGOTO(3)
   AreaDeleteRecord()
   DBGOTO(5)
   AreaDeleteRecord()
   AreaPack()
   Say("packed")
   Walk("NAME")
   Walk("AGE")
   ORDSETFOCUS(0)
   Say("natural order [" + ORDSETFOCUS() + "]")
   DBGOTOP()
   Say("first " + Here())
   CloseCurrentArea()
RETURN

STATIC PROCEDURE Walk(cOrder)
   LOCAL c := ""
   ORDSETFOCUS(cOrder)
   DBGOTOP()
   DO WHILE !EOF()
      c += " " + Here()
      DBSKIP(1)
   ENDDO
   Say(cOrder + ":" + c)
RETURN

STATIC PROCEDURE Back(cOrder)
   LOCAL c := ""
   ORDSETFOCUS(cOrder)
   DBGOBOTTOM()
   DO WHILE !BOF()
      c += " " + Here()
      DBSKIP(-1)
   ENDDO
   Say(cOrder + " backward:" + c)
RETURN

STATIC FUNCTION Here()
RETURN IIF(EOF(), "eof", Num(RECNO()) + "." + RTRIM(FIELD->NAME))

STATIC FUNCTION Num(n)
RETURN LTRIM(STR(n))

STATIC FUNCTION L(x)
RETURN IIF(x, ".T.", ".F.")

STATIC PROCEDURE Say(c)
   OUTSTD(c + CHR(10))
RETURN

STATIC FUNCTION Report(e)
   Say("error " + e:SubSystem + "/" + Num(e:SubCode) + " " + e:Description)
RETURN .F.
