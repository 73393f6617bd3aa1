// The grid seen from xBase, in real windows: over Items and over an xBase
// subclass that answers the data-source messages. Keys, mouse, wheel,
// both scroll bars, resizing, column dragging, the editor, the
// incremental search, OnDrawCell colours and picture cells; a seeded run
// of random moves that checks Row, RowPos and the data source after each;
// a page down that reads the same few rows with 100 or 1,000,000 rows
// behind it; row heights, windows and rows that leave nothing to show;
// data-source messages that BREAK or destroy the grid in the middle.
EXTERNAL OUTSTD AS StdOutParams
EXTERNAL TestHostWindow AS TestHostWindow
EXTERNAL TestDestroyHost AS TestDestroyHost
EXTERNAL TestSend AS TestSend
EXTERNAL TestPump AS TestPump
EXTERNAL TestRunning AS TestRunning
EXTERNAL TestGdiRecords AS TestGdiRecords
EXTERNAL TestGridState AS TestGridState
EXTERNAL TestGridPart AS TestGridPart
EXTERNAL TestSendWindow AS TestSendWindow
EXTERNAL TestGridSnapshot AS TestGridSnapshot
EXTERNAL TestGridPixel AS TestGridPixel
EXTERNAL TestGdiObjects AS TestGdiObjects
EXTERNAL TestShrink AS TestShrink
EXTERNAL TestGridThumb AS TestGridThumb

// Messages: 256 WM_KEYDOWN, 258 WM_CHAR, 277 WM_VSCROLL, 276 WM_HSCROLL,
// 512 WM_MOUSEMOVE, 513/514 WM_LBUTTONDOWN/UP, 516 WM_RBUTTONDOWN,
// 522 WM_MOUSEWHEEL. Keys: 13 Enter, 33 PgUp, 34 PgDn, 35 End, 36 Home,
// 37 Left, 38 Up, 39 Right, 40 Down.

STATIC s_log := ""
STATIC s_count := 0
STATIC s_cls := 0

PROCEDURE Main()
   LOCAL root, host

   ERRORBLOCK({|e| BREAK(e)})
   TestRunning(.T.)
   root := TWinControl():Create()
   host := TestHostWindow(root, 520, 420)
   root:SetBounds(0, 0, 520, 420)
   root:Visible := .T.

   Section("Defaults", {|| Defaults(root)})
   Section("OverItems", {|| OverItems(root)})
   Section("Columns", {|| Columns(root)})
   Section("Editor", {|| Editor(root)})
   Section("Search", {|| Search(root)})
   Section("Colours", {|| Colours(root)})
   Section("OverSubclass", {|| OverSubclass(root)})
   Section("RandomMoves", {|| RandomMoves(root)})
   Section("Paging", {|| Paging(root)})
   Section("Degenerate", {|| Degenerate(root)})
   Section("Breaking", {|| Breaking(root)})

   root:Destroy()
   TestDestroyHost(host)
RETURN

// --- a grid over Items -------------------------------------------------------------------

STATIC PROCEDURE Defaults(root)
   LOCAL g := TStringGrid():Create(root)
   Say("class " + g:ClassName + " " + N(g:Width) + "x" + N(g:Height) + " row " + N(g:Row) + " rowpos " + ;
       N(g:RowPos) + " scrollbars " + N(g:ScrollBars) + " border " + N(g:BorderStyle))
   Say("rowheight = 5 - font height: " + Yes(g:RowHeight == 5 - g:Font:Height) + ;
       " colours " + N(g:NormalColor) + " " + N(g:SelectedFocusColor) + " " + N(g:SelectedUnfocusColor) + ;
       " grid " + N(g:GridColor) + " selected font colour " + N(g:SelectedFont:Color))
   Say("flags: autoexpand " + Yes(g:AutoExpand) + " allowselect " + Yes(g:AllowSelect) + " header " + ;
       Yes(g:ShowHeader) + " footer " + Yes(g:ShowFooter) + " edit " + Yes(g:AllowEdit) + " rowselect " + ;
       Yes(g:RowSelect) + " search " + Yes(g:ShowSearch) + " lines " + Yes(g:GridHorizontal) + Yes(g:GridVertical))
   Say("empty: Row " + N(g:Row) + " items " + N(LEN(g:Items)) + " eof " + Yes(g:DataEof()))
   Say("Items := 5: " + Try({|| g:Items := 5}) + ", Sizes := 'x': " + Try({|| g:Sizes := "x"}) + ;
       ", Alignments := 'x': " + Try({|| g:Alignments := "x"}) + ", Header := {1}: " + Try({|| g:Header := {1}}))
   Say("LeftCol := 1: " + Try({|| g:LeftCol := 1}) + ", TopRow := 1: " + Try({|| g:TopRow := 1}))
   g:WordWrap := .T.
   g:MultiLine := .T.
   Say("multiline clears wordwrap: " + Yes(g:MultiLine .AND. !g:WordWrap))
   g:WordWrap := .T.
   Say("wordwrap clears multiline: " + Yes(g:WordWrap .AND. !g:MultiLine))
   g:Destroy()
