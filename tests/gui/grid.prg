// The grid seen from xBase, in real windows: over Items and over an xBase
// subclass that answers the data-source messages. Keys, mouse, wheel,
// both scroll bars, resizing, column dragging, the corner panel, a header
// font change, the editor (a TEdit on a form, entered and left with keys
// and the mouse, written back to Items and to a data source, destroyed or
// broken from its events), the incremental search and whatever its
// handler leaves in the text, OnDrawCell colours and picture cells;
// multi-line, word-wrapped and right-aligned cells and grid lines off;
// the editor and FitToCol over the last column wherever the grid
// stands; a seeded run
// of random moves that checks Row, RowPos and the data source after each;
// a page down that reads the same few rows with 100 or 1,000,000 rows
// behind it; row heights, windows and rows that leave nothing to show;
// data-source messages that BREAK or destroy the grid in the middle; the
// bars' alignments reached by message; the focus mark of each focus style
// with visual styles on, then off (which stays so for the session).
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
EXTERNAL GuiWaitFor AS GuiWaitFor
EXTERNAL GuiFocus AS GuiFocus
EXTERNAL GuiWindowInfo AS GuiWindowInfo
EXTERNAL GuiCursorTo AS GuiCursorTo
EXTERNAL GuiSnap AS GuiSnap
EXTERNAL GuiSend AS GuiSend
EXTERNAL GuiThemesOff AS GuiThemesOff
EXTERNAL CLASSADD AS ClassAddMethod

// Messages: 256 WM_KEYDOWN, 258 WM_CHAR, 277 WM_VSCROLL, 276 WM_HSCROLL,
// 512 WM_MOUSEMOVE, 513/514 WM_LBUTTONDOWN/UP, 516 WM_RBUTTONDOWN,
// 522 WM_MOUSEWHEEL. Keys: 13 Enter, 33 PgUp, 34 PgDn, 35 End, 36 Home,
// 37 Left, 38 Up, 39 Right, 40 Down.

STATIC s_log := ""
STATIC s_count := 0
STATIC s_cls := 0
STATIC s_editors := {}
STATIC s_leave := NIL
STATIC s_leaving := .F.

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
   Section("Parts", {|| Parts(root)})
   Section("Editor", {|| Editor()})
   Section("Search", {|| Search(root)})
   Section("Colours", {|| Colours(root)})
   Section("Cells", {|| Cells(root)})
   Section("Placing", {|| Placing()})
   Section("OverSubclass", {|| OverSubclass(root)})
   Section("RandomMoves", {|| RandomMoves(root)})
   Section("Paging", {|| Paging(root)})
   Section("Degenerate", {|| Degenerate(root)})
   Section("Breaking", {|| Breaking(root)})
   Section("BarAlignments", {|| BarAlignments(root)})
   Section("FocusMarks", {|| FocusMarks()})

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
   Say("SelectedFont := 1: " + Try({|| g:SelectedFont := 1}) + ", HeaderFont := 1: " + ;
       Try({|| g:HeaderFont := 1}) + ", FooterFont := 1: " + Try({|| g:FooterFont := 1}))
   Say("HeaderImageList := 1: " + Try({|| g:HeaderImageList := 1}) + ", FooterImageList := 1: " + ;
       Try({|| g:FooterImageList := 1}))
   // RowPos has no setter message: assigning it fails as for any message
   // the class lacks, and changes nothing.
   Say("RowPos := 2: " + Try({|| g:RowPos := 2}) + ", RowPos " + N(g:RowPos))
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
   // Less than a notch, as a precision touchpad sends: no whole notch, a
   // page in the direction of the movement.
   TestSendWindow(g:Handle, 522, WheelDelta(-40), 0)
   Say("wheel down a third of a notch: " + Where(g))
   TestSendWindow(g:Handle, 522, WheelDelta(40), 0)
   Say("wheel up a third of a notch: " + Where(g))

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
RETURN WheelDelta(nNotches * 120)

