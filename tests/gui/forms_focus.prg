// Keyboard focus in forms, driven by real keys through the input queue:
// the first control focused when a form shows, Tab and Shift+Tab with
// wrap, the arrow keys between buttons, Escape and the cancel button, Alt
// with a control's and a label's mnemonic, the focus leaving a control
// that is disabled, hidden or destroyed, and the enter and exit events of
// controls and forms in their order, with the screen's forms list.
EXTERNAL OUTSTD AS StdOutParams
EXTERNAL GuiWaitFor AS GuiWaitFor
EXTERNAL GuiKey AS GuiKey
EXTERNAL GuiFocus AS GuiFocus

STATIC s_log := ""
STATIC s_class := 0

PROCEDURE Main()
   MEMVAR APPLICATION, SCREEN
   LOCAL f, g, c1, c2, c3, lbl, c4, c5, x, b1, b2, b3

   ERRORBLOCK({|e| BREAK(e)})
   APPLICATION:CreateForm(TLogForm(), @f)
   f:Caption := "Focus"
   c1 := Box(f, "c1", "&Alpha", .T., 10)
   c2 := Box(f, "c2", "Beta", .T., 40)
   c3 := Box(f, "c3", "Gamma", .T., 70)
   lbl := Box(f, "label", "&Name", .F., 100)
   c4 := Box(f, "c4", "Name box", .T., 130)
   c5 := Box(f, "c5", "Off", .T., 160)
   c5:Enabled := .F.
   Say("tab orders: " + N(c1:TabOrder) + N(c2:TabOrder) + N(c3:TabOrder) + N(lbl:TabOrder) + N(c4:TabOrder) + N(c5:TabOrder))

   f:Show()
   Say("shown, first control focused: " + Yes(GuiWaitFor({|| Focused(c1)})) + " / " + Take())
   Say("screen forms start with it: " + Yes(SCREEN:Forms[1] == f))

   GuiKey(9)
   Say("Tab: " + Yes(GuiWaitFor({|| Focused(c2)})) + " " + Take())
   GuiKey(9)
   GuiKey(9)
   Say("Tab twice skips the label: " + Yes(GuiWaitFor({|| Focused(c4)})) + " " + Take())
   GuiKey(9)
   Say("Tab on the last wraps past the disabled one: " + Yes(GuiWaitFor({|| Focused(c1)})) + " " + Take())
   GuiKey(9, 1)
   Say("Shift+Tab on the first wraps to the last: " + Yes(GuiWaitFor({|| Focused(c4)})) + " " + Take())
   GuiKey(ASC("A"), 4)
   Say("Alt+A: " + Yes(GuiWaitFor({|| Focused(c1)})) + " " + Take())
   GuiKey(ASC("N"), 4)
   Say("Alt+N, a label's letter, reaches the control after it: " + Yes(GuiWaitFor({|| Focused(c4)})) + " " + Take())

   c4:Enabled := .F.
   Say("the focused control disabled, the next takes it: " + Yes(GuiWaitFor({|| Focused(c1)})) + " " + Take())
   c4:Enabled := .T.
   c2:Visible := .F.
   GuiKey(9)
   Say("Tab skips a hidden control: " + Yes(GuiWaitFor({|| Focused(c3)})) + " " + Take())
   c2:Visible := .T.
   c1:Enabled := .F.
   c3:Enabled := .F.
   c4:Enabled := .F.
   c2:Enabled := .F.
   Say("every control disabled, the form has the focus: " + Yes(GuiWaitFor({|| GuiFocus() == f:Handle})) + ;
       " active control is the form: " + Yes(f:ActiveControl == f) + " " + Take())
   c1:Enabled := .T.
   c2:Enabled := .T.

   g := TLogForm()
   g:Create(APPLICATION)
   g:Caption := "Second"
   x := Box(g, "g1", "One", .T., 10)
   g:Show()
   Say("a second form: " + Yes(GuiWaitFor({|| Focused(x)})) + " " + Take())
   Say("it heads the screen's forms: " + Yes(SCREEN:Forms[1] == g .AND. SCREEN:Forms[2] == f))
   f:SetFocus()
   Say("back to the first: " + Yes(GuiWaitFor({|| Focused(c1)})) + " " + Take())
   Say("its active control came back: " + Yes(f:ActiveControl == c1) + ", forms " + ;
       Yes(SCREEN:Forms[1] == f))

   g:OnCloseQuery := {|o, lCan| s_log += "query(" + o:Caption + ") ", lCan := .F.}
   g:Close()
   Say("OnCloseQuery refuses: " + Take() + "visible " + Yes(g:Visible))
   g:OnCloseQuery := {|o, lCan| s_log += "query ", lCan := .T.}
   g:OnClose := {|o, nAction| s_log += "close(" + N(nAction) + ") ", nAction := 0}
   g:Close()
   Say("OnClose with action 0 keeps it: " + Take() + "visible " + Yes(g:Visible))
   g:OnClose := {|o, nAction| s_log += "close(" + N(nAction) + ") "}
   g:OnHide := {|o| s_log += "hide "}
   g:Close()
   Say("then hidden: " + Take() + "visible " + Yes(g:Visible) + " window kept " + Yes(g:Handle != 0))
   g:OnClose := {|o, nAction| nAction := 2}
   g:Show()
   GuiWaitFor({|| g:Visible})
   g:Close()
   Say("action 2 destroys the window, the object stays: " + Yes(g:Handle == 0) + " " + g:Caption + " " + Take())
   g:Show()
   Say("shown again, a new window: " + Yes(GuiWaitFor({|| g:Handle != 0 .AND. Focused(x)})) + " " + Take())
   g:Destroy()
   Say("destroyed: " + N(LEN(SCREEN:Forms)) + " form left")

   // Buttons move the focus with the arrow keys (not past the ends) and
   // Escape clicks the cancel button.
   g := TForm():Create(APPLICATION)
   g:Caption := "Buttons"
   b1 := Button(g, "b1", 10)
   b2 := Button(g, "b2", 40)
   b3 := Button(g, "b3", 70)
   b3:Cancel := .T.
   g:Show()
   Say("buttons: " + Yes(GuiWaitFor({|| Focused(b1)})) + " " + Take())
   GuiKey(40)
   Say("Down: " + Yes(GuiWaitFor({|| Focused(b2)})) + " " + Take())
   GuiKey(39)
   Say("Right: " + Yes(GuiWaitFor({|| Focused(b3)})) + " " + Take())
   GuiKey(40)
   GuiKey(38)
   Say("Down on the last stays, then Up: " + Yes(GuiWaitFor({|| Focused(b2)})) + " " + Take())
   GuiKey(37)
   GuiKey(38)
   Say("Left, then Up on the first stays: " + Yes(GuiWaitFor({|| Focused(b1)})) + " " + Take())
   GuiKey(27)
   Say("Escape clicks the cancel button: " + Yes(GuiWaitFor({|| "click b3" $ s_log})) + " " + Take())
   b3:Destroy()
   Say("the focused button destroyed, the focus passes on: " + Name(g:ActiveControl) + " " + Take())
   g:Destroy()

   f:OnClose := {|o, nAction| s_log += "main close(" + N(nAction) + ") ", nAction := 1}
   f:Close()
   APPLICATION:Run()
   Say("closing the main form with action 1 ends Run: " + Take())
