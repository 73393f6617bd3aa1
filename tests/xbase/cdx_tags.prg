// Tags of CDX bags beyond the plain order: unique and conditional tags,
// an EVAL block that stops the build, custom tags kept by ORDKEYADD and
// ORDKEYDEL only (an entry added twice held once), tags replaced and destroyed, bags added beside the
// structural one (names that share their first ten letters included),
// order information, zap and rebuild, and the errors: a bag whose key
// names another table's field, a sixteenth bag, a seek without an order.
EXTERNAL OUTSTD AS StdOutParams
EXTERNAL TableCreate AS TableCreate
EXTERNAL AreaAppend AS AreaAppend
EXTERNAL AreaSeek AS AreaSeek
EXTERNAL AreaZap AS AreaZap
EXTERNAL CloseCurrentArea AS CloseCurrentArea
EXTERNAL SelectAreaParam AS SelectAreaParam
EXTERNAL ORDDESTROY AS OrderDestroy
EXTERNAL OrderName AS OrderName
EXTERNAL ORDFOR AS OrderForText
EXTERNAL FILE AS FileExistsNative

PROCEDURE Main()
   LOCAL aNames := {"Oca", "Alba", "Oca", "Nieto", "Alba", "Zoe", "Bravo", "Oca"}
   LOCAL i
   ERRORBLOCK({|e| Report(e)})
   TableCreate("tags", {{"NAME", "C", 8, 0}, {"AGE", "N", 3, 0}}, "DBFCDX")
   DBUSEAREA(.T., "DBFCDX", "tags", "T", .F., .F.)
   FOR i := 1 TO LEN(aNames)
      AreaAppend()
      FIELD->NAME := aNames[i]
      FIELD->AGE := i * 10
   NEXT
   ORDCREATE(NIL, "UNIQ", "NAME", NIL, .T.)
   Walk("UNIQ")
   DBGOTO(2)
   FIELD->NAME := "Oca"
   DBGOTO(8)
   FIELD->NAME := "Ruiz"
   Walk("UNIQ")
   Say("unique " + L(ORDISUNIQUE()) + ", seek Oca " + L(AreaSeek("Oca")) + " " + Here())

   ORDCREATE(NIL, "NAMES", "NAME")
   Unique(1)
   Unique(-1)
   ORDDESTROY("NAMES")

   ORDCONDSET("AGE > 30", {|| AGE > 30})
   ORDCREATE(NIL, "OLD", "NAME")
   Walk("OLD")
   Say("for [" + ORDFOR("OLD") + "] key [" + ORDKEY("OLD") + "] has for " + L(DBORDERINFO(11)))
   DBGOTO(1)
   FIELD->AGE := 99
   DBGOTO(7)
   FIELD->AGE := 1
   Walk("OLD")

   ORDCONDSET(NIL, NIL, NIL, NIL, {|| .F.})
   ORDCREATE(NIL, "STOPPED", "NAME")
   Say("stopped at once: " + Num(ORDKEYCOUNT()) + " keys")
   i := 0
   ORDCONDSET(NIL, NIL, NIL, NIL, {|| ++i < 3}, 2)
   ORDCREATE(NIL, "HALTED", "NAME")
   Say("stopped at the third call, called " + Num(i) + " times: " + Num(ORDKEYCOUNT()) + " keys")
   i := 0
   ORDCONDSET(NIL, NIL, NIL, NIL, {|| ++i < 10}, 2)
   ORDCREATE(NIL, "EVERY2", "NAME")
   Say("eval every 2 records, called " + Num(i) + " times: " + Num(ORDKEYCOUNT()) + " keys")
   ORDDESTROY("STOPPED")
   ORDDESTROY("HALTED")

   ORDCONDSET(NIL, NIL, NIL, NIL, NIL, NIL, NIL, NIL, NIL, NIL, NIL, NIL, .T., NIL, .T.)
   ORDCREATE(NIL, "PICKED", "NAME")
   Say("custom starts empty: " + Num(ORDKEYCOUNT()))
   DBGOTO(6)
   ORDKEYADD("PICKED")
   DBGOTO(4)
   ORDKEYADD("PICKED")
   ORDKEYADD("PICKED", NIL, "Aaa")
   Walk("PICKED")
   DBGOTO(4)
   FIELD->NAME := "Vidal"
   Walk("PICKED")
   DBGOTO(4)
   ORDKEYDEL("PICKED", NIL, "Aaa")
   Walk("PICKED")

   ORDCREATE(NIL, "OLD", "AGE")
   Walk("OLD")
   // A tag holds an entry once: the same key added again for a record, or
   // a key added to a tag that the driver keeps for a record it holds,
   // adds nothing, and the record's later change leaves no stray key.
   DBGOTO(6)
   ORDKEYADD("PICKED")
   Walk("PICKED")
   DBGOTO(5)
   ORDKEYADD("OLD")
   FIELD->AGE := 85
   Walk("OLD")
   DBGOTO(3)
   FIELD->AGE := 5
   ORDKEYADD("OLD")
   Walk("OLD")
   Say("tags " + Num(DBORDERINFO(9)) + ": " + Names())
   ORDDESTROY("EVERY2")
   Say("destroyed one, tags " + Num(DBORDERINFO(9)) + ": " + Names() + " [" + ORDSETFOCUS() + "]")

   // more bags beside the structural one
   ORDCONDSET(NIL, NIL, NIL, NIL, NIL, NIL, NIL, NIL, NIL, NIL, NIL, NIL, .T.)
   ORDCREATE("abcdefghijk1", "AGE1", "AGE")
   ORDCONDSET(NIL, NIL, NIL, NIL, NIL, NIL, NIL, NIL, NIL, NIL, NIL, NIL, .T.)
   ORDCREATE("abcdefghijk2", "AGE2", "-AGE")
   Say("bags " + DBORDERINFO(7, "abcdefghijk1", "AGE1") + " and " + DBORDERINFO(7, "abcdefghijk2", "AGE2") + ;
       ", order " + Num(ORDNUMBER("AGE2", "abcdefghijk2")))
   ORDSETFOCUS("AGE2", "abcdefghijk2")
   DBGOTOP()
   Say("AGE2 first " + Here() + " key value " + Num(ORDKEYVAL()))
   ORDDESTROY("AGE2", "abcdefghijk2")
   Say("only tag destroyed: file " + L(FILE("abcdefghijk2.cdx")) + " [" + ORDSETFOCUS() + "]")
   CloseCurrentArea()

   DBUSEAREA(.T., "DBFCDX", "tags", "T", .F., .F.)
   ORDLISTADD("tags")
   ORDLISTADD("abcdefghijk1")
   Say("reopened: " + Names() + " / " + DBORDERINFO(5, "abcdefghijk1", 1) + " in " + DBORDERINFO(7, "abcdefghijk1", 1))
   AreaZap()
   Say("zapped: " + Num(LASTREC()) + " records, " + Num(ORDKEYCOUNT("UNIQ")) + " keys")
   AreaAppend()
   FIELD->NAME := "Nuevo"
   ORDLISTREBUILD()
   Walk("UNIQ")
   Walk("PICKED")
   ORDLISTCLEAR()
   Say("cleared [" + ORDSETFOCUS() + "]")
   Try({|| Say("seek without an order " + L(AreaSeek("Oca")))})
   CloseCurrentArea()

   Errors()
