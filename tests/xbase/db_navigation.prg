// Moving through a table: SKIP with its BOF and EOF rules, filters and
// deleted records, the scopes of DBEVAL, and relations between areas:
// children following their parent, cycles refused, removed relations
// forgotten by their children.
EXTERNAL OUTSTD AS StdOutParams
EXTERNAL DBEVAL AS AreaEval
EXTERNAL DBSETFILTER AS AreaSetFilter
EXTERNAL DBCLEARFILTER AS AreaClearFilter
EXTERNAL DBFILTER AS AreaFilterText
EXTERNAL DBRELATION AS AreaRelationText
EXTERNAL DBRSELECT AS AreaRelationArea
EXTERNAL DBCLEARREL AS AreaClearRelations
EXTERNAL DBSELECTAREA AS SelectAreaParam
EXTERNAL DBCLOSEAREA AS CloseCurrentArea
EXTERNAL DBINFO AS AreaInfo

PROCEDURE Main()
   LOCAL a
   DBUSEAREA(.T., "DBF", "customer.dbf", "Cust", .T., .T.)
   DBGOTOP()
   DBSKIP(-1)
   Say("before the first: " + Where())
   DBSKIP(0)
   Say("skip 0 keeps it: " + Where())
   DBGOBOTTOM()
   DBSKIP()
   Say("past the last: " + Where())
   DBSKIP(-2)
   Say("back two: " + Where())
   DBSKIP(10)
   Say("ten on: " + Where())
   DBGOTO(3)
   Say("record 3 deleted " + Flag(DELETED()) + " lastrec " + Num(LASTREC()))

   SET(11, .T.)
   Say("with SET DELETED: " + Visit())
   SET(11, .F.)
   DBSETFILTER({|| Cust->CITY = "Quito"}, 'CITY = "Quito"')
   Say("filter [" + DBFILTER() + "]: " + Visit())
   DBGOBOTTOM()
   DBSKIP(-1)
   DBSKIP(-1)
   Say("back from the last visible: " + Where())
   DBSETFILTER({|| .F.}, ".F.")
   DBGOTOP()
   Say("nothing visible: " + Where())
   DBSETFILTER({|| 7})
   Say("a number hides nothing: " + Visit() + " text [" + DBFILTER() + "]")
   DBCLEARFILTER()
   Say("cleared: " + Visit())

   a := {}
   DBGOTO(2)
   DBEVAL({|| AADD(a, RECNO())}, NIL, NIL, 3)
   Say("next 3 from 2: " + Join(a))
   a := {}
   DBEVAL({|| AADD(a, RECNO())}, {|| AGE > 30}, NIL, NIL, 5)
   Say("record 5: " + Join(a))
   a := {}
   DBEVAL({|| AADD(a, RECNO())}, {|| AGE > 40})
   Say("all with a for: " + Join(a))
   a := {}
   DBGOTO(2)
   DBEVAL({|| AADD(a, RECNO())}, NIL, {|| AGE > 30})
   Say("while from 2: " + Join(a))
   a := {}
   DBGOTO(4)
   DBEVAL({|| AADD(a, RECNO())}, NIL, NIL, NIL, NIL, .T.)
   Say("rest from 4: " + Join(a))
   a := {}
   DBGOTO(4)
   DBEVAL({|| AADD(a, RECNO())}, NIL, NIL, 0)
   Say("next 0: [" + Join(a) + "]")

   Relations()
RETURN

STATIC PROCEDURE Relations()
   LOCAL cList
   DBUSEAREA(.T., "DBF", "orders.dbf", "Ord", .T., .T.)
   DBSETRELATION("Cust", {|| Ord->CUST}, "CUST")
   Say("relation " + DBRELATION(1) + " into area " + Num(DBRSELECT(1)) + " same as 0: " + DBRELATION(0) + ;
       " none at 2: [" + DBRELATION(2) + "] " + Num(DBRSELECT(2)) + " count " + Num(DBINFO(22)))
   cList := ""
   DBGOTOP()
   DO WHILE !EOF()
      cList += TRIM(Ord->ITEM) + ":" + TRIM(Cust->NAME) + IIF(Cust->(EOF()), "(eof)", "") + " "
      DBSKIP()
   ENDDO
   Say("orders and their customers: " + cList)

   ERRORBLOCK({|e| Report(e)})
   DBSETRELATION("Ord", {|| 1})
   DBSELECTAREA("Cust")
   DBSETRELATION("Ord", {|| Cust->AGE})
   Say("after a relation back into the parent: cust has " + Num(DBINFO(22)))
   DBUSEAREA(.T., "DBF", "customer.dbf", "Third", .T., .T.)
   DBSETRELATION("Ord", {|| 2})
   Say("third -> ord allowed: " + Num(DBINFO(22)))
   DBSELECTAREA("Cust")
   DBSETRELATION("Third", {|| 1})
   Say("cust -> third, which leads back to cust: " + Num(DBINFO(22)))
   DBSETRELATION(7, {|| 1})
   DBSETRELATION("Ord", "not a block")

   // The parent drops its relation while the child still has to follow it.
   DBSELECTAREA("Ord")
   DBGOTO(3)
   DBCLEARREL()
   Say("cleared: count " + Num(DBINFO(22)) + "; child reads " + TRIM(Cust->NAME))
   DBSETRELATION("Cust", {|| Ord->CUST})
   DBGOTO(1)
   DBSELECTAREA("Cust")
   DBCLOSEAREA()
   DBSELECTAREA("Ord")
   DBSKIP()
   Say("child closed: ord count " + Num(DBINFO(22)) + " at " + TRIM(Ord->ITEM) + ;
       "; third still has " + Num(Third->(DBINFO(22))))
RETURN

STATIC FUNCTION Where()
RETURN "recno " + Num(RECNO()) + " bof " + Flag(BOF()) + " eof " + Flag(EOF())

STATIC FUNCTION Visit()
   LOCAL c := ""
   DBGOTOP()
   DO WHILE !EOF()
      c += Num(RECNO()) + " "
      DBSKIP()
   ENDDO
RETURN c + "| " + Where()

STATIC FUNCTION Join(a)
   LOCAL c := "", i
   FOR i := 1 TO LEN(a)
      c += IIF(i > 1, ",", "") + Num(a[i])
   NEXT
RETURN c

STATIC FUNCTION Report(e)
   Say("error " + e:SubSystem + "/" + Num(e:SubCode) + " " + e:Description + " " + e:Operation)
RETURN .F.

STATIC FUNCTION Flag(l)
RETURN IIF(l, ".T.", ".F.")

STATIC FUNCTION Num(n)
RETURN LTRIM(STR(n))

STATIC PROCEDURE Say(cText)
   OUTSTD(cText + CHR(10))
RETURN