// WM_MOUSEWHEEL's wParam for a movement of d (120 a notch, + away from the user).
STATIC FUNCTION WheelDelta(d)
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
   // With the horizontal bar alone, its range still leaves the vertical
   // bar's room: 150 + 140 fit the client width, not that less the bar.
   g:RowSelect := .F.
   g:ScrollBars := 1
   g:Sizes := {150, 150, 140}
   Say("ScrollBars 1, widths {150,150,140}: horizontal bar max " + N(TestGridState(g)[5]))
   // A bar move lowers the current column while the columns from LeftCol
   // to it do not fit, also below LeftCol when LeftCol's is too wide.
   g:ScrollBars := 3
   g:Sizes := {150, 400, 150}
   g:Col := 3
   Say("a column wider than the grid: Col " + N(g:Col) + " LeftCol " + N(g:LeftCol))
   TestSend(g, 276, 0, TestGridPart(g, 3))
   Say("horizontal bar left: LeftCol " + N(g:LeftCol) + " Col " + N(g:Col))
   g:Destroy()
RETURN

// --- the corner panel and the header's font -------------------------------------------------

STATIC PROCEDURE Parts(root)
   LOCAL g := NewGrid(root, 10, 4), corner, info, h0, rows0, parts, i
   corner := TestGridPart(g, 6)
   info := GuiWindowInfo(corner)
   Say("corner: class " + info[12] + " visible " + Yes(info[3]) + " " + N(info[8] - info[6]) + "x" + ;
       N(info[9] - info[7]) + " as the bars: " + Yes(info[8] - info[6] == GuiWindowInfo(TestGridPart(g, 4))[8] - ;
       GuiWindowInfo(TestGridPart(g, 4))[6]))
   g:ScrollBars := 2
   Say("ScrollBars 2: corner visible " + Yes(GuiWindowInfo(corner)[3]))
   g:ScrollBars := 3
   Say("ScrollBars 3: corner visible " + Yes(GuiWindowInfo(corner)[3]))
   // A header font change takes effect at once: the header's height and
   // the lines that fit follow it without another layout.
   h0 := Bar(g, 1)
   rows0 := TestGridState(g)[1]
   g:HeaderFont:Size := 24
   Say("header font 24: the header grew " + Yes(Bar(g, 1) > h0) + ", the rows start below it " + ;
       Yes(TestGridState(g)[2] >= Bar(g, 1) - 2) + ", fewer lines " + Yes(TestGridState(g)[1] < rows0))
   g:HeaderFont:Size := 8
   Say("header font 8: the rows follow the header " + Yes(ABS(TestGridState(g)[2] - Bar(g, 1)) <= 2) + ;
       ", lines back " + Yes(TestGridState(g)[1] >= rows0))
   h0 := Bar(g, 1)
   g:ShowHeader := .F.
   g:HeaderFont:Size := 14
   Say("hidden header, font 14: header height " + N(TestGridState(g)[2]))
   // The font changed while the header was hidden: shown again, the header
   // draws with it and has its height.
   g:ShowHeader := .T.
   Say("shown again: the header's window has the new font " + ;
       Yes(GuiSend(TestGridPart(g, 1), 49, 0, 0) == g:HeaderFont:Handle) + ", grew " + Yes(Bar(g, 1) > h0) + ;
       ", the rows start below it " + Yes(ABS(TestGridState(g)[2] - Bar(g, 1)) <= 2))
   g:ShowFooter := .T.
   g:Footer := {"1", "2", "3"}
   rows0 := TestGridState(g)[1]
   h0 := TestGridState(g)[2]
   g:FooterFont:Size := 24
   Say("footer font 24: fewer lines " + Yes(TestGridState(g)[1] < rows0) + ", header height kept " + ;
       Yes(TestGridState(g)[2] == h0))
   // The bars, the search label, the corner and the editor are the grid's
   // own: a Destroy sent to one of them through Controls leaves it in place.
   parts := g:Controls
   FOR i := 1 TO LEN(parts)
      parts[i]:Destroy()
   NEXT
   g:Refresh()
   Key(g, 34)
   Say("Destroy sent to each of the grid's " + N(LEN(parts)) + " controls: still " + N(LEN(g:Controls)) + ;
       ", the header answers " + Yes(Bar(g, 1) > 0) + ", page down to row " + N(g:Row))
   g:Destroy()
RETURN

// The height of a bar's window (1 header, 2 footer).
STATIC FUNCTION Bar(g, nPart)
   LOCAL info := GuiWindowInfo(TestGridPart(g, nPart))
RETURN info[9] - info[7]

// --- the editor -------------------------------------------------------------------------------

