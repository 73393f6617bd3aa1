// A grid and a memo driven from outside the process (tests/gui/xdotool/
// drive): each step names in the form's caption what a person does next,
// waits for what it must cause and logs what happened. The grid's
// OnKeyDown (the grid goes on with the key it leaves, and a key it passes
// on fires it once), OnMouseDown with the buttons and the keys held,
// OnMouseMove while dragging the selection, FitToCol from OnMouseDown, the
// editor over the last column of a grid that does not stand at the left,
// OnFooterClick, typing into the search while OnSearch leaves 300
// characters or a number, the memo's wheel (also less than a notch), and a
// wrapping memo's Lines after the user clicked in and out.
EXTERNAL OUTSTD AS StdOutParams
EXTERNAL GuiWaitFor AS GuiWaitFor
EXTERNAL GuiFocus AS GuiFocus
EXTERNAL GuiWindowInfo AS GuiWindowInfo
EXTERNAL TestSend AS TestSend
EXTERNAL TestGridState AS TestGridState
EXTERNAL TestGridPart AS TestGridPart

STATIC s_form := NIL
STATIC s_step := 0
STATIC s_keys := {}
STATIC s_downs := {}
STATIC s_moves := {}
STATIC s_ups := 0
STATIC s_footer := {}
STATIC s_searches := 0

PROCEDURE Main()
   LOCAL e
   ERRORBLOCK({|x| BREAK(x)})
   BEGIN SEQUENCE
      Steps()
   RECOVER USING e
      Say("stopped: " + IIF(VALTYPE(e) == "O", e:SubSystem + " " + N(e:SubCode) + " " + e:Description + " " + ;
          e:Operation, "break"))
   END SEQUENCE
   IF s_form != NIL
      s_form:Destroy()
   ENDIF
RETURN

