// The ready-made choice, input and text forms, each really opened and
// driven from a timer while it runs: keys typed one by one through the
// input queue, Enter, Escape and button clicks, then the answer and what
// was stored by reference. Also the layout, the buttons in both
// languages, an Ok that refuses an empty answer and gives the focus back,
// the Ok action block, forms made and destroyed again and again leaving
// nothing behind, and snapshots with visual styles on and off.
EXTERNAL OUTSTD AS StdOutParams
EXTERNAL GuiWaitFor AS GuiWaitFor
EXTERNAL GuiKey AS GuiKey
EXTERNAL GuiFocus AS GuiFocus
EXTERNAL GuiSend AS GuiSend
EXTERNAL GuiPost AS GuiPost
EXTERNAL GuiSnap AS GuiSnap
EXTERNAL GuiThemesOff AS GuiThemesOff
EXTERNAL GuiWindowText AS GuiWindowText
EXTERNAL GuiStyle AS GuiStyle
EXTERNAL MsgWindow AS MsgWindow
EXTERNAL MsgButtons AS MsgButtons
EXTERNAL MsgClientSize AS MsgClientSize
EXTERNAL MsgPress AS MsgPress
EXTERNAL MsgChild AS MsgChild
EXTERNAL MsgChildRect AS MsgChildRect
EXTERNAL MsgScrollBars AS MsgScrollBars
EXTERNAL MsgIdle AS MsgIdle
EXTERNAL ChoiceDialog AS ChoiceDialog
EXTERNAL InputDialog AS InputDialog
EXTERNAL TextDialog AS TextDialog
EXTERNAL GuiThreadWindows AS GuiThreadWindows
EXTERNAL TestBytes AS TestBytes
EXTERNAL TestTemps AS TestTemps
EXTERNAL TestGdiRecords AS TestGdiRecords

// The steps that drive the shown dialog of title s_title: each block gets
// the dialog's window and answers .T. when done, .F. to be asked again.
STATIC s_title := NIL
STATIC s_steps := NIL
STATIC s_step := 0
STATIC s_busy := .F.
STATIC s_seen := ""

PROCEDURE Main()
   LOCAL e

   ERRORBLOCK({|e| BREAK(e)})
   BEGIN SEQUENCE
      Run()
   RECOVER USING e
      Say("error " + N(e:SubCode) + " " + e:Description + " " + e:Operation)
   END SEQUENCE
RETURN

STATIC PROCEDURE Run()
   MEMVAR APPLICATION
   LOCAL f, t

   APPLICATION:CreateForm(TForm(), @f)
   f:Caption := "Main"
   t := TTimer():Create(f)
   t:Interval := 30
   t:OnTimer := {|| Tick()}
   f:Show()
   GuiWaitFor({|| f:Visible})

   Inputs()
   Choices()
   Texts()
   Leaks()
   Snapshots("themed")

   Say("visual styles off: " + Yes(GuiThemesOff() .AND. GuiWaitFor({|| !APPLICATION:UseThemes})))
   Snapshots("classic")
   f:Destroy()
RETURN