// A form with a button, the grid and an entry field after it.
STATIC FUNCTION EditorForm(bGrid, lButtonFirst)
   LOCAL f := TForm():Create(APPLICATION), g, b, e
   MEMVAR APPLICATION
   f:Caption := "Grid editor"
   f:SetBounds(60, 60, 480, 300)
   IF lButtonFirst
      b := TButton():Create(f)
      b:SetBounds(400, 240, 60, 24)
      b:Caption := "Before"
   ENDIF
   g := EVAL(bGrid, f)
   g:SetBounds(10, 10, 400, 100)
   g:RowHeight := 20
   g:AllowEdit := .T.
   e := TEdit():Create(f)
   e:SetBounds(10, 240, 100, 0)
   f:Show()
   GuiWaitFor({|| f:Visible}, 5000)
   FitLines(g, 4)
   g:SetFocus()
   GuiWaitFor({|| GuiFocus() == g:Handle}, 5000)
RETURN {f, g, e, b}

STATIC FUNCTION ItemsGrid(f)
   LOCAL g := TStringGrid():Create(f), a := {}, i
   g:Header := {"Nombre", "Apellido", "Dirección"}
   FOR i := 1 TO 10
      AADD(a, {"n" + N(i), "a" + N(i), "d" + N(i)})
   NEXT
   g:Items := a
RETURN g

STATIC FUNCTION CountGrid(f)
   LOCAL g := TCountGrid():Create(f)
   g:nPos := 1
   g:nCount := 30
   g:Header := {"Uno", "Dos", "Tres"}
RETURN g

// Logs the editor's events with what they receive.
STATIC PROCEDURE Watch(g, oOther)
   g:OnEnter := {|| s_log += "grid enter;"}
   g:OnExit := {|| s_log += "grid exit;"}
   g:OnEnterEditor := {|o, ed| s_log += "enter " + Who(o, ed) + " [" + ed:Caption + "] " + N(o:Row) + "," + ;
                        N(o:Col) + ";"}
   g:OnExitEditor := {|o, ed| s_log += "exit " + Who(o, ed) + " [" + ed:Caption + "];"}
   oOther:OnEnter := {|| s_log += "other enter;"}
RETURN

// The grid and the editor as the events receive them: always the same TEdit.
STATIC FUNCTION Who(o, ed)
   IF ed:Cargo == NIL
      ed:Cargo := LEN(s_editors) + 1
      AADD(s_editors, ed)
   ENDIF
RETURN IIF(o:ClassName == "TSTRINGGRID" .OR. o:ClassName == "TCOUNTGRID", "", "self? ") + ed:ClassName

STATIC FUNCTION Editing(g)
RETURN TestGridState(g)[7]

STATIC PROCEDURE EdChars(g, cText)
   LOCAL i
   FOR i := 1 TO LEN(cText)
      TestSendWindow(TestGridPart(g, 5), 258, ASC(SUBSTR(cText, i, 1)), 0)
   NEXT
RETURN

STATIC PROCEDURE EdKey(g, nKey)
   TestSendWindow(TestGridPart(g, 5), 256, nKey, 0)
RETURN

STATIC FUNCTION Take()
   LOCAL c := s_log
   s_log := ""
RETURN c