STATIC PROCEDURE Steps()
   MEMVAR APPLICATION
   LOCAL f, g, m, b, e, a := {}, i, bar, ed, mid

   f := TForm():Create(APPLICATION)
   s_form := f
   f:SetBounds(40, 40, 720, 480)
   f:Caption := "Lumivar grid"
   m := TMemo():Create(f)
   m:SetBounds(10, 10, 200, 100)
   FOR i := 1 TO 30
      AADD(a, "line " + N(i))
   NEXT
   m:Lines := a
   g := TStringGrid():Create(f)
   g:SetBounds(260, 10, 400, 220)
   g:Header := {"Nombre", "Apellido", "Dirección"}
   g:Footer := {"uno", "dos", "tres"}
   g:ShowFooter := .T.
   g:Sizes := {100, 100, 100}
   g:RowHeight := 20
   a := {}
   FOR i := 1 TO 20
      AADD(a, {"n" + N(i), "a" + N(i), "d" + N(i)})
   NEXT
   g:Items := a
   b := TButton():Create(f)
   b:SetBounds(10, 300, 80, 24)
   b:Caption := "Fit"
   e := TEdit():Create(f)
   e:SetBounds(10, 400, 100, 0)
   f:Show()
   GuiWaitFor({|| f:Visible}, 5000)

   Say("clicked into the grid: focused " + ;
       Yes(Step("click " + Cell(g, 1, 1), {|| GuiFocus() == g:Handle})))

   // OnKeyDown: Down becomes PgDn; a key the grid passes on fires it once.
   g:OnKeyDown := {|o, nKey| AADD(s_keys, nKey), IIF(nKey == 40, nKey := 34, NIL)}
   Step("key Down", {|| LEN(s_keys) >= 1 .AND. g:Row > 1})
   Say("Down, made PgDn by OnKeyDown: keys " + AJoin(s_keys) + ", on the page's last line " + ;
       Yes(g:RowPos == TestGridState(g)[1] .AND. g:Row == g:RowPos))
   Step("key a", {|| LEN(s_keys) >= 2})
   GuiWaitFor({|| LEN(s_keys) > 2}, 300)
   Say("a, passed on: keys " + AJoin(s_keys))
   g:OnKeyDown := NIL

   // Whatever OnSearch leaves in the text, typing goes on.
   g:OnSearch := {|o, cText| s_searches++, cText := REPLICATE("y", 300)}
   Step("type ab", {|| s_searches >= 1})
   GuiWaitFor({|| s_searches > 1}, 500)
   Say("typed ab while OnSearch leaves 300 characters: searches " + N(s_searches) + " (b finds the text full)" + ;
       ", label " + Yes(TestGridState(g)[8]))
   g:OnSearch := {|o, cText| s_searches++, cText := 42}
   g:ShowSearch := .F.
   s_searches := 0
   Step("type cd", {|| s_searches >= 2})
   Say("typed cd while OnSearch leaves a number, ShowSearch off: searches " + N(s_searches))
   g:OnSearch := NIL
   g:ShowSearch := .T.

   // OnMouseDown after the cell under the mouse is selected.
   g:OnMouseDown := {|o, x, y, nButton, aKeys| AADD(s_downs, {nButton, aKeys[1], aKeys[2], aKeys[3], o:Row, o:Col})}
   Step("click " + Cell(g, 3, 2), {|| LEN(s_downs) >= 1})
   Say("left click on line 3, column 2: " + Downs() + " " + Where(g))
   Step("rclick " + Cell(g, 2, 3) + " ctrl", {|| LEN(s_downs) >= 2})
   Say("right click with Ctrl on line 2, column 3: " + Downs() + " " + Where(g))
   g:OnMouseDown := NIL

   // OnMouseMove after the selection followed the mouse.
   g:OnMouseMove := {|o, x, y, nButton| AADD(s_moves, {nButton, o:Row})}
   g:OnMouseUp := {|| s_ups++}
   Step("drag " + Cell(g, 1, 1) + " " + Cell(g, 4, 1), {|| s_ups > 0})
   Say("dragged from line 1 to line 4: " + Where(g) + ", OnMouseMove with the left button on row 4 " + ;
       Yes(Moved(1, 4)))
   g:OnMouseMove := NIL
   g:OnMouseUp := NIL

   // FitToCol from OnMouseDown: over the clicked cell.
   g:OnMouseDown := {|o| o:FitToCol(b, o:Col, .F.)}
   Step("click " + Cell(g, 5, 2), {|| b:Top < 250})
   Say("FitToCol on line 5, column 2: at the cell " + ;
       Yes(b:Left == g:Left + g:Sizes[1] + 1 .AND. b:Top == g:Top + TestGridState(g)[2] + 4 * 20 + 2) + ;
       " " + N(b:Width) + "x" + N(b:Height))
   Step("click " + Cell(g, 6, 3), {|| b:Left > g:Left + 200})
   bar := GuiWindowInfo(TestGridPart(g, 4))
   Say("FitToCol on line 6, column 3: ends at the vertical bar " + Yes(GuiWindowInfo(b:Handle)[8] == bar[6]))
   g:OnMouseDown := NIL
   b:SetBounds(10, 300, 80, 24)

   // The editor over the last column of a grid at Left 260.
   g:AllowEdit := .T.
   Step("click " + Cell(g, 6, 3), {|| TestGridState(g)[7]})
   ed := GuiWindowInfo(TestGridPart(g, 5))
   Say("a click on the current cell of column 3 opens the editor: " + Yes(TestGridState(g)[7]) + ;
       ", it ends 1 before the vertical bar " + Yes(ed[8] == bar[6] - 1) + " and begins in the column " + ;
       Yes(ed[6] > GuiWindowInfo(TestGridPart(g, 1))[6] + 200))
   g:HideEditor()
   g:AllowEdit := .F.

   // OnFooterClick, then the grid takes the focus.
   g:OnFooterClick := {|o, n| AADD(s_footer, n)}
   e:SetFocus()
   GuiWaitFor({|| GuiFocus() == e:Handle}, 5000)
   Step("click " + Footer(g, 2), {|| LEN(s_footer) > 0 .AND. GuiFocus() == g:Handle})
   Say("footer section 2 clicked: " + AJoin(s_footer) + ", the grid focused " + Yes(GuiFocus() == g:Handle))

   // The memo's wheel: a line a notch, and less than a notch pages in the
   // movement's direction.
   mid := Middle(m:Handle)
   Step("wheel " + mid + " down 3", {|| FirstLine(m) >= 3})
   Say("memo, three notches down: first line " + N(FirstLine(m)))
   Step("wheel " + mid + " up 1", {|| FirstLine(m) == 2})
   Say("one notch up: first line " + N(FirstLine(m)))
   a := GuiWindowInfo(m:Handle)
   TestSend(m, 522, WheelDelta(40), INT((a[6] + a[8]) / 2) + INT((a[7] + a[9]) / 2) * 65536)
   Say("a third of a notch up: first line " + N(FirstLine(m)))

   // A memo that wraps: its Lines after the user clicked in and out.
   m:Lines := {"one sentence long enough to wrap at least twice in a memo this narrow", "end"}
   Step("click " + mid, {|| GuiFocus() == m:Handle})
   Step("click " + Cell(g, 1, 1), {|| GuiFocus() == g:Handle})
   Say("a wrapping memo left: " + N(LEN(m:Lines)) + " lines, the first of " + N(LEN(m:Lines[1])))

   // For a person to look at: cells that wrap, break and align right.
   g:Items := {{"two" + CHR(13) + CHR(10) + "lines", "words that wrap in the cell", "right"}, {"n2", "a2", "d2"}}
   g:RowHeight := 36
   g:MultiLine := .T.
   g:Alignments := {0, 0, 1}
   Step("shot grid", {|| .F.})