STATIC PROCEDURE Inputs()
   MEMVAR APPLICATION
   LOCAL aCases, aCase, i, x, n

   // { language, value, picture, password, empty allowed, keys, how it ends, result, value after }
   aCases := { ;
      {1, SPACE(10), "@!", NIL, NIL, "abc", "enter", 1, 'C "ABC"'}, ;
      {2, SPACE(10), "@!", NIL, NIL, "abc", "ok", 1, 'C "ABC"'}, ;
      {2, 0.00, "999.99", NIL, NIL, "12.5", "enter", 1, "N 12.50"}, ;
      {2, 0, "", NIL, NIL, "a42", "ok", 1, "N 42"}, ;
      {2, CTOD(""), "", NIL, NIL, "122599", "enter", 1, "D 12/25/99"}, ;
      {2, CTOD(""), "", NIL, NIL, "023199", "escape", 2, "D   /  /  "}, ;
      {2, CTOD(""), "", NIL, NIL, "023199", "cancel", 2, "D   /  /  "}, ;
      {2, CTOD(""), "", NIL, NIL, "023199", "bad ok", 2, "D   /  /  "}, ;
      {2, .F., "", NIL, NIL, "y", "ok", 1, "L .T."}, ;
      {2, "keep", "", NIL, NIL, "zz", "escape", 2, 'C "keep"'}, ;
      {1, "keep", "", NIL, NIL, "zz", "cancel", 2, 'C "keep"'}, ;
      {2, SPACE(8), "", "*x", NIL, "secret", "enter", 1, 'C "secret"'}, ;
      {2, SPACE(5), "", NIL, .T., "", "ok", 1, 'C ""'}, ;
      {2, SPACE(5), "", NIL, .F., "  ", "refused", 1, 'C "x"'} ;
   }
   FOR i := 1 TO LEN(aCases)
      aCase := aCases[i]
      APPLICATION:Language := aCase[1]
      x := aCase[2]
      Drive("Entrada", InputSteps(aCase))
      n := InputDialog("Entrada", "Nombre:", @x, aCase[3], NIL, NIL, aCase[5], NIL, aCase[4])
      Say("input " + Pad(ValueText(aCase[2]) + " [" + aCase[3] + "]", 20) + " " + Pad(Keys(aCase[6]), 7) + " " + ;
          Pad(aCase[7], 7) + " -> " + N(n) + " " + ValueText(x) + " / " + Seen() + ;
          IIF(n == aCase[8] .AND. ValueText(x) == aCase[9], "", "  <- expected " + N(aCase[8]) + " " + aCase[9]))
   NEXT

   // The layout: the edit right of the prompt, both buttons under it, a
   // given edit width, another border style and position.
   APPLICATION:Language := 2
   x := "Lumivar"
   Drive("Layout", {{|w| Layout(w, "Edit"), Note("style " + GuiStyle(w) + " "), .T.}, {|w| MsgPress(w, 1)}})
   n := InputDialog("Layout", "Name:", @x, NIL, 200)
   Say("input layout: " + Seen() + N(n) + " " + ValueText(x))
   Drive("Plain", {{|w| Note("style " + GuiStyle(w)), .T.}, {|w| GuiKey(27), .T.}})
   Say("border style 1: " + N(InputDialog("Plain", "Name:", @x, NIL, NIL, 5, NIL, 1)) + " / " + Seen())
RETURN

// The steps of one input case: a look at the dialog, the keys once the
// edit has the focus, and the ending.
STATIC FUNCTION InputSteps(aCase)
   LOCAL aSteps := {{|w| Look(w, "Edit"), .T.}}
   IF aCase[4] != NIL
      AADD(aSteps, {|w| Note("password " + CHR(GuiSend(MsgChild(w, "Edit"), 210, 0, 0)) + " "), .T.})
   ENDIF
   AADD(aSteps, {|w| Focused(w, "Edit")})
   AADD(aSteps, {|w| TypeKeys(aCase[6]), .T.})
   AADD(aSteps, {|w| MsgIdle()})
   DO CASE
   CASE aCase[7] == "enter"
      // Enter moves on to Ok, and Enter there presses it.
      AADD(aSteps, {|w| GuiKey(13), .T.})
      AADD(aSteps, {|w| FocusedText(w) == Button(1)})
      AADD(aSteps, {|w| GuiKey(13), .T.})
   CASE aCase[7] == "ok"
      AADD(aSteps, {|w| MsgPress(w, 1)})
   CASE aCase[7] == "cancel"
      AADD(aSteps, {|w| MsgPress(w, 2)})
   CASE aCase[7] == "escape"
      AADD(aSteps, {|w| GuiKey(27), .T.})
   CASE aCase[7] == "bad ok"
      // Ok with an invalid date: the edit keeps the focus and the form
      // stays; Escape then closes it.
      AADD(aSteps, {|w| MsgPress(w, 1)})
      AADD(aSteps, {|w| MsgIdle()})
      AADD(aSteps, {|w| Note("kept open " + IIF(Focused(w, "Edit"), "with the focus in the edit", "without focus") + ;
                             "; "), GuiKey(27), .T.})
   CASE aCase[7] == "refused"
      // Ok with a blank text: the edit is emptied and has the focus again,
      // the form stays; then a key and Ok close it.
      AADD(aSteps, {|w| GuiKey(9), .T.})
      AADD(aSteps, {|w| FocusedText(w) == Button(1)})
      AADD(aSteps, {|w| MsgPress(w, 1)})
      AADD(aSteps, {|w| Focused(w, "Edit") .AND. GuiWindowText(MsgChild(w, "Edit")) == ""})
      AADD(aSteps, {|w| Note("refused, emptied and focused; "), TypeKeys("x"), .T.})
      AADD(aSteps, {|w| MsgIdle()})
      AADD(aSteps, {|w| MsgPress(w, 1)})
   ENDCASE