STATIC PROCEDURE Editor()
   LOCAL w := EditorForm({|f| ItemsGrid(f)}, .F.), f := w[1], g := w[2], other := w[3], ed, y0, x, info, n
   Watch(g, other)
   g:AllowEdit := .F.
   Key(g, 13)
   Say("Enter without AllowEdit: editor " + Yes(Editing(g)))
   g:AllowEdit := .T.
   Take()
   Key(g, 40)
   Key(g, 39)
   Key(g, 13)
   Say("Enter on row 2, column 2: editor " + Yes(Editing(g)) + " focused " + Yes(GuiFocus() == TestGridPart(g, 5)) + ;
       " / " + Take())
   ed := s_editors[1]
   Say("the editor: " + ed:ClassName + " picture of " + ;
       N(LEN(ed:Picture)) + " X " + Yes(ed:Picture == REPLICATE("X", 256)) + " border " + N(ed:BorderStyle) + ;
       " autosize " + Yes(ed:AutoSize) + " margins " + N(ed:LeftMargin) + "," + N(ed:RightMargin) + ;
       " all selected " + Yes(ed:SelStart == 0 .AND. ed:SelLength == 2))
   // Over the cell: one pixel inside its lines, as high as a row less 2.
   y0 := TestGridState(g)[2]
   Say("placed over the cell: left " + N(ed:Left) + " (column 1 is " + N(g:Sizes[1]) + ") top " + N(ed:Top) + ;
       " (line 2 starts at " + N(y0 + 20) + ") " + N(ed:Width) + "x" + N(ed:Height))
   EdChars(g, "Zq")
   GuiWaitFor({|| .T.})
   GuiSnap(f:Handle, "grid_editor")
   Say("typed Zq: text [" + ed:Caption + "] Items[2][2] still " + g:Items[2][2])
   EdKey(g, 13)
   Say("Enter: editor " + Yes(Editing(g)) + " grid focused " + Yes(GuiFocus() == g:Handle) + " Items[2][2] " + ;
       g:Items[2][2] + " / " + Take())
   // Down and Esc leave the editor as Enter does; Esc keeps what was typed.
   Key(g, 13)
   EdChars(g, "Dn")
   EdKey(g, 40)
   Say("Down: editor " + Yes(Editing(g)) + " Items[2][2] " + g:Items[2][2] + " " + Where(g))
   Key(g, 13)
   EdChars(g, "Es")
   EdKey(g, 27)
   Say("Esc: editor " + Yes(Editing(g)) + " Items[2][2] " + g:Items[2][2] + " / " + Take())
   // The mouse: a click on the current cell opens it, on another cell it
   // only selects; a click on the grid while editing leaves the editor.
   y0 := TestGridState(g)[2] + 1
   x := g:Sizes[1] + 5
   TestSend(g, 513, 1, MakeLong(x, y0 + 2 * 20 + 10))
   TestSend(g, 514, 0, MakeLong(x, y0 + 2 * 20 + 10))
   Say("click on another cell: editor " + Yes(Editing(g)) + " " + Where(g))
   TestSend(g, 513, 1, MakeLong(x, y0 + 2 * 20 + 10))
   TestSend(g, 514, 0, MakeLong(x, y0 + 2 * 20 + 10))
   Say("click on the current cell: editor " + Yes(Editing(g)) + " / " + Take())
   EdChars(g, "Mo")
   TestSend(g, 513, 1, MakeLong(5, y0 + 10))
   TestSend(g, 514, 0, MakeLong(5, y0 + 10))
   Say("click on row 1 while editing: editor " + Yes(Editing(g)) + " Items[3][2] " + g:Items[3][2] + " " + ;
       Where(g) + " / " + Take())
   TestSend(g, 515, 1, MakeLong(5, y0 + 10))
   TestSend(g, 514, 0, MakeLong(5, y0 + 10))
   Say("double click: editor " + Yes(Editing(g)) + " / " + Take())
   // Leaving for another control of the form commits as well.
   other:SetFocus()
   Say("focus to the next control: editor " + Yes(Editing(g)) + " Items[1][1] " + g:Items[1][1] + " / " + Take())
   // HideEditor closes without a key and gives the grid the focus.
   g:SetFocus()
   Key(g, 13)
   EdChars(g, "Hi")
   Take()
   g:HideEditor()
   Say("HideEditor: editor " + Yes(Editing(g)) + " grid focused " + Yes(GuiFocus() == g:Handle) + " Items[1][1] " + ;
       g:Items[1][1] + " / " + Take())
   // A window made again brings the editor's window with it; with RowSelect
   // the editor never opens.
   g:BorderStyle := 0
   g:SetFocus()
   Key(g, 13)
   Say("a window made again without border: editor " + Yes(Editing(g)) + " focused " + ;
       Yes(GuiFocus() == TestGridPart(g, 5)) + " left " + N(ed:Left) + " / " + Take())
   EdKey(g, 13)
   g:BorderStyle := 1
   g:RowSelect := .T.
   Key(g, 13)
   Say("RowSelect: Enter leaves the editor closed: " + Yes(!Editing(g)) + " / " + Take())
   g:RowSelect := .F.
   // An OnExitEditor that calls ShowEditor keeps the editor open, with the
   // text as typed; it is not entered a second time.
   g:OnExitEditor := {|o, ed| s_log += "exit [" + ed:Caption + "];", IIF(ed:Caption == "bad", o:ShowEditor(), NIL)}
   Key(g, 13)
   EdChars(g, "bad")
   Take()
   EdKey(g, 13)
   GuiWaitFor({|| GuiFocus() == TestGridPart(g, 5)}, 5000)
   Say("kept open by OnExitEditor: editor " + Yes(Editing(g)) + " focused " + ;
       Yes(GuiFocus() == TestGridPart(g, 5)) + " text [" + ed:Caption + "] / " + Take())
   EdChars(g, "ok")
   EdKey(g, 13)
   Say("then ok and Enter: editor " + Yes(Editing(g)) + " Items[1][1] " + g:Items[1][1] + " / " + Take())
   // The editor is a part of the grid: Destroy sent to it does nothing.
   g:OnEnterEditor := {|o, ed| ed:Destroy()}
   Key(g, 13)
   Say("Destroy sent to the editor: editor " + Yes(Editing(g)) + " " + ed:ClassName + " " + Try({|| ed:Caption}))
   g:HideEditor()
   // The wheel over the corner panel moves the grid.
   Key(g, 36)
   info := GuiWindowInfo(TestGridPart(g, 6))
   GuiCursorTo(INT((info[6] + info[8]) / 2), INT((info[7] + info[9]) / 2))
   TestSendWindow(TestGridPart(g, 6), 522, Wheel(-1), MakeLong(INT((info[6] + info[8]) / 2), INT((info[7] + info[9]) / 2)))
   Say("wheel over the corner panel: " + Where(g))
   TestSendWindow(TestGridPart(g, 6), 522, WheelDelta(40), MakeLong(INT((info[6] + info[8]) / 2), INT((info[7] + info[9]) / 2)))
   Say("a third of a notch up there: " + Where(g))
   Say("one editor object throughout: " + Yes(LEN(s_editors) == 1))
   // Destroyed while its editor has the focus.
   g:OnEnterEditor := NIL
   Key(g, 13)
   Say("destroyed while its editor has the focus: " + Yes(Editing(g)) + " " + Try({|| g:Destroy()}) + ;
       " then the form's entry field takes the focus: " + Try({|| other:SetFocus()}) + " " + ;
       Yes(GuiFocus() == other:Handle))
   f:Destroy()

   // With a control before the grid, the editor takes the grid's place in
   // the tab order when entered, so Enter moves the focus to that control.
   w := EditorForm({|f| ItemsGrid(f)}, .T.)
   f := w[1]
   g := w[2]
   s_editors := {}
   Watch(g, w[4])
   Say("button first: grid TabOrder " + N(g:TabOrder))
   Take()
   Key(g, 13)
   Say("entered: editor TabOrder " + N(s_editors[1]:TabOrder) + " grid " + N(g:TabOrder))
   EdChars(g, "Bt")
   EdKey(g, 13)
   Say("Enter: editor " + Yes(Editing(g)) + " button focused " + Yes(GuiFocus() == w[4]:Handle) + " Items[1][1] " + ;
       g:Items[1][1] + " / " + Take())
   f:Destroy()

   // A data-source subclass: Items stays empty; OnExitEditor stores the value.
   w := EditorForm({|f| CountGrid(f)}, .F.)
   f := w[1]
   g := w[2]
   Watch(g, w[3])
   g:OnExitEditor := {|o, ed| s_log += "store row " + N(o:nPos) + " col " + N(o:Col) + " [" + ed:Caption + "];"}
   Key(g, 40)
   Take()
   Key(g, 13)
   EdChars(g, "xy")
   EdKey(g, 13)
   Say("data source: " + Take() + " Items " + N(LEN(g:Items)) + " editor " + Yes(Editing(g)))
   // An OnExitEditor that breaks: the editor closes, the grid goes on.
   g:OnExitEditor := {|| BREAK("stop")}
   Key(g, 13)
   EdKey(g, 13)
   Say("OnExitEditor breaks: editor " + Yes(Editing(g)) + " AllowSelect " + Yes(g:AllowSelect) + " " + Where(g) + ;
       " source " + N(g:nPos))
   g:OnExitEditor := NIL
   Key(g, 13)
   Say("and opens again: " + Yes(Editing(g)))
   EdKey(g, 13)
   // A GetData that breaks while the editor is entered: the editor stays
   // open and is left as usual (what it holds is not the cell's value, so
   // a grid over Items would not store it).
   // (The grid's OnExit comes just before the editor's entry.)
   n := 0
   g:OnExit := {|| n := 1}
   g:bTrap := {|o, c| IIF(c == "getdata" .AND. n == 1, (n := 2, BREAK("stop")), NIL)}
   g:OnExitEditor := {|o, ed| s_log += "exit;"}
   Take()
   Say("GetData breaks on entering: " + Try({|| Key(g, 13)}) + " editor " + Yes(Editing(g)) + " / " + Take())
   g:bTrap := NIL
   EdKey(g, 13)
   Say("then Enter: editor " + Yes(Editing(g)) + " grid focused " + Yes(GuiFocus() == g:Handle) + " / " + Take())
   // Destroyed by its own editor events.
   g:OnExitEditor := {|o| o:Destroy()}
   Key(g, 13)
   Say("destroyed by OnExitEditor: " + Try({|| EdKey(g, 13)}) + " then " + Try({|| g:Row}) + " the form goes on: " + ;
       Try({|| w[3]:SetFocus()}) + " " + Yes(GuiFocus() == w[3]:Handle))
   f:Destroy()
   w := EditorForm({|f| CountGrid(f)}, .F.)
   g := w[2]
   g:OnEnterEditor := {|o| o:Destroy()}
   Say("destroyed by OnEnterEditor: " + Try({|| Key(g, 13)}) + " then " + Try({|| g:Row}) + " the form goes on: " + ;
       Try({|| w[3]:SetFocus()}) + " " + Yes(GuiFocus() == w[3]:Handle))
   w[1]:Destroy()