RETURN

STATIC PROCEDURE Errors()
   LOCAL i
   TableCreate("other", {{"CODE", "C", 5, 0}}, "DBFCDX")
   DBUSEAREA(.T., "DBFCDX", "other", "O", .F., .F.)
   ORDCREATE("alien", "CODE", "CODE")
   CloseCurrentArea()
   DBUSEAREA(.T., "DBFCDX", "tags", "T", .F., .F.)
   Try({|| ORDCREATE(NIL, "TOOLONG", REPLICATE("NAME+", 60) + "NAME")})
   ORDLISTADD("tags")
   Say("an expression of " + Num(LEN(REPLICATE("NAME+", 60) + "NAME")) + " characters is refused: tags " + ;
       Names())
   ORDLISTCLEAR()
   Try({|| ORDLISTADD("alien")})
   Say("a bag keyed on another table's field: " + Num(DBORDERINFO(9, "alien")) + " tags, order [" + ;
       ORDSETFOCUS() + "]")
   FOR i := 1 TO 16
      ORDCONDSET(NIL, NIL, NIL, NIL, NIL, NIL, NIL, NIL, NIL, NIL, NIL, NIL, .T.)
      Try({|| ORDCREATE("bag" + Num(i), "B" + Num(i), "NAME")})
   NEXT
   Say("bags open " + Num(OrderCount()) + ", bag16.cdx written " + L(FILE("bag16.cdx")))
   ORDLISTCLEAR()
   FOR i := 1 TO 16
      Try({|| ORDLISTADD("bag" + Num(i))})
   NEXT
   Say("bags added " + Num(OrderCount()))
   CloseCurrentArea()
RETURN

// ORDSKIPUNIQUE from one end of the order to the other.
STATIC PROCEDURE Unique(nDirection)
   LOCAL c := ""
   IF nDirection > 0
      DBGOTOP()
   ELSE
      DBGOBOTTOM()
   ENDIF
   DO WHILE !EOF()
      c += " " + Here()
      ORDSKIPUNIQUE(nDirection)
   ENDDO
   Say("skip unique " + Num(nDirection) + ":" + c)
RETURN

STATIC FUNCTION OrderCount()
   LOCAL n := 0, i
   FOR i := 1 TO 16
      IF DBORDERINFO(9, "bag" + Num(i)) > 0
         n++
      ENDIF
   NEXT
RETURN n

STATIC FUNCTION Names()
   LOCAL c := "", i := 1
   DO WHILE !EMPTY(OrderName(i))
      c += IIF(i > 1, " ", "") + OrderName(i)
      i++
   ENDDO
RETURN c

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

STATIC FUNCTION Here()
RETURN IIF(EOF(), "eof", Num(RECNO()) + "." + RTRIM(FIELD->NAME))

STATIC FUNCTION Num(n)
RETURN LTRIM(STR(n))

STATIC FUNCTION L(x)
RETURN IIF(x, ".T.", ".F.")

STATIC PROCEDURE Say(c)
   OUTSTD(c + CHR(10))
RETURN

STATIC PROCEDURE Try(bStep)
   BEGIN SEQUENCE
      EVAL(bStep)
   END SEQUENCE
RETURN

// Reports the error; one that cannot take the default ends the step.
STATIC FUNCTION Report(e)
   Say("error " + e:SubSystem + "/" + Num(e:SubCode) + " " + e:Description + IIF(EMPTY(e:FileName), "", ;
       " " + e:FileName))
   IF !e:CanDefault
      BREAK(e)
   ENDIF
RETURN .F.