RETURN aSteps

STATIC PROCEDURE Choices()
   MEMVAR APPLICATION
   LOCAL aCases, aCase, i, aItems := {"Rojo", "Verde", "Azul"}, nIndex, n, bOk

   bOk := {|o| Note("action " + o:ClassName + " " + N(o:ItemIndex) + "; ")}
   // { language, index, empty allowed, keys, how it ends, result, index after }
   aCases := { ;
      {1, 1, NIL, {40, 40}, "enter", 1, 3}, ;
      {2, 3, NIL, {38}, "enter", 1, 2}, ;
      {2, 2, NIL, {40}, "escape", 2, 2}, ;
      {1, 2, NIL, {}, "cancel", 2, 2}, ;
      {2, 0, NIL, {}, "ok", 1, 0}, ;
      {2, 7, .T., {}, "ok", 1, 0}, ;
      {2, 0, .F., {}, "refused", 1, 1} ;
   }
   FOR i := 1 TO LEN(aCases)
      aCase := aCases[i]
      APPLICATION:Language := aCase[1]
      nIndex := aCase[2]
      Drive("Color", ChoiceSteps(aCase))
      n := ChoiceDialog("Color", "Color:", @nIndex, aItems, NIL, NIL, aCase[3], NIL, bOk)
      Say("choice from " + N(aCase[2]) + " " + Pad(KeyNames(aCase[4]), 10) + " " + Pad(aCase[5], 7) + " -> " + ;
          N(n) + " " + N(nIndex) + " / " + Seen() + ;
          IIF(n == aCase[6] .AND. nIndex == aCase[7], "", "  <- expected " + N(aCase[6]) + " " + N(aCase[7])))
   NEXT

   // Items that are not strings are left out; a given combo width.
   APPLICATION:Language := 2
   nIndex := 2
   Drive("Layout", {{|w| Layout(w, "ComboBox"), .T.}, ;
                    {|w| Note("items " + N(GuiSend(MsgChild(w, "ComboBox"), 326, 0, 0)) + " "), .T.}, ;
                    {|w| MsgPress(w, 1)}})
   n := ChoiceDialog("Layout", "Colour:", @nIndex, {"one", 2, "three", NIL}, 200)
   Say("choice layout: " + Seen() + N(n) + " " + N(nIndex))
RETURN

