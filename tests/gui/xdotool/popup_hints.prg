// A popup menu's hints as the user moves over its items, driven from
// outside the process (tests/gui/xdotool/drive): a right click opens the
// control's PopupMenu, the arrow keys move over its items and into a
// submenu, Enter chooses; then a popup that the program shows with Popup,
// closed with Esc. Each selected item tells the application its
// long hint (the part after the first vertical bar, the whole hint when
// none follows), which OnShowHint receives; the menu closing tells it "".
// While the menu is open the program's own code waits inside it, so a
// timer, which still fires there, names each next step.
EXTERNAL OUTSTD AS StdOutParams
EXTERNAL GuiWaitFor AS GuiWaitFor
EXTERNAL GuiWindowInfo AS GuiWindowInfo
EXTERNAL GuiFindWindow AS GuiFindWindow

STATIC s_form := NIL
STATIC s_steps := {}
STATIC s_at := 0
STATIC s_since := 0
STATIC s_calls := 0
STATIC s_from := 0
STATIC s_hints := {}
STATIC s_last := NIL
STATIC s_chosen := ""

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
   LOCAL f, b, p, q, t, bHint := {|| s_calls > s_from}

   f := TForm():Create(APPLICATION)
   s_form := f
   f:SetBounds(40, 40, 400, 300)
   f:Caption := "Lumivar popup"
   b := TWinControl():Create(f)
   b:SetBounds(20, 20, 200, 100)
   p := TPopupMenu():Create(b)
   p:BeginMenu()
   p:MenuItem("&Open", "Abrir|Opens a file", {|| s_chosen := "Open"})
   p:MenuItem("&Save", "Guardar|Saves|with a bar", {|| s_chosen := "Save"})
   p:MenuItem("&Last", "Only short|", {|| s_chosen := "Last"})
   p:MenuItem("&More", "Mas|Other commands")
   p:BeginMenu()
   p:MenuItem("&Print", "Prints", {|| s_chosen := "Print"})
   p:EndMenu()
   p:EndMenu()
   b:PopupMenu := p
   APPLICATION:OnShowHint := {|c| s_calls++, IIF(s_last == NIL .OR. !(c == s_last), AADD(s_hints, c), NIL), ;
                              s_last := c}
   t := TTimer():Create(f)  // made with the form's window when it shows
   t:Interval := 50
   t:OnTimer := {|| NextStep()}
   f:Show()
   GuiWaitFor({|| f:Visible}, 5000)

   s_steps := {{"rclick " + Middle(b:Handle), {|| MenuShown()}}, ;
               {"key Down", bHint}, {"key Down", bHint}, {"key Down", bHint}, {"key Down", bHint}, ;
               {"key Right", bHint}, {"key Return", {|| !(s_chosen == "") .AND. !MenuShown()}}}
   Done("the control's PopupMenu")

   // A popup that the program shows with Popup, owned by the same control:
   // the form's menu messages reach it.
   q := TPopupMenu():Create(b)
   q:BeginMenu()
   q:MenuItem("&Copy", "Copiar|Copies", {|| s_chosen := "Copy"})
   q:MenuItem("&Paste", "Pastes", {|| s_chosen := "Paste"})
   q:EndMenu()
   s_steps := {{"wait", {|| MenuShown()}}, {"key Down", bHint}, {"key Down", bHint}, ;
               {"key Escape", {|| !MenuShown()}}}
   s_at := 0
   s_hints := {}
   s_last := NIL
   s_chosen := ""
   q:Popup(20, 150)  // the menu shows until the user closes it
   Done("Popup")
   t:Enabled := .F.
RETURN

STATIC PROCEDURE Done(cWhat)
   LOCAL i
   GuiWaitFor({|| s_at > LEN(s_steps)}, 30000)
   GuiWaitFor({|| .F.}, 300)
   Say(cWhat + ":")
   IF s_at <= LEN(s_steps)
      Say("step " + N(s_at) + " (" + s_steps[s_at][1] + ") did not happen")
   ENDIF
   FOR i := 1 TO LEN(s_hints)
      Say("  hint [" + s_hints[i] + "]")
   NEXT
   Say("  chosen: " + IIF(s_chosen == "", "nothing", s_chosen))
RETURN

// The timer's step: once the current step's condition holds, the next one
// is named in the caption.
STATIC PROCEDURE NextStep()
   IF s_at > LEN(s_steps) .OR. (s_at > 0 .AND. !EVAL(s_steps[s_at][2]))
      RETURN
   ENDIF
   s_at++
   IF s_at <= LEN(s_steps)
      s_from := s_calls
      s_form:Caption := "Lumivar drive " + N(s_at) + " " + s_steps[s_at][1]
   ENDIF
RETURN

STATIC FUNCTION MenuShown()
   LOCAL h := GuiFindWindow("#32768")
RETURN h != 0 .AND. GuiWindowInfo(h)[3]

STATIC FUNCTION Middle(nWindow)
   LOCAL a := GuiWindowInfo(nWindow)
RETURN N(INT((a[6] + a[8]) / 2)) + " " + N(INT((a[7] + a[9]) / 2))

STATIC FUNCTION N(n)
RETURN LTRIM(STR(n))

STATIC PROCEDURE Say(cText)
   OUTSTD(cText + CHR(10))
RETURN