RETURN

// --- the incremental search --------------------------------------------------------------------

STATIC PROCEDURE Search(root)
   LOCAL g := NewGrid(root, 10, 4), i, a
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
   // Whatever OnSearch leaves in the text is taken safely: a longer text
   // is cut to 255 characters, any other value is an empty search. Each
   // case: the handler leaves the value on "q"; then Backspace and "r".
   a := {REPLICATE("y", 300), REPLICATE("z", 1000), 42, NIL, {1}}
   FOR i := 1 TO LEN(a)
      g:OnSearch := {|o, cText| Leave(@cText)}
      g:ShowSearch := VALTYPE(a[i]) == "C"
      s_leave := a[i]
      s_leaving := .T.
      TestSend(g, 258, ASC("q"), 0)
      TestSend(g, 258, 8, 0)
      TestSend(g, 258, ASC("r"), 0)
      Say("OnSearch leaves " + VALTYPE(a[i]) + IIF(VALTYPE(a[i]) == "C", " of " + N(LEN(a[i])), "") + ;
          ": then searched " + N(LEN(s_log)) + " " + LEFT(s_log, 1) + SUBSTR(s_log, LEN(s_log), 1) + ;
          IIF(g:ShowSearch, " label " + Yes(TestGridState(g)[8]), ""))
   NEXT
   g:OnSearch := {|o, cText| s_log := cText}
   Say("OnSearch assigned: label " + Yes(TestGridState(g)[8]))
   g:Destroy()