STATIC FUNCTION ChoiceSteps(aCase)
   LOCAL aSteps := {{|w| Look(w, "ComboBox"), .T.}, {|w| Focused(w, "ComboBox")}, ;
                    {|w| Note("selected " + N(GuiSend(MsgChild(w, "ComboBox"), 327, 0, 0) + 1) + " "), .T.}}
   LOCAL i
   FOR i := 1 TO LEN(aCase[4])
      AADD(aSteps, KeyStep(aCase[4][i]))
   NEXT
   AADD(aSteps, {|w| MsgIdle()})
   DO CASE
   CASE aCase[5] == "enter"
      // The list is closed: Enter moves on to Ok, and Enter there presses it.
      AADD(aSteps, {|w| GuiKey(13), .T.})
      AADD(aSteps, {|w| FocusedText(w) == Button(1)})
      AADD(aSteps, {|w| GuiKey(13), .T.})
   CASE aCase[5] == "ok"
      AADD(aSteps, {|w| MsgPress(w, 1)})
   CASE aCase[5] == "cancel"
      AADD(aSteps, {|w| MsgPress(w, 2)})
   CASE aCase[5] == "escape"
      AADD(aSteps, {|w| GuiKey(27), .T.})
   CASE aCase[5] == "refused"
      // Ok without a selected item: the combo box has the focus again and
      // the form stays; Down selects the first item, and Ok closes.
      AADD(aSteps, {|w| GuiKey(9), .T.})
      AADD(aSteps, {|w| FocusedText(w) == Button(1)})
      AADD(aSteps, {|w| MsgPress(w, 1)})
      AADD(aSteps, {|w| Focused(w, "ComboBox")})
      AADD(aSteps, {|w| Note("refused and focused; "), GuiKey(40), .T.})
      AADD(aSteps, {|w| MsgIdle()})
      AADD(aSteps, {|w| MsgPress(w, 1)})
   ENDCASE
RETURN aSteps

STATIC FUNCTION KeyStep(nKey)
RETURN {|w| GuiKey(nKey), .T.}

STATIC PROCEDURE Texts()
   MEMVAR APPLICATION
   LOCAL aLines := {"Uno", "", "Tres"}, n

   // The memo at 6,6 in its default size with both scroll bars, the lines
   // joined; Escape and the Ok button both answer 2.
   APPLICATION:Language := 1
   Drive("Texto", {{|w| Look(w, "Edit"), .T.}, {|w| MemoLook(w), .T.}, {|w| GuiKey(27), .T.}})
   Say("text, Escape: " + N(TextDialog("Texto", aLines)) + " / " + Seen())
   APPLICATION:Language := 2
   Drive("Texto", {{|w| Look(w, "Edit"), .T.}, {|w| MemoLook(w), .T.}, {|w| MsgPress(w, 1)}})
   n := TextDialog("Texto", {"Una línea bastante larga, que no cabe en la caja", 12, "fin"}, 150, 60, 2)
   Say("text, 150 by 60, vertical bar only, the button: " + N(n) + " / " + Seen())
   Drive("Texto", {{|w| Note("client " + Size(w) + " "), .T.}, {|w| MsgPress(w, 1)}})
   Say("text, no lines, narrow: " + N(TextDialog("Texto", NIL, 20, 20, 0, 5, 1)) + " / " + Seen())
RETURN

// Each form confirmed 20 times leaves the allocator's bytes, the temporary
// items, the shared GDI records and the windows where they were.
STATIC PROCEDURE Leaks()
   LOCAL i, nBytes, nTemps, nGdi, nWindows, nResults := 0

   nResults += LeakRound()  // the first round makes the classes and window classes
   nBytes := TestBytes()
   nTemps := TestTemps()
   nGdi := TestGdiRecords()
   nWindows := GuiThreadWindows()
   FOR i := 1 TO 20
      nResults += LeakRound()
   NEXT
   i := TestBytes()  // before any text is made to report it
   Say("21 rounds, answers " + N(nResults) + ": bytes kept " + Yes(i == nBytes) + ", temporary items " + ;
       Yes(TestTemps() == nTemps) + ", GDI records " + Yes(TestGdiRecords() == nGdi) + ", windows " + ;
       Yes(GuiThreadWindows() == nWindows))