RETURN

STATIC FUNCTION NewGrid(root, nRows, nLines)
   LOCAL g := TStringGrid():Create(root), a := {}, i
   g:SetBounds(10, 10, 400, 60)
   g:Header := {"Nombre", "Apellido", "Dirección"}
   FOR i := 1 TO nRows
      AADD(a, {"n" + N(i), "a" + N(i), "d" + N(i)})
   NEXT
   g:Items := a
   g:RowHeight := 20
   Shown(root)
   FitLines(g, nLines)
RETURN g

// Makes the windows of the controls made since the last time.
STATIC PROCEDURE Shown(root)
   root:Visible := .F.
   root:Visible := .T.
RETURN

// Grows the grid until exactly nLines whole rows fit.
STATIC PROCEDURE FitLines(g, nLines)
   LOCAL h := 20
   g:Height := h
   DO WHILE TestGridState(g)[1] < nLines .AND. h < 600
      h++
      g:Height := h
   ENDDO
RETURN

STATIC FUNCTION Where(g)
RETURN "Row " + N(g:Row) + " RowPos " + N(g:RowPos) + " TopRow " + N(g:TopRow) + " Col " + N(g:Col) + ;
       " bar " + N(TestGridState(g)[4])

STATIC PROCEDURE Key(g, nKey)
   TestSend(g, 256, nKey, 0)
RETURN

