// MESSAGEDLG with every button set in both languages, each dialog answered
// from a timer while it runs: its caption, buttons and client width, the
// result of its first button, Escape on the button marked Cancel, the close
// box of a dialog without buttons, and the panel message (type 4) that
// stays shown while the program goes on, with its panel over the client
// area (hidden in the modal dialogs).
EXTERNAL OUTSTD AS StdOutParams
EXTERNAL GuiWaitFor AS GuiWaitFor
EXTERNAL GuiKey AS GuiKey
EXTERNAL GuiPost AS GuiPost
EXTERNAL GuiWindowInfo AS GuiWindowInfo
EXTERNAL MsgWindow AS MsgWindow
EXTERNAL MsgButtons AS MsgButtons
EXTERNAL MsgClientSize AS MsgClientSize
EXTERNAL MsgPress AS MsgPress
EXTERNAL GuiSnap AS GuiSnap
EXTERNAL GuiSend AS GuiSend
EXTERNAL GuiThemesOff AS GuiThemesOff
EXTERNAL MsgChild AS MsgChild
EXTERNAL MsgChildRect AS MsgChildRect
EXTERNAL ProgressDialog AS ProgressDialog

STATIC s_action := NIL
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
   LOCAL f, t, nLang, nSet, n, o, aCaptions

   APPLICATION:CreateForm(TForm(), @f)
   f:Caption := "Main"
   t := TTimer():Create(f)
   t:Interval := 30
   t:OnTimer := {|| IIF(s_action == NIL, NIL, EVAL(s_action))}
   f:Show()
   GuiWaitFor({|| f:Visible})

   FOR nLang := 1 TO 2
      APPLICATION:Language := nLang
      aCaptions := IIF(nLang == 1, {"Información", "Aviso", "Error", "Confirmación"}, ;
                                   {"Information", "Warning", "Error", "Confirmation"})
      FOR nSet := 0 TO 5
         Answer(aCaptions[nSet % 4 + 1], {|w| MsgPress(w, 1)})
         n := MESSAGEDLG("Hola", nSet % 4, nSet)
         Say("language " + N(nLang) + " set " + N(nSet) + ": " + Seen() + "first button answers " + N(n))
      NEXT
      Answer(aCaptions[1], {|w| GuiKey(27)})
      n := MESSAGEDLG("Hola", 0, 2)
      Say("  set 2, Escape: " + Seen() + N(n))
      Answer(aCaptions[4], {|w| GuiKey(27)})
      n := MESSAGEDLG("Hola", 3, 4)
      Say("  set 4, Escape: " + Seen() + N(n) + ", the No button: " + N(Pressing(aCaptions[4], 3, 4, 2)) + " " + Seen())
      Answer(aCaptions[3], {|w| GuiPost(w, 16, 0, 0)})
      n := MESSAGEDLG("Sin botones", 2)
      Say("  no buttons, the close box: " + Seen() + N(n))
   NEXT
   Answer("Warning", {|w| GuiSnap(w, "messagedlg"), s_seen += "panel " + PanelLook(w) + " ", MsgPress(w, 3)})
   n := MESSAGEDLG("Two lines" + CHR(13) + CHR(10) + "of text", 1, 5, 4, 1)
   Say("set 5, Ignore, another type's caption: " + N(n) + " / " + Seen())

   o := MESSAGEDLG("Working...", 4)
   Say("panel message: " + o:ClassName + " visible " + Yes(o:Visible) + " borderless " + Yes(o:BorderStyle == 0) + ;
       " caption [" + o:Caption + "] panel " + PanelLook(o:Handle))
   o:Destroy()

   // The progress dialog: kept between calls, its Cancel button running the block.
   n := 0
   ProgressDialog(3, 10, "Copiando", {|| n++})
   o := MsgWindow("Processing")
   Say("progress dialog: shown " + Yes(o != 0) + " at " + N(GuiSend(BarOf(o), 1032, 0, 0)) + " of " + ;
       N(GuiSend(BarOf(o), 1031, 0, 0)) + " buttons " + MsgButtons(o))
   ProgressDialog(7)
   Say("the same dialog at " + N(GuiSend(BarOf(o), 1032, 0, 0)) + " " + Yes(MsgWindow("Processing") == o))
   MsgPress(o, 1)
   Say("Cancel runs the block: " + Yes(GuiWaitFor({|| n == 1})))
   ProgressDialog()
   Say("a call without a value ends it: " + Yes(MsgWindow("Processing") == 0))
   ProgressDialog()

   Say("visual styles off: " + Yes(GuiThemesOff() .AND. GuiWaitFor({|| !APPLICATION:UseThemes})))
   Answer("Confirmation", {|w| GuiSnap(w, "messagedlg_classic"), MsgPress(w, 2)})
   Say("classic look, set 4, No: " + N(MESSAGEDLG("Guardar los cambios?", 3, 4)) + " / " + Seen())
   f:Destroy()
RETURN

STATIC FUNCTION BarOf(w)
RETURN MsgChild(w, "msctls_progress32")

// The dialog's panel: shown or hidden, and whether it covers the client area.
STATIC FUNCTION PanelLook(w)
   LOCAL p := MsgChild(w, "TPanel"), a, n
   IF p == 0
      RETURN "none"
   ENDIF
   a := MsgChildRect(w, p)
   n := MsgClientSize(w)
RETURN IIF(GuiWindowInfo(p)[3], "shown", "hidden") + ;
       IIF(a[1] == 0 .AND. a[2] == 0 .AND. a[3] == INT(n / 10000) .AND. a[4] == INT(n % 10000), " over the client area", "")

STATIC FUNCTION Pressing(cTitle, nType, nSet, nButton)
   Answer(cTitle, {|w| MsgPress(w, nButton)})
RETURN MESSAGEDLG("Hola", nType, nSet)

// When the window of that title shows, notes its buttons and client width
// and does what the block says.
STATIC PROCEDURE Answer(cTitle, bDo)
   s_action := {|| Act(cTitle, bDo)}
RETURN

STATIC PROCEDURE Act(cTitle, bDo)
   LOCAL w := MsgWindow(cTitle), n
   IF w == 0
      RETURN
   ENDIF
   s_action := NIL
   n := MsgClientSize(w)
   s_seen += "[" + cTitle + "] " + MsgButtons(w) + " width " + N(INT(n / 10000)) + " "
   EVAL(bDo, w)
RETURN

STATIC FUNCTION Seen()
   LOCAL c := s_seen
   s_seen := ""
RETURN c

STATIC PROCEDURE Say(c)
   OUTSTD(c + CHR(10))
RETURN

STATIC FUNCTION N(n)
RETURN LTRIM(STR(n))

STATIC FUNCTION Yes(l)
RETURN IIF(l, "yes", "no")