RETURN

STATIC FUNCTION LeakRound()
   LOCAL x := "abc", nIndex := 1, n := 0
   Drive("Leak", {{|w| MsgIdle()}, {|w| MsgPress(w, 1)}})
   n += InputDialog("Leak", "Name:", @x, "@!", NIL, NIL, .F., NIL, "*")
   Drive("Leak", {{|w| MsgIdle()}, {|w| MsgPress(w, 1)}})
   n += ChoiceDialog("Leak", "Color:", @nIndex, {"a", "b"}, NIL, NIL, .F., NIL, {|o| o:ItemIndex})
   Drive("Leak", {{|w| MsgIdle()}, {|w| GuiKey(27), .T.}})
   n += TextDialog("Leak", {"a", "b"})
RETURN n

// One of each form with its snapshot, named for the look.
STATIC PROCEDURE Snapshots(cLook)
   MEMVAR APPLICATION
   LOCAL x := "Lumivar", nIndex := 2

   APPLICATION:Language := 1
   Drive("Entrada", {{|w| Focused(w, "Edit") .AND. MsgIdle()}, {|w| GuiSnap(w, "input_" + cLook), .T.}, {|w| GuiKey(27), .T.}})
   Say(cLook + " input: " + N(InputDialog("Entrada", "Nombre del cliente:", @x)))
   Drive("Elegir", {{|w| Focused(w, "ComboBox") .AND. MsgIdle()}, {|w| GuiSnap(w, "choice_" + cLook), .T.}, {|w| GuiKey(27), .T.}})
   Say(cLook + " choice: " + N(ChoiceDialog("Elegir", "Color:", @nIndex, {"Rojo", "Verde", "Azul"})))
   Drive("Texto", {{|w| MsgIdle()}, {|w| GuiSnap(w, "text_" + cLook), .T.}, {|w| GuiKey(27), .T.}})
   Say(cLook + " text: " + N(TextDialog("Texto", {"Primera línea", "", "Tercera línea"})))
RETURN

// --- driving -------------------------------------------------------------------------

STATIC PROCEDURE Drive(cTitle, aSteps)
   s_title := cTitle
   s_steps := aSteps
   s_step := 1
RETURN

STATIC PROCEDURE Tick()
   LOCAL w, e
   IF s_title == NIL .OR. s_busy
      RETURN
   ENDIF
   w := MsgWindow(s_title)
   IF w == 0
      RETURN
   ENDIF
   s_busy := .T.
   // A step that fails closes the dialog, so that the test goes on.
   BEGIN SEQUENCE
      DO WHILE s_step <= LEN(s_steps) .AND. EVAL(s_steps[s_step], w)
         s_step++
      ENDDO
   RECOVER USING e
      Say("error in step " + N(s_step) + ": " + N(e:SubCode) + " " + e:Description + " " + e:Operation)
      s_step := LEN(s_steps) + 1
      GuiPost(w, 16, 0, 0)
   END SEQUENCE
   IF s_step > LEN(s_steps)
      s_title := NIL
   ENDIF
   s_busy := .F.
RETURN

// Notes the buttons and whether the field of that class stands right of
// the prompt (at 54,17) with the buttons under it.
STATIC PROCEDURE Look(w, cClass)
   LOCAL a := MsgChildRect(w, MsgChild(w, cClass)), b := MsgChildRect(w, MsgChild(w, "Button"))
   Note(MsgButtons(w) + " " + IIF(a[1] > 54 .AND. a[2] == 13 .AND. b[2] > a[2] + a[4] .OR. a[1] == 6, "", "misplaced "))
RETURN

STATIC PROCEDURE Layout(w, cClass)
   LOCAL a := MsgChildRect(w, MsgChild(w, cClass)), c := MsgClientSize(w)
   Note(cClass + " width " + N(a[3]) + ", client " + Size(w) + ", right margin " + N(INT(c / 10000) - a[1] - a[3]) + ;
        " ")