RETURN

// OnSearch's handler: logs the text, and once leaves s_leave in it.
STATIC FUNCTION Leave(cText)
   s_log := cText
   IF s_leaving
      cText := s_leave
      s_leaving := .F.
   ENDIF
RETURN NIL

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

// How cells draw their text, seen in a snapshot of row 2 (white cells,
// black text): multi-line and word-wrapped cells, right alignment, grid
// lines off.
STATIC PROCEDURE Cells(root)
   LOCAL g := NewGrid(root, 4, 2), st, th, top, x1 := 1, x2
   g:RowHeight := 60
   FitLines(g, 2)
   g:Sizes := {120, 100, 100}
   g:NormalColor := 16777215
   g:Items := {{"", "", ""}, {"A" + CRLF() + CRLF() + "B", "", ""}, {"", "", ""}}
   st := TestGridState(g)
   th := st[11]
   top := st[2] + 60
   x2 := 118
   g:MultiLine := .T.
   TestGridSnapshot(g)
   Say("MultiLine, A CR LF CR LF B: ink in lines 1, 2, 3: " + Yes(Ink(x1, top + 2, x2, top + th)) + " " + ;
       Yes(Ink(x1, top + th, x2, top + 2 * th)) + " " + Yes(Ink(x1, top + 2 * th, x2, top + 59)))
   g:MultiLine := .F.
   TestGridSnapshot(g)
   Say("single line: ink in line 1 " + Yes(Ink(x1, top + 2, x2, top + th - 2)) + ", around the middle " + ;
       Yes(Ink(x1, top + 22, x2, top + 38)))
   g:Items := {{"", "", ""}, {"aaaa bbbb cccc dddd eeee", "", ""}, {"", "", ""}}
   g:WordWrap := .T.
   TestGridSnapshot(g)
   Say("WordWrap: ink in lines 1 and 2: " + Yes(Ink(x1, top + 2, x2, top + th)) + " " + ;
       Yes(Ink(x1, top + th, x2, top + 2 * th)))
   g:WordWrap := .F.
   g:Items := {{"", "", ""}, {"x", "", ""}, {"", "", ""}}
   g:Alignments := {1}
   TestGridSnapshot(g)
   Say("right-aligned: ink at the left " + Yes(Ink(x1, top + 2, 60, top + 58)) + ", at the right " + ;
       Yes(Ink(60, top + 2, x2, top + 58)))
   g:Alignments := {0}
   TestGridSnapshot(g)
   Say("left-aligned: ink at the left " + Yes(Ink(x1, top + 2, 60, top + 58)) + ", at the right " + ;
       Yes(Ink(60, top + 2, x2, top + 58)))
   Say("grid lines on: vertical " + Yes(Lines(119, top + 5, 119, top + 55)) + ", horizontal " + ;
       Yes(Lines(5, top + 60, 100, top + 60)))
   g:GridHorizontal := .F.
   g:GridVertical := .F.
   TestGridSnapshot(g)
   Say("grid lines off: vertical " + Yes(Lines(119, top + 5, 119, top + 55)) + ", horizontal " + ;
       Yes(Lines(5, top + 60, 100, top + 60)))
   g:Destroy()