STATIC PROCEDURE OverItems(root)
   LOCAL g := NewGrid(root, 10, 4), st, y0
   st := TestGridState(g)
   Say("10 rows, " + N(st[1]) + " lines, vertical bar max " + N(st[3]) + ", " + Where(g))
   Say("default sizes from the titles: " + AJoin(g:Sizes) + " (" + Yes(g:Sizes[1] * 10 == g:Sizes[2] * 8) + ")")
   g:OnChange := {|o| s_count++}
   s_count := 0
   Key(g, 34)
   Say("PgDn from line 1: " + Where(g))
   Key(g, 34)
   Say("PgDn on the last line: " + Where(g))
   Key(g, 33)
   Say("PgUp: " + Where(g))
   Key(g, 33)
   Say("PgUp on line 1: " + Where(g))
   Key(g, 40)
   Key(g, 40)
   Say("Down twice: " + Where(g))
   Key(g, 38)
   Say("Up: " + Where(g))
   Key(g, 35)
   Say("End: " + Where(g) + " changes " + N(s_count))
   s_count := 0
   Key(g, 40)
   Key(g, 35)
   Say("Down and End on the last row: " + Where(g) + " changes " + N(s_count))
   Key(g, 36)
   Say("Home: " + Where(g))
   Key(g, 39)
   Key(g, 39)
   Key(g, 39)
   Say("Right three times: " + Where(g))
   Key(g, 37)
   Say("Left: " + Where(g))
   g:Row := 6
   Say("Row := 6: " + Where(g))
   g:Row := 99
   Say("Row := 99: " + Where(g))
   g:Row := 1

   // The mouse: a click selects the cell under it.
   st := TestGridState(g)
   y0 := st[2] + 1
   TestSend(g, 513, 1, MakeLong(g:Sizes[1] + 5, y0 + 2 * 20 + 10))
   TestSend(g, 514, 0, MakeLong(g:Sizes[1] + 5, y0 + 2 * 20 + 10))
   Say("click on line 3, column 2: " + Where(g))
   TestSend(g, 516, 2, MakeLong(5, y0 + 10))
   Say("right click on line 1, column 1: " + Where(g))
   // Dragging with the button down follows the mouse, below the rows it scrolls.
   TestSend(g, 513, 1, MakeLong(5, y0 + 10))
   TestSend(g, 512, 1, MakeLong(5, y0 + 3 * 20 + 10))
   Say("dragged to line 4: " + Where(g))
   TestSend(g, 512, 1, MakeLong(5, y0 + 4 * 20 + 10))
   Say("dragged below the rows: " + Where(g))
   TestSend(g, 514, 0, MakeLong(5, y0 + 4 * 20 + 10))

   // The wheel: one notch one row, two notches three rows, more a page.
   Key(g, 36)
   TestSendWindow(g:Handle, 522, Wheel(-1), 0)
   Say("wheel down 1: " + Where(g))
   TestSendWindow(g:Handle, 522, Wheel(-2), 0)
   Say("wheel down 2: " + Where(g))
   TestSendWindow(g:Handle, 522, Wheel(-3), 0)
   Say("wheel down 3: " + Where(g))
   TestSendWindow(g:Handle, 522, Wheel(1), 0)
   Say("wheel up 1: " + Where(g))

   // The vertical bar's codes.
   Key(g, 36)
   VBar(g, 1)
   Say("bar line down: " + Where(g))
   VBar(g, 3)
   Say("bar page down: " + Where(g))
   VBar(g, 7)
   Say("bar bottom: " + Where(g))
   VBar(g, 0)
   Say("bar line up: " + Where(g))
   VBar(g, 6)
   Say("bar top: " + Where(g))
   TestGridThumb(g, 7)
   Say("thumb at 7: " + Where(g))
   TestGridThumb(g, 2)
   Say("thumb at 2: " + Where(g))

   // Resizing: lines gained show the rows above the old top.
   Key(g, 35)
   Say("End: " + Where(g))
   FitLines(g, 6)
   Say("six lines: " + Where(g))
   FitLines(g, 3)
   Say("three lines: " + Where(g))
   g:Destroy()
RETURN

STATIC PROCEDURE VBar(g, nCode)
   TestSend(g, 277, nCode, TestGridPart(g, 4))
RETURN

STATIC FUNCTION Wheel(nNotches)
   LOCAL d := nNotches * 120
   IF d < 0
      d += 65536
   ENDIF
RETURN d * 65536

// --- columns: widths, scrolling, the header ---------------------------------------------------

STATIC PROCEDURE Columns(root)
   LOCAL g := NewGrid(root, 10, 4), st, hdr, x, a
   g:Width := 400
   g:Sizes := {100, 100, 130}
   st := TestGridState(g)
   a := g:Sizes
   Say("sizes " + AJoin(a) + " visible columns " + N(st[9]))
   g:OnColResize := {|o, c, w| s_log += "resize " + N(c) + " " + N(w) + ";"}
   g:OnHeaderClick := {|o, c| s_log += "header " + N(c) + ";"}
   s_log := ""
   hdr := TestGridPart(g, 1)
   x := 100
   TestSendWindow(hdr, 513, 1, MakeLong(x - 1, 5))
   TestSendWindow(hdr, 512, 1, MakeLong(x + 29, 5))
   TestSendWindow(hdr, 514, 0, MakeLong(x + 29, 5))
   Say("divider dragged 30 pixels: " + IIF("resize 1" $ s_log, "resized", "not resized") + ;
       " first size " + N(g:Sizes[1]))
   s_log := ""
   TestSendWindow(hdr, 513, 1, MakeLong(50, 5))
   TestSendWindow(hdr, 514, 0, MakeLong(50, 5))
   Say("header click: " + s_log)
   g:FixedCols := .T.
   s_log := ""
   x := g:Sizes[1]
   TestSendWindow(hdr, 513, 1, MakeLong(x - 1, 5))
   TestSendWindow(hdr, 512, 1, MakeLong(x + 29, 5))
   TestSendWindow(hdr, 514, 0, MakeLong(x + 29, 5))
   Say("fixed columns: " + IIF("resize" $ s_log, "resized", "not resized") + " first size " + N(g:Sizes[1]))
   g:FixedCols := .F.

   // Narrow: Right scrolls the columns, the horizontal bar follows.
   g:Sizes := {150, 150, 150}
   g:AutoExpand := .F.
   g:Width := 300
   st := TestGridState(g)
   Say("narrow: visible columns " + N(st[9]) + " horizontal bar max " + N(st[5]))
   Key(g, 39)
   Say("Right: " + Where(g) + " LeftCol " + N(g:LeftCol))
   Key(g, 39)
   Say("Right: " + Where(g) + " LeftCol " + N(g:LeftCol) + " bar " + N(TestGridState(g)[6]))
   Key(g, 37)
   Key(g, 37)
   Say("Left twice: " + Where(g) + " LeftCol " + N(g:LeftCol))
   TestSend(g, 276, 1, TestGridPart(g, 3))
   Say("horizontal bar right: LeftCol " + N(g:LeftCol) + " " + Where(g))
   TestSend(g, 276, 0, TestGridPart(g, 3))
   Say("horizontal bar left: LeftCol " + N(g:LeftCol))
   g:Col := 3
   Say("Col := 3: " + Where(g) + " LeftCol " + N(g:LeftCol))
   g:RowSelect := .T.
   Say("RowSelect: Col reads LeftCol + 1: " + N(g:Col))
   g:Destroy()
