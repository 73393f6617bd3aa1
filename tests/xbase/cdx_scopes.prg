// Scopes of CDX orders: a scope holds exactly the keys that compare inside
// it (under the collation "N" takes no "Ñ", an accented letter weighs as
// its plain one; number keys ending in FFh bytes), on ascending and
// descending tags, for tops, bottoms, skips both ways, key numbers, key
// counts and key gotos; an empty range; and a relation that scopes its
// child through ORDSETRELATION.
EXTERNAL OUTSTD AS StdOutParams
EXTERNAL TableCreate AS TableCreate
EXTERNAL AreaAppend AS AreaAppend
EXTERNAL AreaSeek AS AreaSeek
EXTERNAL CloseCurrentArea AS CloseCurrentArea
EXTERNAL SelectAreaParam AS SelectAreaParam

PROCEDURE Main()
   LOCAL aNames := {"Nieto", "Ñandú", "Oca", "Álvaro", "Ana", "Nadal", "Olmo", "Bÿrne", "Byron", "Ñu", "Zoe", "Abad"}
   LOCAL aNums := {-1, 2, -1, 0, 1, -2, -1, 3, 0.5, -0.5, 7, -1}
   LOCAL i
   ERRORBLOCK({|e| Report(e)})
   TableCreate("scoped", {{"NAME", "C", 10, 0}, {"AMOUNT", "N", 6, 1}}, "DBFCDX")
   DBUSEAREA(.T., "DBFCDX", "scoped", "S", .F., .F.)
   FOR i := 1 TO LEN(aNames)
      AreaAppend()
      FIELD->NAME := aNames[i]
      FIELD->AMOUNT := aNums[i]
   NEXT
   ORDCREATE(NIL, "NAME", "NAME")
   ORDCONDSET(NIL, NIL, NIL, NIL, NIL, NIL, NIL, NIL, NIL, NIL, .T., NIL, .T.)
   ORDCREATE(NIL, "NAMEDOWN", "NAME")
   ORDCONDSET(NIL, NIL, NIL, NIL, NIL, NIL, NIL, NIL, NIL, NIL, NIL, NIL, .T.)
   ORDCREATE(NIL, "NUM", "AMOUNT")
   ORDCONDSET(NIL, NIL, NIL, NIL, NIL, NIL, NIL, NIL, NIL, NIL, .T., NIL, .T.)
   ORDCREATE(NIL, "NUMDOWN", "AMOUNT")

   Scoped("NAME", "N", "N")
   Scoped("NAME", "A", "A")
   Scoped("NAME", "N", "Ñ")
   Scoped("NAME", "By", "By")
   Scoped("NAME", "O", NIL)
   Scoped("NAME", NIL, "B")
   Scoped("NAME", "Z", "A")
   Scoped("NAMEDOWN", "Ñ", "N")
   Scoped("NAMEDOWN", "O", NIL)
   Scoped("NAMEDOWN", NIL, "O")
   Scoped("NAMEDOWN", "A", "Z")
   Scoped("NUM", -1, -1)
   Scoped("NUM", -1, 0)
   Scoped("NUMDOWN", 0.5, -1)
   Scoped("NUMDOWN", -1, -1)

   ORDSETFOCUS("NAMEDOWN")
   ORDSCOPE(0, "O")
   ORDSCOPE(1, "N")
   ORDKEYGOTO(2)
   Say("descending key 2: " + Here() + " key number " + Num(ORDKEYNO()))
   ORDKEYGOTO(5)
   Say("descending key 5 of " + Num(ORDKEYCOUNT()) + ": " + Here())
   ORDSCOPE(0, NIL)
   ORDSCOPE(1, NIL)
   Say("scopes cleared: " + Num(ORDKEYCOUNT()) + " keys")
   DBGOTOP()
   DBSKIP(-1)
   Say("before the first bof " + L(BOF()) + " " + Here())

   Related()
RETURN

// Walks the order within the scopes both ways and counts its keys.
STATIC PROCEDURE Scoped(cOrder, xTop, xBottom)
   LOCAL c := "", d := "", n := 0
   ORDSETFOCUS(cOrder)
   ORDSCOPE(0, xTop)
   ORDSCOPE(1, xBottom)
   DBGOTOP()
   DO WHILE !EOF()
      c += " " + Here() + "(" + Num(ORDKEYNO()) + ")"
      DBSKIP(1)
   ENDDO
   DBGOBOTTOM()
   DO WHILE !BOF()
      d += " " + Here()
      DBSKIP(-1)
      IF ++n > 20
         EXIT
      ENDIF
   ENDDO
   Say(cOrder + " " + Show(xTop) + ".." + Show(xBottom) + ":" + c + " | back:" + d + " | count " + ;
       Num(ORDKEYCOUNT()))
   ORDSCOPE(0, NIL)
   ORDSCOPE(1, NIL)
RETURN

// A parent area scopes its child to the child's keys equal to its own.
STATIC PROCEDURE Related()
   LOCAL c
   TableCreate("lines", {{"OWNER", "C", 10, 0}, {"ITEM", "N", 3, 0}}, "DBFCDX")
   DBUSEAREA(.T., "DBFCDX", "lines", "L", .F., .F.)
   AddLine("Oca", 1)
   AddLine("Nieto", 2)
   AddLine("Oca", 3)
   AddLine("Abad", 4)
   AddLine("Oca", 5)
   ORDCREATE(NIL, "OWNER", "OWNER")
   SelectAreaParam("S")
   ORDSETFOCUS("NAME")
   ORDSETRELATION("L", {|| S->NAME}, "NAME")
   AreaSeek("Oca")
   c := ""
   SelectAreaParam("L")
   DBGOTOP()
   DO WHILE !EOF()
      c += " " + Num(FIELD->ITEM)
      DBSKIP(1)
   ENDDO
   Say("lines of Oca:" + c + " count " + Num(ORDKEYCOUNT()))
   SelectAreaParam("S")
   AreaSeek("Nieto")
   SelectAreaParam("L")
   Say("lines of Nieto: " + Num(FIELD->ITEM) + " count " + Num(ORDKEYCOUNT()))
   CloseCurrentArea()
RETURN

STATIC PROCEDURE AddLine(cOwner, nItem)
   AreaAppend()
   FIELD->OWNER := cOwner
   FIELD->ITEM := nItem
RETURN

STATIC FUNCTION Show(x)
   IF x == NIL
      RETURN "-"
   ELSEIF VALTYPE(x) == "N"
      RETURN LTRIM(STR(x, 6, 1))
   ENDIF
RETURN x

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