RETURN

// Whether the last snapshot has a pixel of text (neither white nor the
// grid lines' grey) in the rectangle x1..x2, y1..y2 (ends excluded).
STATIC FUNCTION Ink(x1, y1, x2, y2)
   LOCAL x, y, c
   FOR y := y1 TO y2 - 1
      FOR x := x1 TO x2 - 1
         c := TestGridPixel(x, y)
         IF c != 16777215 .AND. c != 12632256
            RETURN .T.
         ENDIF
      NEXT
   NEXT
RETURN .F.

// Whether the last snapshot has a pixel of the grid lines on the segment.
STATIC FUNCTION Lines(x1, y1, x2, y2)
   LOCAL x, y
   FOR y := y1 TO y2
      FOR x := x1 TO x2
         IF TestGridPixel(x, y) == 12632256
            RETURN .T.
         ENDIF
      NEXT
   NEXT
RETURN .F.

// The editor and FitToCol over column 3 get the column's visible width,
// wherever the grid stands: they end where the vertical bar begins.
STATIC PROCEDURE Placing()
   LOCAL f := TForm():Create(APPLICATION), g, b, a, i, bar, info, ed
   MEMVAR APPLICATION
   f:Caption := "Grid placing"
   f:SetBounds(20, 20, 760, 300)
   g := ItemsGrid(f)
   g:AllowEdit := .T.
   g:RowHeight := 20
   b := TButton():Create(f)
   b:SetBounds(10, 240, 60, 24)
   f:Show()
   GuiWaitFor({|| f:Visible}, 5000)
   // {Left, AutoExpand, Sizes}
   a := {{10, .T., {100, 100, 100}}, {300, .T., {100, 100, 100}}, {10, .F., {100, 100, 300}}, ;
         {300, .F., {100, 100, 300}}}
   FOR i := 1 TO LEN(a)
      g:SetBounds(a[i][1], 10, 400, 150)
      g:AutoExpand := a[i][2]
      g:Sizes := a[i][3]
      g:Col := 3
      g:Row := 2
      g:FitToCol(b, 3, .F.)
      bar := GuiWindowInfo(TestGridPart(g, 4))
      info := GuiWindowInfo(b:Handle)
      g:SetFocus()
      GuiWaitFor({|| GuiFocus() == g:Handle}, 5000)
      Key(g, 13)
      ed := GuiWindowInfo(TestGridPart(g, 5))
      Say("Left " + N(a[i][1]) + IIF(a[i][2], " AutoExpand", "") + " Sizes " + AJoin(a[i][3]) + ;
          ": FitToCol ends at the bar " + Yes(info[8] == bar[6]) + ", the editor " + Yes(Editing(g)) + ;
          " ends 1 before it " + Yes(ed[8] == bar[6] - 1))
      g:HideEditor()
   NEXT
   f:Destroy()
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