RETURN

// --- the editor -------------------------------------------------------------------------------

STATIC PROCEDURE Editor(root)
   LOCAL g := NewGrid(root, 10, 4), ed, y0
   g:OnEnterEditor := {|o| s_log += "enter " + N(o:Row) + "," + N(o:Col) + ";"}
   g:OnExitEditor := {|o| s_log += "exit;"}
   s_log := ""
   Key(g, 13)
   Say("Enter without AllowEdit: editor " + Yes(TestGridState(g)[7]))
   g:AllowEdit := .T.
   g:SetFocus()
   Key(g, 40)
   Key(g, 39)
   Key(g, 13)
   Say("Enter: editor " + Yes(TestGridState(g)[7]) + " " + s_log)
   ed := TestGridPart(g, 5)
   TestSendWindow(ed, 258, ASC("Z"), 0)
   TestSendWindow(ed, 258, ASC("q"), 0)
   TestSendWindow(ed, 256, 13, 0)
   Say("typed Zq and Enter: editor " + Yes(TestGridState(g)[7]) + " " + s_log + " Items[2][2] " + g:Items[2][2])
   // A click on the current cell opens it, on another cell it only selects.
   y0 := TestGridState(g)[2] + 1
   s_log := ""
   TestSend(g, 513, 1, MakeLong(5, y0 + 2 * 20 + 10))
   TestSend(g, 514, 0, MakeLong(5, y0 + 2 * 20 + 10))
   Say("click on another cell: editor " + Yes(TestGridState(g)[7]) + " " + Where(g))
   TestSend(g, 513, 1, MakeLong(5, y0 + 2 * 20 + 10))
   TestSend(g, 514, 0, MakeLong(5, y0 + 2 * 20 + 10))
   Say("click on the current cell: editor " + Yes(TestGridState(g)[7]) + " " + s_log)
   g:HideEditor()
   Say("HideEditor: editor " + Yes(TestGridState(g)[7]))
   g:BorderStyle := 0
   g:SetFocus()
   Key(g, 13)
   Say("a window made again without border: editor " + Yes(TestGridState(g)[7]) + " " + Where(g))
   g:HideEditor()
   g:RowSelect := .T.
   Key(g, 13)
   Say("RowSelect: Enter leaves the editor closed: " + Yes(!TestGridState(g)[7]))
   g:RowSelect := .F.
   Key(g, 13)
   Say("destroyed while its editor has the focus: " + Yes(TestGridState(g)[7]) + " " + Try({|| g:Destroy()}))
RETURN

// --- the incremental search --------------------------------------------------------------------

