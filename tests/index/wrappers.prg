// The index wrappers as the driver sees them: each wrapper's call, with
// its arguments moved, clamped or dropped, reaches the ORDLOG driver,
// which writes it down. Then scopes given as blocks: evaluated in the
// relation's parent area whenever the child uses them, and forgotten when
// a value or NIL replaces them.
EXTERNAL OUTSTD AS StdOutParams
EXTERNAL TableCreate AS TableCreate
EXTERNAL AreaAppend AS AreaAppend
EXTERNAL CloseCurrentArea AS CloseCurrentArea
EXTERNAL DBSELECTAREA AS SelectAreaParam
EXTERNAL DBEVAL AS AreaEval
EXTERNAL OrderLog AS OrderLog
EXTERNAL OrderScopes AS OrderScopes

STATIC s_cLetter := "A"

PROCEDURE Main()
   RDDREGISTER("ORDLOG", 1)
   TableCreate("people", {{"NAME", "C", 10, 0}, {"TOWNNO", "N", 3, 0}}, "DBF")
   TableCreate("towns", {{"TOWN", "C", 10, 0}, {"NO", "N", 3, 0}}, "DBF")
   DBUSEAREA(.T., "ORDLOG", "people", "PEOPLE", .F., .F.)
   Wrappers()
   CloseCurrentArea()
   Say("INDEXKEY(1) without a table: [" + INDEXKEY(1) + "]")
   BlockScopes()
RETURN

STATIC PROCEDURE Wrappers()
   LOCAL x
   x := _DTXCONDSET("F", {|| .T.}, .T., {|| .T.}, {|| .F.}, 5, "dropped", 8, 9, .T., .T.)
   Say("_DTXCONDSET answers " + Show(x))
   Show(DBCREATEINDEX("names", "NAME", {|| NAME}, .T., "byname"))
   SET(10, .T.)
   DBCREATEINDEX("names", "NAME")
   SET(10, .F.)
   DBSETINDEX("names")
   DBSETINDEX("   ")
   DBCLEARINDEX()
   DBREINDEX()
   DBSETORDER("2")
   DBSETORDER("Nombre")
   DBSETORDER("0")
   DBSETORDER(3)
   DBSETORDER()
   Say("INDEXEXT " + Show(INDEXEXT()))
   Say("INDEXKEY " + Show(INDEXKEY()) + " " + Show(INDEXKEY(1)) + " " + Show(INDEXKEY("TAG1")))
   Say("ORDDESCEND " + Show(ORDDESCEND(1, "BAG1", .T.)))
   Say("ORDKEYADD " + Show(ORDKEYADD("TAG1", NIL, "Ana")))
   Say("ORDISUNIQUE " + Show(ORDISUNIQUE(2, "BAG1")))
   Say("ORDKEYCOUNT " + Show(ORDKEYCOUNT()))
   Say("ORDKEYDEL " + Show(ORDKEYDEL(1, "BAG1", "Ana")))
   SET(11, .T.)
   Say("ORDKEYGOTO(5) " + Show(ORDKEYGOTO(5)) + ", SET DELETED after " + Show(SET(11)))
   Say("ORDKEYGOTO('5') " + Show(ORDKEYGOTO("5")))
   SET(11, .F.)
   Say("ORDKEYNO " + Show(ORDKEYNO(2, "BAG1")))
   Say("ORDKEYVAL " + Show(ORDKEYVAL()))
   ORDSCOPE(5, "M")
   ORDSCOPE(0, NIL)
   ORDSCOPE(0)
   ORDSCOPE(-3, "A")
   ORDSCOPE("top", "B")
   Say("ORDSCOPE(1) answers the bottom " + Show(ORDSCOPE(1)))
   ORDSCOPE(1, NIL)
   ORDSCOPE()
   ORDSKIPUNIQUE(-1)
   ORDSKIPUNIQUE()
   ORDSCOPE(0, NIL)
   Say(OrderLog())
RETURN

STATIC PROCEDURE BlockScopes()
   LOCAL x
   DBUSEAREA(.T., "DBF", "towns", "TOWNS", .F., .F.)
   AddTown("Lima", 1)
   AddTown("Quito", 2)
   AddTown("Cusco", 3)
   DBGOTOP()
   DBUSEAREA(.T., "ORDLOG", "people", "PEOPLE", .F., .F.)
   DBSELECTAREA("TOWNS")
   // TOWN is a field of the parent only: evaluated in the child it would fail.
   ORDSETRELATION("PEOPLE", {|| TOWN}, "TOWN")
   Say("ORDSETRELATION: " + Scopes() + CHR(10) + OrderLog())
   DBSKIP()
   Say("the parent moved, the child not yet used: " + Scopes())
   PEOPLE->(DBGOTOP())
   Say("the child goes to its top: " + Scopes())
   DBSKIP()
   PEOPLE->(DBSKIP())
   Say("the child skips: " + Scopes())
   DBGOTOP()
   x := PEOPLE->(ORDKEYCOUNT())
   Say("the child counts its keys: " + Scopes())
   Say("the child's moves gave the driver:" + CHR(10) + OrderLog())
   Say("the top scope answers " + Show(PEOPLE->(ORDSCOPE(0))))
   Say("a value replaces the top block, answering " + Show(PEOPLE->(ORDSCOPE(0, "Z"))))
   DBSKIP()
   PEOPLE->(DBGOBOTTOM())
   Say("only the bottom follows: " + Scopes())
   Say("NIL clears the bottom block, answering " + Show(PEOPLE->(ORDSCOPE(1, NIL))))
   DBSKIP()
   PEOPLE->(DBGOTOP())
   Say("neither follows: " + Scopes())
   OrderLog()

   // Without a relation the block is evaluated in the area itself, each time.
   DBSELECTAREA("PEOPLE")
   ORDSCOPE(0, {|| s_cLetter})
   s_cLetter := "B"
   DBGOTOP()
   Say("a block of a static, after it changed: " + Scopes())
   PEOPLE->(DBEVAL({|| NIL}))
   s_cLetter := "C"
   DBEVAL({|| NIL})
   Say("DBEVAL uses it too: " + Scopes())
   ORDSCOPE(0, NIL)
   s_cLetter := "D"
   DBGOTOP()
   Say("cleared, it is not evaluated again: " + Scopes())
RETURN

STATIC PROCEDURE AddTown(cTown, nNo)
   AreaAppend()
   FIELD->TOWN := cTown
   FIELD->NO := nNo
RETURN

STATIC FUNCTION Scopes()
   LOCAL a := OrderScopes()
RETURN "top " + Show(a[1]) + " bottom " + Show(a[2])

STATIC FUNCTION Show(x)
   DO CASE
   CASE VALTYPE(x) == "C"
      RETURN "'" + TRIM(x) + "'"
   CASE VALTYPE(x) == "N"
      RETURN LTRIM(STR(x))
   CASE VALTYPE(x) == "L"
      RETURN IIF(x, ".T.", ".F.")
   CASE VALTYPE(x) == "B"
      RETURN "{||}"
   ENDCASE
RETURN "NIL"

STATIC PROCEDURE Say(cText)
   OUTSTD(cText + CHR(10))
RETURN