// --- the bars' alignments -------------------------------------------------------------------------

// HeaderAlignments and FooterAlignments are the bar's Alignments: padded
// to its sections, cut to 16 bits, checked by the bar, and reached by
// message, so a method that replaces the bar's answers them.
STATIC PROCEDURE BarAlignments(root)
   LOCAL g := NewGrid(root, 10, 4), h
   g:HeaderAlignments := {1, 65538}
   Say("HeaderAlignments := {1, 65538}: " + AJoin(g:HeaderAlignments))
   g:HeaderAlignments := {2, "x"}
   Say("then {2, 'x'}: " + AJoin(g:HeaderAlignments) + ", := 'x': " + Try({|| g:HeaderAlignments := "x"}) + ;
       " " + AJoin(g:HeaderAlignments))
   Say("footer without titles: " + AJoin(g:FooterAlignments))
   g:Footer := {"1", "2", "3"}
   g:FooterAlignments := {2}
   Say("footer with three titles, := {2}: " + AJoin(g:FooterAlignments) + ", header kept " + ;
       AJoin(g:HeaderAlignments))
   h := THeaderControl():ClassH
   CLASSADD(h, "Alignments", "BarAlignmentsGet")
   CLASSADD(h, "_Alignments", "BarAlignmentsSet")
   s_log := ""
   g:HeaderAlignments := {2, 2, 1}
   Say("replaced by a method: read " + AJoin(g:HeaderAlignments) + ", assigned " + s_log)
   g:Destroy()
RETURN

FUNCTION BarAlignmentsGet()
RETURN {7, 7}

FUNCTION BarAlignmentsSet(a)
   s_log += AJoin(a) + ";"
RETURN a

// --- the focus mark ----------------------------------------------------------------------------

// Paints the selected first cell with each focus style and tells what lies
// along its left edge: "edge" (every pixel differs from the selection's
// colour), "dotted" (some do) or "none".
STATIC FUNCTION Marks(g)
   LOCAL c := "", nStyle, y0, y, nDiff, nBack
   FOR nStyle := 0 TO 4
      g:FocusStyle := nStyle
      TestGridSnapshot(g)
      y0 := TestGridState(g)[2]
      nBack := TestGridPixel(3, y0 + 10)
      nDiff := 0
      FOR y := y0 + 3 TO y0 + 17
         IF TestGridPixel(0, y) != nBack
            nDiff++
         ENDIF
      NEXT
      c += IIF(c == "", "", ", ") + N(nStyle) + " " + IIF(nDiff == 15, "edge", IIF(nDiff == 0, "none", "dotted"))
   NEXT
RETURN c

STATIC PROCEDURE FocusMarks()
   LOCAL w := EditorForm({|f| ItemsGrid(f)}, .F.), f := w[1], g := w[2]
   MEMVAR APPLICATION
   g:AllowEdit := .F.
   g:SelectedFocusColor := 65280
   g:SelectedUnfocusColor := 65280
   Say("focused " + Yes(GuiFocus() == g:Handle) + ", visual styles " + Yes(APPLICATION:UseThemes))
   Say("styles: " + Marks(g))
   g:FocusStyle := 3
   g:Repaint()
   GuiWaitFor({|| .T.})
   GuiSnap(f:Handle, "grid_focus3_themed")
   Say("visual styles off: " + Yes(GuiThemesOff() .AND. GuiWaitFor({|| !APPLICATION:UseThemes})))
   Say("styles: " + Marks(g))
   g:FocusStyle := 3
   g:Repaint()
   GuiWaitFor({|| .T.})
   GuiSnap(f:Handle, "grid_focus3_classic")
   w[3]:SetFocus()
   GuiWaitFor({|| GuiFocus() == w[3]:Handle})
   Say("unfocused: " + Marks(g))
   f:Destroy()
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

STATIC FUNCTION CRLF()
RETURN CHR(13) + CHR(10)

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