STATIC PROCEDURE Search(root)
   LOCAL g := NewGrid(root, 10, 4), i
   TestSend(g, 258, ASC("a"), 0)
   Say("typing without OnSearch: " + Yes(!TestGridState(g)[8]))
   g:OnSearch := {|o, cText| s_log := cText, IIF(cText == "n5", o:SetBookmark(5), NIL)}
   g:SetFocus()
   TestSend(g, 258, ASC("n"), 0)
   Say("n: searched [" + s_log + "] label " + Yes(TestGridState(g)[8]))
   TestSend(g, 258, ASC("5"), 0)
   Say("n5: searched [" + s_log + "] the handler's move followed: " + Where(g))
   TestSend(g, 258, 8, 0)
   TestSend(g, 258, 8, 0)
   Say("two backspaces: [" + s_log + "] label " + Yes(TestGridState(g)[8]))
   TestSend(g, 258, 13, 0)
   TestSend(g, 258, 9, 0)
   Say("Enter and Tab ignored: [" + s_log + "]")
   FOR i := 1 TO 256
      TestSend(g, 258, ASC("x"), 0)
   NEXT
   Say("256 characters typed: the text keeps " + N(LEN(s_log)))
   g:OnSearch := {|o, cText| s_log := cText}
   Say("OnSearch assigned: label " + Yes(TestGridState(g)[8]))
   g:Destroy()
RETURN

// --- colours and pictures -------------------------------------------------------------------

STATIC PROCEDURE Colours(root)
   LOCAL g := NewGrid(root, 10, 4), y0, x2, bmp, top
   g:OnDrawCell := {|o, nRow, nCol, nFore, nBack| IIF(nRow % 2 == 0, nBack := 16777215, nBack := 255)}
   g:NormalColor := 0
   g:SelectedUnfocusColor := 65280
   g:SelectedFocusColor := 65280
   y0 := TestGridState(g)[2] + 1
   Say("snapshot leaves the DC as it was: " + Yes(TestGridSnapshot(g)))
   Say("row 1 (selected, cell 1): " + Hex(TestGridPixel(2, y0 + 3)) + " cell 2: " + Hex(TestGridPixel(g:Sizes[1] + 3, y0 + 3)))
   Say("row 2 (even): " + Hex(TestGridPixel(2, y0 + 20 + 3)) + " row 3 (odd): " + Hex(TestGridPixel(2, y0 + 40 + 3)))

   // Only strings show from Items; an object chooses a picture cell.
   bmp := TBitmap():Create()
   g:Items := {{"text", 12, bmp}, {DATE(), .T., NIL}}
   Say("GetData of a number [" + g:GetData(2) + "] of a bitmap [" + g:GetData(3) + "]")
   g:OnDrawCell := {|o, nRow, nCol, nFore, nBack, oPic| nBack := 16777215, ;
                    IIF(oPic != NIL .AND. nCol == 3, oPic:FileName := "colors.bmp", NIL)}
   g:Row := 2
   Say("snapshot: " + Yes(TestGridSnapshot(g)))
   x2 := g:Sizes[1] + g:Sizes[2]
   top := y0 - 1
   Say("picture cell: mask pixel " + Hex(TestGridPixel(x2 + 6, top)) + " red " + Hex(TestGridPixel(x2 + 7, top)) + ;
       " blue " + Hex(TestGridPixel(x2 + 11, top)) + " beyond " + Hex(TestGridPixel(x2 + 20, top)))
   bmp:Destroy()
   g:Destroy()
RETURN

STATIC FUNCTION Hex(n)
   LOCAL c := "", d
   IF n < 0
      RETURN "none"
   ENDIF
   DO WHILE LEN(c) < 6
      d := n % 16
      c := SUBSTR("0123456789ABCDEF", d + 1, 1) + c
      n := INT(n / 16)
   ENDDO
RETURN c

// --- a subclass that answers the data-source messages --------------------------------------------