RETURN

STATIC PROCEDURE MemoLook(w)
   LOCAL m := MsgChild(w, "Edit"), a := MsgChildRect(w, m), b := MsgChildRect(w, MsgChild(w, "Button"))
   Note("memo at " + N(a[1]) + "," + N(a[2]) + " size " + N(a[3]) + "x" + N(a[4]) + " bars " + N(MsgScrollBars(m)) + ;
        " text [" + Lines(GuiWindowText(m)) + "] client " + Size(w) + " button at " + ;
        N(b[1]) + "," + N(b[2]) + " ")
RETURN

STATIC FUNCTION Size(w)
   LOCAL c := MsgClientSize(w)
RETURN N(INT(c / 10000)) + "x" + N(INT(c % 10000))

STATIC FUNCTION Focused(w, cClass)
RETURN GuiFocus() == MsgChild(w, cClass)

STATIC FUNCTION FocusedText(w)
RETURN IIF(GuiFocus() == 0, "", GuiWindowText(GuiFocus()))

// The caption of the n-th button in the application's language.
STATIC FUNCTION Button(n)
   MEMVAR APPLICATION
   LOCAL a := IIF(APPLICATION:Language == 1, {"&Aceptar", "&Cancelar"}, {"&Ok", "&Cancel"})
RETURN a[n]

// A memo's text with "|" for each line break.
STATIC FUNCTION Lines(c)
   LOCAL n, cOut := ""
   DO WHILE (n := AT(CHR(13) + CHR(10), c)) > 0
      cOut += LEFT(c, n - 1) + "|"
      c := SUBSTR(c, n + 2)
   ENDDO
RETURN cOut + c

STATIC PROCEDURE Note(c)
   s_seen += c
RETURN

STATIC FUNCTION Seen()
   LOCAL c := s_seen
   s_seen := ""
RETURN c

// Characters as the keys that type them.
STATIC PROCEDURE TypeKeys(cKeys)
   LOCAL i, c
   FOR i := 1 TO LEN(cKeys)
      c := SUBSTR(cKeys, i, 1)
      DO CASE
      CASE c >= "a" .AND. c <= "z"
         GuiKey(ASC(UPPER(c)))
      CASE c >= "0" .AND. c <= "9"
         GuiKey(ASC(c))
      CASE c == "."
         GuiKey(190)
      CASE c == " "
         GuiKey(32)
      ENDCASE
   NEXT
RETURN

STATIC FUNCTION Keys(cKeys)
RETURN IIF(EMPTY(cKeys), "-", IIF(TRIM(cKeys) == "", "blanks", cKeys))

STATIC FUNCTION KeyNames(aKeys)
   LOCAL c := "", i
   FOR i := 1 TO LEN(aKeys)
      c += IIF(aKeys[i] == 40, "Down ", IIF(aKeys[i] == 38, "Up ", N(aKeys[i]) + " "))
   NEXT
RETURN IIF(c == "", "-", TRIM(c))

STATIC FUNCTION ValueText(x)
   LOCAL t := VALTYPE(x)
   DO CASE
   CASE t == "C"
      RETURN 'C "' + x + '"'
   CASE t == "N"
      RETURN "N " + LTRIM(STR(x))
   CASE t == "D"
      RETURN "D " + DTOC(x)
   CASE t == "L"
      RETURN "L " + IIF(x, ".T.", ".F.")
   ENDCASE
RETURN t

STATIC FUNCTION Pad(c, n)
RETURN c + IIF(LEN(c) < n, SPACE(n - LEN(c)), "")

STATIC PROCEDURE Say(c)
   OUTSTD(c + CHR(10))
RETURN

STATIC FUNCTION N(n)
RETURN LTRIM(STR(n))

STATIC FUNCTION Yes(l)
RETURN IIF(l, "yes", "no")