RETURN

// Names the next step in the caption and waits (10 s at most) for what it
// must cause.
STATIC FUNCTION Step(cAction, bDone)
   s_step++
   s_form:Caption := "Lumivar drive " + N(s_step) + " " + cAction
RETURN GuiWaitFor(bDone, IIF(LEFT(cAction, 4) == "shot", 1500, 10000))

// The screen point of line r, column c (1-based) of a grid scrolled to
// its first column, as "x y".
STATIC FUNCTION Cell(g, r, c)
   LOCAL h := GuiWindowInfo(TestGridPart(g, 1)), x := h[6], i
   FOR i := 1 TO c - 1
      x += g:Sizes[i]
   NEXT
RETURN N(x + INT(g:Sizes[c] / 2)) + " " + N(h[7] + TestGridState(g)[2] + (r - 1) * g:RowHeight + INT(g:RowHeight / 2))

// The screen point of the footer's section s.
STATIC FUNCTION Footer(g, s)
   LOCAL h := GuiWindowInfo(TestGridPart(g, 2)), x := h[6], i
   FOR i := 1 TO s - 1
      x += g:Sizes[i]
   NEXT
RETURN N(x + INT(g:Sizes[s] / 2)) + " " + N(INT((h[7] + h[9]) / 2))

STATIC FUNCTION Middle(nWindow)
   LOCAL a := GuiWindowInfo(nWindow)
RETURN N(INT((a[6] + a[8]) / 2)) + " " + N(INT((a[7] + a[9]) / 2))

// EM_GETFIRSTVISIBLELINE
STATIC FUNCTION FirstLine(m)
RETURN TestSend(m, 206, 0, 0)

// WM_MOUSEWHEEL's wParam for a movement of d (120 a notch, + away from the user).
STATIC FUNCTION WheelDelta(d)
   IF d < 0
      d += 65536
   ENDIF
RETURN d * 65536

// Whether OnMouseMove saw the button with the grid on the row.
STATIC FUNCTION Moved(nButton, nRow)
   LOCAL i
   FOR i := 1 TO LEN(s_moves)
      IF s_moves[i][1] == nButton .AND. s_moves[i][2] == nRow
         RETURN .T.
      ENDIF
   NEXT
RETURN .F.

STATIC FUNCTION Downs()
   LOCAL a := s_downs[LEN(s_downs)]
RETURN "OnMouseDown button " + N(a[1]) + " shift " + Yes(a[2]) + " ctrl " + Yes(a[3]) + " alt " + Yes(a[4]) + ;
       " on row " + N(a[5]) + " col " + N(a[6])

STATIC FUNCTION Where(g)
RETURN "Row " + N(g:Row) + " RowPos " + N(g:RowPos) + " Col " + N(g:Col)

STATIC FUNCTION AJoin(a)
   LOCAL c := "", i
   FOR i := 1 TO LEN(a)
      c += IIF(c == "", "", ",") + N(a[i])
   NEXT
RETURN "{" + c + "}"

STATIC FUNCTION N(n)
RETURN LTRIM(STR(n))

STATIC FUNCTION Yes(l)
RETURN IIF(l, "yes", "no")

STATIC PROCEDURE Say(cText)
   OUTSTD(cText + CHR(10))
RETURN