FUNCTION TCountGrid()
   IF s_cls == 0
      s_cls := __CLASSDEF("TCountGrid", {|| NIL}, TStringGrid())
      __CLASSDAT(s_cls, 0, 0, {"nPos", "nCount", "nSent"}, 0)
      __CLASSDAT(s_cls, 0, 0, {"bTrap"}, NIL)
      __CLASSMET(s_cls, 1, 0, "DataEof", {|| NIL}, "TCOUNTGRID:DATAEOF")
      __CLASSMET(s_cls, 1, 0, "DataFirst", {|| NIL}, "TCOUNTGRID:DATAFIRST")
      __CLASSMET(s_cls, 1, 0, "DataLast", {|| NIL}, "TCOUNTGRID:DATALAST")
      __CLASSMET(s_cls, 1, 0, "DataNext", {|| NIL}, "TCOUNTGRID:DATANEXT")
      __CLASSMET(s_cls, 1, 0, "DataPrev", {|| NIL}, "TCOUNTGRID:DATAPREV")
      __CLASSMET(s_cls, 1, 0, "DataMoveBy", {|| NIL}, "TCOUNTGRID:DATAMOVEBY")
      __CLASSMET(s_cls, 1, 0, "DataMoveTo", {|| NIL}, "TCOUNTGRID:DATAMOVETO")
      __CLASSMET(s_cls, 1, 0, "DataRecordCount", {|| NIL}, "TCOUNTGRID:DATARECORDCOUNT")
      __CLASSMET(s_cls, 1, 0, "GetBookmark", {|| NIL}, "TCOUNTGRID:GETBOOKMARK")
      __CLASSMET(s_cls, 1, 0, "SetBookmark", {|| NIL}, "TCOUNTGRID:SETBOOKMARK")
      __CLASSMET(s_cls, 1, 0, "GetData", {|| NIL}, "TCOUNTGRID:GETDATA")
      __CLASSMET(s_cls, 1, 0, "Trap", {|| NIL}, "TCOUNTGRID:TRAP")
   ENDIF
RETURN __CLASSOBJ(s_cls)

METHOD TCountGrid:DataEof()
   ::Trap("eof")
RETURN ::nPos < 1 .OR. ::nPos > ::nCount

METHOD TCountGrid:DataFirst()
   ::Trap("first")
   ::nPos := 1
RETURN 1

METHOD TCountGrid:DataLast()
   ::Trap("last")
   ::nPos := MAX(::nCount, 1)
RETURN ::nPos

METHOD TCountGrid:DataNext()
   ::Trap("next")
   ::nPos += 1
RETURN NIL

METHOD TCountGrid:DataPrev()
   ::Trap("prev")
   IF ::nPos > 1
      ::nPos -= 1
   ENDIF
RETURN NIL

METHOD TCountGrid:DataMoveBy(n)
   LOCAL nOld := ::nPos
   ::Trap("moveby")
   ::nPos := MAX(1, MIN(::nCount, ::nPos + n))
RETURN ::nPos - nOld

METHOD TCountGrid:DataMoveTo(n)
   ::Trap("moveto")
   ::nPos := MAX(1, MIN(::nCount, n))
RETURN ::nPos

METHOD TCountGrid:DataRecordCount()
   ::Trap("count")
RETURN ::nCount

METHOD TCountGrid:GetBookmark()
   ::Trap("bookmark")
RETURN ::nPos

METHOD TCountGrid:SetBookmark(n)
   ::nPos := n
RETURN NIL

METHOD TCountGrid:GetData(nCol)
   ::Trap("getdata")
RETURN "r" + N(::nPos) + "c" + N(nCol)

METHOD TCountGrid:Trap(cWhat)
   ::nSent += 1
   IF ::bTrap != NIL
      EVAL(::bTrap, Self, cWhat)
   ENDIF
RETURN NIL

STATIC FUNCTION NewCountGrid(root, nRows, nLines)
   LOCAL g := TCountGrid():Create(root)
   g:nPos := 1
   g:nCount := nRows
   g:SetBounds(10, 10, 400, 60)
   g:Header := {"Uno", "Dos", "Tres"}
   g:RowHeight := 20
   Shown(root)
   g:Refresh()
   FitLines(g, nLines)
RETURN g

