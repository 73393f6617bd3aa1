// TDBGRID over a table of 130 records, as the grid sees it: the
// data-source messages with no area, in natural order and under a CDX
// tag (long moves through the index stop on the first and last keys and
// answer the rows really moved), SetBookmark with and without an order
// (Row follows the position reached), cell values from fields and
// blocks, the caller's area left alone, the type checks of Alias and Fields, and the
// grid in a window reaching the last row with End.
EXTERNAL OUTSTD AS StdOutParams
EXTERNAL TableCreate AS TableCreate
EXTERNAL AreaAppend AS AreaAppend
EXTERNAL SelectAreaParam AS SelectAreaParam
EXTERNAL TestHostWindow AS TestHostWindow
EXTERNAL TestDestroyHost AS TestDestroyHost
EXTERNAL TestSend AS TestSend

PROCEDURE Main()
   LOCAL cResult
   ERRORBLOCK({|e| BREAK(e)})
   cResult := Try({|| Run()})
   IF cResult != "no error"
      Say("stopped: " + cResult)
   ENDIF
RETURN

STATIC PROCEDURE Run()
   LOCAL root, host, g, i, a, n

   RDDREGISTER("DBF", 1)
   TableCreate("people", {{"FIRST", "C", 10, 0}, {"LAST", "C", 10, 0}}, "DBF")
   DBUSEAREA(.T., "DBFCDX", "people", "PEOPLE", .T., .F.)
   FOR i := 1 TO 130
      AreaAppend()
      // Key order (LAST) runs against record order.
      FIELD->FIRST := "F" + SUBSTR(STR(1000 + i, 4), 2)
      FIELD->LAST := "L" + SUBSTR(STR(1131 - i, 4), 2)
   NEXT
   DBUSEAREA(.T., "DBF", "people", "OTHER", .T., .T.)

   root := TWinControl():Create()
   host := TestHostWindow(root, 420, 300)
   root:SetBounds(0, 0, 420, 300)
   root:Visible := .T.
   g := TDBGRID():Create(root)
   g:SetBounds(0, 0, 400, 150)
   g:Header := {"Nombre", "Apellido"}
   // A number is no column source the check lets pass; the handler's
   // answer lets the assignment go on, and the number is kept.
   ERRORBLOCK({|e| ""})
   g:Fields := {"FIRST", "LAST", "NOSUCH", {|| TRIM(FIELD->FIRST) + "/" + N(RECNO())}, 7}
   ERRORBLOCK({|e| BREAK(e)})

   Say("class " + g:ClassName + ", no alias: eof " + Yes(g:DataEof()) + " count " + N(g:DataRecordCount()) + ;
       " first " + N(g:DataFirst()) + " moveby " + N(g:DataMoveBy(5)) + " moveto " + N(g:DataMoveTo(3)) + ;
       " data [" + g:GetData(1) + "] next " + VALTYPE(g:DataNext()))
   g:Alias := "NOTOPEN"
   Say("alias of no open area: eof " + Yes(g:DataEof()) + " count " + N(g:DataRecordCount()) + " data [" + g:GetData(1) + "]")

   g:Alias := "PEOPLE"
   SelectAreaParam("OTHER")
   PEOPLE->(DBGOTO(7))
   Say("natural order: count " + N(g:DataRecordCount()) + " back on " + N(PEOPLE->(RECNO())) + ;
       ", bookmark " + N(g:GetBookmark()) + ", current area still " + N(SELECT()))
   Say("cells: " + g:GetData(1) + " " + g:GetData(2) + " " + VALTYPE(g:GetData(3)) + " " + g:GetData(4) + " " + ;
       N(g:GetData(5)) + " [" + g:GetData(6) + "]")
   PEOPLE->(DBGOTO(128))
   Say("moveby 5 two before the end: " + N(g:DataMoveBy(5)) + " on " + N(PEOPLE->(RECNO())) + " eof " + Yes(PEOPLE->(EOF())))
   Say("moveby -200 from there: " + N(g:DataMoveBy(-200)) + " on " + N(PEOPLE->(RECNO())))
   Say("moveto 40: " + N(g:DataMoveTo(40)) + ", last: " + N(g:DataLast()) + " on " + N(PEOPLE->(RECNO())))
   g:SetBookmark(12)
   Say("setbookmark 12: on " + N(PEOPLE->(RECNO())) + " row " + N(g:Row) + ", 500: eof " + Yes(SetMark(g, 500)) + ;
       " row " + N(g:Row))

   PEOPLE->(ORDCREATE("people", "BYLAST", "LAST", {|| FIELD->LAST}, .F.))
   PEOPLE->(ORDKEYGOTO(20))
   Say("by LAST: count " + N(g:DataRecordCount()) + ", on key 20 (record " + N(PEOPLE->(RECNO())) + ;
       "): moveby -150 answers " + N(g:DataMoveBy(-150)) + " key " + N(PEOPLE->(ORDKEYNO())))
   PEOPLE->(ORDKEYGOTO(10))
   n := g:DataMoveBy(200)
   Say("on key 10: moveby 200 answers " + N(n) + " key " + N(PEOPLE->(ORDKEYNO())) + " eof " + Yes(PEOPLE->(EOF())) + ;
       " " + TRIM(PEOPLE->LAST))
   PEOPLE->(ORDKEYGOTO(10))
   Say("on key 10: moveby 101 answers " + N(g:DataMoveBy(101)) + " key " + N(PEOPLE->(ORDKEYNO())) + ;
       ", moveby 30 answers " + N(g:DataMoveBy(30)) + " key " + N(PEOPLE->(ORDKEYNO())))
   Say("moveto 50: " + N(g:DataMoveTo(50)) + " " + TRIM(PEOPLE->LAST) + ", bookmark " + N(g:GetBookmark()) + ;
       ", last " + N(g:DataLast()))
   g:SetBookmark(30)
   Say("setbookmark 30: " + TRIM(PEOPLE->LAST) + " row " + N(g:Row))
   PEOPLE->(DBGOTOP())
   root:Visible := .F.
   root:Visible := .T.
   g:Refresh()
   TestSend(g, 256, 35, 0)
   Say("End in the window: row " + N(g:Row) + " " + TRIM(PEOPLE->LAST) + ", Home: " + HomeRow(g))

   Say("Alias := 5: " + Try({|| g:Alias := 5}) + ", still " + g:Alias)
   ERRORBLOCK({|e| "PEOPLE"})
   g:Alias := 5
   Say("a handler's substitute is stored: " + g:Alias)
   ERRORBLOCK({|e| BREAK(e)})
   Say("Fields := 'x': " + Try({|| g:Fields := "x"}))
   a := {"FIRST", 3}
   ERRORBLOCK({|e| "LAST"})
   g:Fields := a
   ERRORBLOCK({|e| BREAK(e)})
   Say("an element of a wrong type is checked, the array kept: " + VALTYPE(g:Fields[2]) + " " + Yes(g:Fields == a) + ;
       " " + Try({|| g:Fields := {"FIRST", 3}}))

   g:Destroy()
   root:Destroy()
   TestDestroyHost(host)
RETURN

STATIC FUNCTION SetMark(g, n)
   g:SetBookmark(n)
RETURN PEOPLE->(EOF())

STATIC FUNCTION HomeRow(g)
   TestSend(g, 256, 36, 0)
RETURN "row " + N(g:Row) + " " + TRIM(PEOPLE->LAST)

STATIC FUNCTION Try(bBlock)
   LOCAL e
   BEGIN SEQUENCE
      EVAL(bBlock)
      RETURN "no error"
   RECOVER USING e
   END SEQUENCE
RETURN e:SubSystem + " " + N(e:GenCode) + "/" + N(e:SubCode) + " " + e:Description + " " + e:Operation

STATIC FUNCTION N(n)
RETURN LTRIM(STR(n))

STATIC FUNCTION Yes(l)
RETURN IIF(l, "yes", "no")

STATIC PROCEDURE Say(cText)
   OUTSTD(cText + CHR(10))
RETURN