RETURN

STATIC FUNCTION Box(oForm, cName, cCaption, lStop, nTop)
   LOCAL o := TWinControl():Create(oForm)
   o:SetBounds(10, nTop, 120, 24)
   o:Caption := cCaption
   o:TabStop := lStop
   o:Cargo := cName
   o:OnEnter := {|x| s_log += "enter " + x:Cargo + " "}
   o:OnExit := {|x, oNew| s_log += "exit " + x:Cargo + "->" + Name(oNew) + " "}
RETURN o

STATIC FUNCTION Button(oForm, cName, nTop)
   LOCAL o := TButton():Create(oForm)
   o:SetBounds(10, nTop, 100, 26)
   o:Caption := cName
   o:Cargo := cName
   o:OnEnter := {|x| s_log += "enter " + x:Cargo + " "}
   o:OnClick := {|x| s_log += "click " + x:Cargo + " "}
RETURN o

STATIC FUNCTION Name(o)
   IF o == NIL
      RETURN "NIL"
   ENDIF
RETURN IIF(o:Cargo == NIL, o:Caption, o:Cargo)

// A form that logs its own enter and exit.
FUNCTION TLogForm()
   IF s_class == 0
      s_class := __CLASSDEF("TLogForm", {|| NIL}, TForm())
      __CLASSMET(s_class, 0, 0, "Create", {|| NIL}, "TLOGFORM:CREATE")
   ENDIF
RETURN __CLASSOBJ(s_class)

METHOD TLogForm:Create(oOwner)
   Super:Create(oOwner)
   ::OnEnter := {|o| s_log += "form-enter " + o:Caption + " "}
   ::OnExit := {|o, oNew| s_log += "form-exit " + o:Caption + "->" + Name(oNew) + " "}
RETURN Self

STATIC FUNCTION Focused(o)
RETURN o:Handle != 0 .AND. GuiFocus() == o:Handle

STATIC FUNCTION Take()
   LOCAL c := s_log
   s_log := ""
RETURN c

STATIC FUNCTION N(n)
RETURN LTRIM(STR(n))

STATIC FUNCTION Yes(l)
RETURN IIF(l, "yes", "no")

STATIC PROCEDURE Say(cText)
   OUTSTD(cText + CHR(10))
RETURN