STATIC PROCEDURE OverSubclass(root)
   LOCAL g := NewCountGrid(root, 50, 5)
   Say("subclass: class " + g:ClassName + " Row " + N(g:Row) + " shows " + g:GetData(2))
   Key(g, 34)
   Say("PgDn: " + Where(g) + " source at " + N(g:nPos))
   Key(g, 35)
   Say("End: " + Where(g) + " source at " + N(g:nPos))
   Key(g, 38)
   Say("Up: " + Where(g) + " source at " + N(g:nPos))
   g:nPos := 20
   g:Refresh()
   Say("moved by xBase code to 20 and Refresh: " + Where(g))
   g:nPos := 1
   g:Refresh()
   Say("moved to the top and Refresh: " + Where(g))
   g:Destroy()
RETURN

// Random moves; after each, Row, RowPos, the top line and the bar must agree
// with the data source's own position.
STATIC PROCEDURE RandomMoves(root)
   LOCAL g := NewCountGrid(root, 37, 6), seed := 20261229, i, k, bad := 0, lines, y0, first := ""
   LOCAL keys := {33, 34, 35, 36, 38, 40, 38, 40}
   lines := TestGridState(g)[1]
   y0 := TestGridState(g)[2] + 1
   FOR i := 1 TO 400
      seed := (seed * 16807) % 2147483647
      k := seed % 12
      DO CASE
      CASE k < 8
         Key(g, keys[k + 1])
      CASE k == 8
         TestSend(g, 513, 1, MakeLong(5, y0 + (seed % lines) * 20 + 10))
         TestSend(g, 514, 0, MakeLong(5, y0 + (seed % lines) * 20 + 10))
      CASE k == 9
         TestSendWindow(g:Handle, 522, Wheel(IIF(seed % 2 == 0, 1, -1) * (1 + seed % 3)), 0)
      CASE k == 10
         TestGridThumb(g, 1 + seed % 37)
      OTHERWISE
         VBar(g, seed % 8)
      ENDCASE
      IF g:Row != g:nPos .OR. g:RowPos < 1 .OR. g:RowPos > lines .OR. g:TopRow < 1 .OR. ;
         TestGridState(g)[4] != g:Row .OR. g:Row > 37 .OR. (g:RowPos > g:Row)
         bad++
         IF first == ""
            first := "move " + N(i) + " (" + N(k) + "): " + Where(g) + " source " + N(g:nPos)
         ENDIF
      ENDIF
   NEXT
   Say("400 random moves (seed 20261229): " + N(bad) + " disagreements " + first)
   g:Destroy()
RETURN

// A paint reads only the visible rows.
STATIC PROCEDURE Paging(root)
   LOCAL small := NewCountGrid(root, 100, 8), big := NewCountGrid(root, 1000000, 8), a, b
   small:Visible := .T.
   big:Visible := .T.
   TestPump({|| .T.})
   small:nSent := 0
   Key(small, 34)
   Key(small, 34)
   a := small:nSent
   big:nSent := 0
   Key(big, 34)
   Key(big, 34)
   b := big:nSent
   Say("two page downs: 100 rows " + N(a) + " messages, 1000000 rows " + N(b) + " messages; " + ;
       Where(big))
   small:nSent := 0
   Key(small, 35)
   big:nSent := 0
   Key(big, 35)
   Say("End: " + N(small:nSent) + " and " + N(big:nSent) + " messages; " + Where(big))
   small:Destroy()
   big:Destroy()
RETURN

// --- nothing to show ------------------------------------------------------------------------

STATIC PROCEDURE Degenerate(root)
   LOCAL g := NewGrid(root, 10, 4), a
   g:RowHeight := 0
   Moves(g, "row height 0")
   g:RowHeight := -5
   Moves(g, "row height -5")
   g:RowHeight := 20
   g:Height := 12
   Moves(g, "a window lower than a row")
   g:Height := 150
   g:Header := {""}
   g:Sizes := {}
   Moves(g, "no columns")
   g:Header := {"Uno", "Dos"}
   a := {{"a", "b"}, "not a row", 5, NIL, {"c"}, {}}
   g:Items := a
   Moves(g, "rows that are not arrays")
   TestShrink(a[1], 0)
   TestShrink(a, 2)
   Moves(g, "rows shortened after")
   g:Destroy()
RETURN

