// What happens inside the application's message loop: a main form
// maximised before Run gets OnResize once shown; the program's activation
// fires OnActivate; the mouse resting on a control with a hint shows its
// short hint after the hint pause while OnShowHint gets the long one; a
// control without a hint hides it; the mouse entering and leaving
// controls; closing the main form ends Run. A timer of the test's steps it
// along, each step waiting for its condition.
EXTERNAL OUTSTD AS StdOutParams
EXTERNAL GuiWindowInfo AS GuiWindowInfo
EXTERNAL GuiCursorTo AS GuiCursorTo
EXTERNAL GuiFindWindow AS GuiFindWindow
EXTERNAL GuiWindowText AS GuiWindowText

STATIC s_step := 0
STATIC s_start := 0
STATIC s_hint := NIL
STATIC s_resized := .F.

PROCEDURE Main()
   MEMVAR APPLICATION
   LOCAL f, c1, c2, t

   ERRORBLOCK({|e| BREAK(e)})
   APPLICATION:OnActivate := {|o| Say("activate " + o:ClassName)}
   // The hint text is told at every idle step; the test logs its changes.
   APPLICATION:OnShowHint := {|c| IIF(s_hint == NIL .OR. !(c == s_hint), Say("hint text [" + c + "]"), NIL), ;
                              s_hint := c}
   APPLICATION:CreateForm(TForm(), @f)
   f:Caption := "Run"
   f:WindowState := 2
   f:OnResize := {|o| IIF(s_resized, NIL, Say("resized once shown, state " + N(o:WindowState))), s_resized := .T.}
   c1 := Box(f, "with hint", 20)
   c1:Hint := "Corto|Una frase larga"
   c2 := Box(f, "without", 120)
   t := TTimer():Create(f)
   t:Interval := 50
   t:OnTimer := {|| Step(f, c1, c2)}
   s_start := SECONDS()
   GuiCursorTo(5, 5)  // over the form's caption once it shows, on no control
   APPLICATION:Run()
   Say("run ended after step " + N(s_step))
RETURN

STATIC PROCEDURE Step(f, c1, c2)
   LOCAL h := GuiFindWindow("THintWindow"), lShown
   lShown := h != 0 .AND. GuiWindowInfo(h)[3]
   IF SECONDS() - s_start > 20
      Say("no progress at step " + N(s_step))
      s_step := 99
      f:Close()
      RETURN
   ENDIF
   DO CASE
   CASE s_step == 0 .AND. f:Visible .AND. s_hint != NIL  // an idle step has told the empty hint
      s_step := 1
      Point(c1)
   CASE s_step == 1 .AND. lShown
      Say("hint window shows [" + GuiWindowText(h) + "]")
      s_step := 2
      Point(c2)
   CASE s_step == 2 .AND. !lShown
      Say("hint window hidden")
      s_step := 3
      f:Close()
   ENDCASE
RETURN

// The mouse to the middle of a control.
STATIC PROCEDURE Point(o)
   LOCAL a := GuiWindowInfo(o:Handle)
   GuiCursorTo(INT((a[6] + a[8]) / 2), INT((a[7] + a[9]) / 2))
RETURN

STATIC FUNCTION Box(oForm, cName, nTop)
   LOCAL o := TWinControl():Create(oForm)
   o:SetBounds(20, nTop, 200, 60)
   o:Caption := cName
   o:OnMouseEnter := {|x| Say("mouse enter " + x:Caption)}
   o:OnMouseLeave := {|x| Say("mouse leave " + x:Caption)}
RETURN o

STATIC FUNCTION N(n)
RETURN LTRIM(STR(n))

STATIC PROCEDURE Say(cText)
   OUTSTD(cText + CHR(10))
RETURN
