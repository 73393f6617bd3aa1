// Menus, buttons and speed buttons on forms, driven by real keys through
// the input queue: a menu bar's shortcuts (Ctrl+O, Alt+H, Del) and its
// menus opened with Alt and chosen with the arrows and Enter, the entries
// that the library draws itself where the system is older than version 6,
// a control's popup menu shown by Popup and chosen by its mnemonic, a
// disabled item, a button whose ModalResult ends ShowModal, Enter on a
// focused button, and a form's menu that goes before the form.
EXTERNAL OUTSTD AS StdOutParams
EXTERNAL GuiWaitFor AS GuiWaitFor
EXTERNAL GuiKey AS GuiKey
EXTERNAL GuiWindowInfo AS GuiWindowInfo
EXTERNAL GuiActive AS GuiActive
EXTERNAL TestMenuOpen AS TestMenuOpen
EXTERNAL TestHasMenuBar AS TestHasMenuBar
EXTERNAL TestOwnerDrawn AS TestOwnerDrawn

STATIC s_log := ""

PROCEDURE Main()
   MEMVAR APPLICATION
   LOCAL f, m, p, e, d, ok, no, s, x, hOpen, hGone, hCopy

   ERRORBLOCK({|e| BREAK(e)})
   APPLICATION:CreateForm(TForm(), @f)
   f:Caption := "Menus"
   f:SetBounds(60, 60, 360, 240)
   e := TButton():Create(f)
   e:SetBounds(20, 20, 100, 24)
   e:Caption := "Focus"
   e:OnClick := {|o| Note("button")}

   m := TMainMenu():Create(f)
   m:BeginMenu()
   m:MenuItem("&File")
   m:BeginMenu()
   hOpen := m:MenuItem("&Open", "Open|Opens a table", {|o| Note("open")}, , , , .F., .T., .F., "O")
   m:Separator()
   hGone := m:MenuItem("&Disabled", , {|o| Note("disabled ran")}, .F.)
   m:MenuItem("De&lete", , {|o| Note("delete")}, , .T., , , , , 46, "colors.bmp")
   m:EndMenu()
   m:MenuItem("&Help", , {|o| Note("help")})
   m:EndMenu()
   f:Menu := m
   f:Show()
   GuiWaitFor({|| f:Visible})
   e:SetFocus()
   Say("menu bar on the form: " + Yes(f:Menu == m) + ", Open drawn by the library: " + Yes(TestOwnerDrawn(m, hOpen)))

   GuiKey(ASC("O"), 2)
   Say("Ctrl+O: " + Yes(GuiWaitFor({|| "open" $ s_log})) + " " + Take())
   GuiKey(46)
   Say("Del: " + Yes(GuiWaitFor({|| "delete" $ s_log})) + " " + Take())
   GuiKey(ASC("H"), 4)
   Say("Alt+H: " + Yes(GuiWaitFor({|| "help" $ s_log})) + " " + Take())
   // The system's menu loop takes the keys queued before it: Alt+F opens
   // File; Down twice passes the separator and the disabled item.
   GuiKey(ASC("F"), 4)
   GuiKey(40)
   GuiKey(40)
   GuiKey(13)
   Say("Alt+F, Down, Down, Enter: " + Yes(GuiWaitFor({|| "delete" $ s_log})) + " " + Take())
   GuiKey(ASC("F"), 4)
   GuiKey(ASC("D"))
   GuiKey(27)
   GuiKey(27)
   GuiKey(ASC("O"), 2)
   Say("the disabled item's mnemonic runs nothing: " + Yes(GuiWaitFor({|| "open" $ s_log})) + " " + Take())
   m:SetEnabled(hGone, .T.)
   GuiKey(ASC("F"), 4)
   GuiKey(ASC("D"))
   Say("enabled again, its mnemonic: " + Yes(GuiWaitFor({|| "ran" $ s_log})) + " " + Take())

   // A popup menu of the button, shown by Popup and chosen by its mnemonic.
   p := TPopupMenu():Create(e)
   p:BeginMenu()
   hCopy := p:MenuItem("&Copy", , {|o| Note("copy " + o:ClassName)})
   p:MenuItem("&Paste", , {|o| Note("paste")})
   p:EndMenu()
   e:PopupMenu := p
   GuiKey(ASC("P"))
   p:Popup(30, 30)  // shows the menu until a key chooses
   Say("Popup, then its mnemonic: " + Yes(GuiWaitFor({|| "paste" $ s_log})) + " " + Take())
   GuiKey(40)
   GuiKey(13)
   p:Popup(30, 30)
   Say("Popup, Down, Enter: " + Yes(GuiWaitFor({|| "copy" $ s_log})) + " " + Take())
   p:Destroy()
   Say("a destroyed popup leaves the button: " + Yes(e:PopupMenu == NIL))

   // A modal form: Enter on a focused button clicks it once; its
   // ModalResult ends ShowModal, a button with 0 does not.
   d := TForm():Create(APPLICATION)
   d:Caption := "Question"
   d:SetBounds(100, 100, 240, 120)
   no := TButton():Create(d)
   no:SetBounds(10, 40, 70, 24)
   no:Caption := "Stay"
   no:OnClick := {|o| Note("stay")}
   ok := TButton():Create(d)
   ok:SetBounds(100, 40, 70, 24)
   ok:Caption := "OK"
   ok:ModalResult := 1
   ok:OnClick := {|o| Note("ok")}
   s := TSpeedButton():Create(d)
   s:SetPos(180, 40)
   s:Glyph:Bitmap:FileName := "colors.bmp"
   s:OnClick := {|o| Note("speed")}
   // Keys once the form is the active window; a timer ends a loop whose
   // keys went astray (result 99), so that a failing test stops.
   d:OnShow := {|o| GuiWaitFor({|| GuiActive() == d:Handle}), no:SetFocus(), GuiKey(13), GuiKey(9), GuiKey(13)}
   x := TTimer():Create(d)
   x:Interval := 15000
   x:OnTimer := {|o| d:ModalResult := 99}
   d:ShowModal()
   Say("modal: result " + N(d:ModalResult) + " " + Take() + " tab orders " + N(no:TabOrder) + N(ok:TabOrder) + N(s:TabOrder))

   Say("before: bar " + Yes(TestHasMenuBar(f)))
   m:Destroy()
   Say("a destroyed menu leaves the form: " + Yes(f:Menu == NIL) + ", bar " + Yes(TestHasMenuBar(f)))
   f:Close()
RETURN

STATIC PROCEDURE Note(c)
   s_log += c + ";"
RETURN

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