STATIC PROCEDURE Moves(g, cWhat)
   LOCAL keys := {40, 34, 35, 33, 36, 39, 37, 13, 38}, i
   FOR i := 1 TO LEN(keys)
      Key(g, keys[i])
   NEXT
   TestSend(g, 513, 1, MakeLong(5, 30))
   TestSend(g, 514, 0, MakeLong(5, 30))
   TestSendWindow(g:Handle, 522, Wheel(-3), 0)
   Say(cWhat + ": paint " + Yes(TestGridSnapshot(g)) + " lines " + N(TestGridState(g)[1]) + " " + Where(g))
RETURN

// --- data-source messages that break or destroy the grid ----------------------------------------

STATIC PROCEDURE Breaking(root)
   LOCAL g := NewCountGrid(root, 30, 5), gdi := TestGdiObjects(), records := TestGdiRecords(), n := 0
   g:bTrap := {|o, c| IIF(c == "getdata" .AND. ++n == 7, BREAK("stop"), NIL)}
   Key(g, 40)
   Say("GetData breaks in the middle of a paint: " + Try({|| TestGridSnapshot(g)}) + " then " + Where(g) + ;
       " source " + N(g:nPos))
   g:Refresh()
   Say("Refresh takes Row back from the source: " + Where(g) + " source " + N(g:nPos))
   Say("DC restored by the next paint: " + Yes(TestGridSnapshot(g)))
   n := 0
   g:bTrap := {|o, c| IIF(c == "moveby" .AND. ++n == 1, BREAK("stop"), NIL)}
   Say("DataMoveBy breaks in a page down: " + Try({|| Key(g, 34)}) + " then " + Where(g))
   g:bTrap := NIL
   Say("GDI objects as before: " + Yes(TestGdiObjects() == gdi) + " records " + Yes(TestGdiRecords() == records))
   g:bTrap := {|o, c| IIF(c == "getdata", o:Destroy(), NIL)}
   Say("destroyed by GetData in a paint: " + Try({|| TestGridSnapshot(g)}) + " then " + Try({|| g:Row}))
   g := NewCountGrid(root, 30, 5)
   g:bTrap := {|o, c| IIF(c == "moveby", o:Destroy(), NIL)}
   Say("destroyed by DataMoveBy in a page down: " + Try({|| Key(g, 34)}) + " then " + Try({|| g:Row}))
   g := NewCountGrid(root, 30, 5)
   g:OnChange := {|o| o:Destroy()}
   Say("destroyed by OnChange after Down: " + Try({|| Key(g, 40)}) + " then " + Try({|| g:Row}))
   g := NewCountGrid(root, 30, 5)
   g:bTrap := {|o, c| IIF(c == "eof", o:Destroy(), NIL)}
   Say("destroyed by DataEof in a click: " + Try({|| TestSend(g, 513, 1, MakeLong(5, 30))}) + " then " + ;
       Try({|| g:Row}))
   Say("GDI objects after: " + Yes(TestGdiObjects() <= gdi))
RETURN

// Runs one part of the test; an error that escapes it is reported.
STATIC PROCEDURE Section(cName, bPart)
   LOCAL cResult := Try(bPart)
   IF cResult != "no error"
      Say(cName + " stopped: " + cResult)
   ENDIF
RETURN

// --- helpers ------------------------------------------------------------------------------------

STATIC FUNCTION AJoin(a)
   LOCAL c := "", i
   FOR i := 1 TO LEN(a)
      c += IIF(c == "", "", ",") + N(a[i])
   NEXT
RETURN "{" + c + "}"

STATIC FUNCTION MakeLong(nLow, nHigh)
RETURN nLow + nHigh * 65536

STATIC FUNCTION Try(bBlock)
   LOCAL e
   BEGIN SEQUENCE
      Eval(bBlock)
      RETURN "no error"
   RECOVER USING e
   END SEQUENCE
   IF VALTYPE(e) != "O"
      RETURN "break"
   ENDIF
RETURN e:SubSystem + " " + N(e:SubCode) + IIF(e:SubSystem == "GUI", "", " " + e:Description + " " + e:Operation)

STATIC FUNCTION N(n)
RETURN LTRIM(STR(n))

STATIC FUNCTION Yes(l)
RETURN IIF(l, "yes", "no")

STATIC PROCEDURE Say(cText)
   OUTSTD(cText + CHR(10))
RETURN
