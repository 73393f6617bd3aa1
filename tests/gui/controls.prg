// Window controls seen from xBase, with real windows: creation and
// destruction, parenting, bounds and alignment on resize, visibility and
// the enabled state, mouse and key messages reaching the events and the
// overrides of an xBase subclass (SetBounds, SetFocus, WMKeyDown), colours
// and fonts, a control destroyed inside its own event or by a repaint
// that a font or brush change makes, and a loop of 500
// controls made and destroyed that leaves memory, temporary items and the
// shared GDI objects where they were.
EXTERNAL OUTSTD AS StdOutParams
EXTERNAL TestHostWindow AS TestHostWindow
EXTERNAL TestDestroyHost AS TestDestroyHost
EXTERNAL TestSend AS TestSend
EXTERNAL TestPost AS TestPost
EXTERNAL TestPump AS TestPump
EXTERNAL TestBytes AS TestBytes
EXTERNAL TestTemps AS TestTemps
EXTERNAL TestGdiRecords AS TestGdiRecords
EXTERNAL TestGdiAlive AS TestGdiAlive
EXTERNAL TestRunning AS TestRunning
EXTERNAL TestWindowRect AS TestWindowRect
EXTERNAL TestWindowVisible AS TestWindowVisible
EXTERNAL TestWindowEnabled AS TestWindowEnabled
EXTERNAL TestWindowText AS TestWindowText
EXTERNAL TestHasFocus AS TestHasFocus
EXTERNAL TestAttach AS TestAttach
EXTERNAL TestEnsure AS TestEnsure
EXTERNAL SetKey AS SetKeyAssign

STATIC s_my := 0
STATIC s_log := ""
STATIC s_trying := .F.

PROCEDURE Main()
   LOCAL root, host, a, b, c, top, client, after, x, n, e

   ERRORBLOCK({|e| Report(e)})
   TestRunning(.T.)

   // A control without a window stores what it is given.
   a := TWinControl():Create()
   a:Caption := "&Guardar"
   a:SetBounds(1, 2, 30, 40)
   a:Hint := "Guarda|Guarda el documento"
   a:Cargo := {1, 2}
   Say("windowless: " + a:Caption + " " + Bounds(a) + " handle " + N(a:Handle) + " hint " + a:Hint + ;
       " cargo " + N(LEN(a:Cargo)))
   a:SetBounds(, , 50)
   a:SetPos(5)
   a:SetSize(, 60)
   Say("missing arguments keep: " + Bounds(a))
   a:Left := "x"
   Say("a text left reads 0: " + Bounds(a))
   Say("cursor and font are read-only: " + Try({|| a:Font := 1}) + ", " + Try({|| a:Cursor := 1}))
   Say("brush, controls, focused, handle too: " + Try({|| a:Brush := 1}) + ", " + Try({|| a:Controls := 1}) + ;
       ", " + Try({|| a:Focused := 1}) + ", " + Try({|| a:Handle := 1}))
   Say("an event given a number: " + Try({|| a:OnClick := 5}) + " then " + IIF(a:OnClick == NIL, "clear", "set"))
   a:Destroy()

   // A root control on a host window, shown.
   root := TWinControl():Create()
   host := TestHostWindow(root, 320, 240)
   root:SetBounds(0, 0, 320, 240)
   root:Caption := "root"
   Say("before showing: handle " + N(root:Handle))
   root:Visible := .F.
   root:Visible := .T.
   Say("shown: window " + Yes(root:Handle != 0) + " visible " + Yes(TestWindowVisible(root)) + " text " + ;
       TestWindowText(root) + " caption " + root:Caption)

   // Parenting: a child of an xBase subclass made before its window.
   b := TMyCtl():Create(root)
   b:Tag := "b"
   s_log := ""
   b:SetBounds(10, 20, 100, 50)
   Say("override sees SetBounds: " + s_log)
   s_log := ""
   b:Left := 15
   b:Width := 110
   b:SetPos(16, 21)
   b:SetSize(120, 55)
   Say("setters through the override: " + s_log)
   b:Visible := .F.
   b:Visible := .T.
   Say("child window: " + Yes(b:Handle != 0) + " at " + Rect(TestWindowRect(b)) + " controls " + ;
       N(LEN(root:Controls)) + " " + Yes(root:Controls[1] == b))
   b:Visible := .F.
   Say("hidden: " + Yes(TestWindowVisible(b)) + " visible " + Yes(b:Visible))
   b:Visible := .T.
   b:Enabled := .F.
   Say("disabled: window enabled " + Yes(TestWindowEnabled(b)) + " Enabled " + Yes(b:Enabled))
   b:Enabled := .T.
   Say("enabled again: " + Yes(TestWindowEnabled(b)))

   // Mouse messages: a left click, a right click, a release outside, a
   // double click.
   s_log := ""
   b:OnMouseDown := {|o, x, y, n, m| Note("down " + N(x) + "," + N(y) + " " + N(n) + " " + ;
                    N(LEN(m)) + IIF(m[1], "S", "s"))}
   b:OnMouseUp := {|o, x, y, n| Note("up " + N(n))}
   b:OnClick := {|o| Note("click " + o:Tag)}
   b:OnDblClick := {|o| Note("dblclick")}
   b:OnMouseMove := {|o, x, y, n| Note("move " + N(x) + "," + N(y) + " " + N(n))}
   TestSend(b, 513, 1, MakeLong(5, 6))
   TestSend(b, 514, 0, MakeLong(5, 6))
   Say("left click: " + s_log)
   s_log := ""
   TestSend(b, 516, 2, MakeLong(7, 8))
   TestSend(b, 517, 0, MakeLong(7, 8))
   Say("right click: " + s_log)
   s_log := ""
   TestSend(b, 513, 1, MakeLong(5, 6))
   TestSend(b, 514, 0, MakeLong(500, 6))
   Say("released outside: " + s_log)
   s_log := ""
   TestSend(b, 513, 1, MakeLong(1, 1))
   TestSend(b, 514, 0, MakeLong(1, 1))
   TestSend(b, 515, 1, MakeLong(1, 1))
   TestSend(b, 514, 0, MakeLong(1, 1))
   Say("double click: " + s_log)
   s_log := ""
   TestSend(b, 512, 1, MakeLong(65535, 3))
   Say("a move left of the window: " + s_log)

   // Keys: the window procedure sends WMKeyDown to the xBase object.
   s_log := ""
   b:OnKeyDown := {|o, nKey| Note("onkeydown " + N(nKey)), nKey := 0}
   x := TestSend(b, 256, 65, 1)
   Say("key down: " + s_log)

   // Focus: a double click asks the xBase SetFocus.
   s_log := ""
   b:OnEnter := {|o| Note("enter")}
   TestSend(b, 515, 1, MakeLong(2, 2))
   TestSend(b, 514, 0, MakeLong(2, 2))
   Say("double click focuses: " + s_log + " focus " + Yes(TestHasFocus(b)) + " Focused " + Yes(b:Focused))
   s_log := ""
   Say("SetFocus answers: " + Yes(b:SetFocus()) + " " + s_log)

   // Alignment on resize.
   top := TWinControl():Create(root)
   top:Height := 30
   top:Align := 1
   client := TWinControl():Create(root)
   client:Align := 5
   after := TWinControl():Create(root)
   after:SetBounds(3, 200, 40, 10)
   c := TWinControl():Create(root)
   c:Width := 25
   c:Align := 3
   b:Visible := .F.
   root:Visible := .F.
   root:Visible := .T.
   Say("aligned: top " + Rect(TestWindowRect(top)) + " client " + Rect(TestWindowRect(client)) + ;
       " after " + Rect(TestWindowRect(after)))
   s_log := ""
   root:OnResize := {|o| Note("resize " + N(o:Width))}
   client:OnResize := {|o| Note("client " + N(o:Width) + "x" + N(o:Height))}
   root:SetSize(300, 200)
   Say("resized: top " + Rect(TestWindowRect(top)) + " client " + Rect(TestWindowRect(client)) + " " + s_log)
   client:Visible := .F.
   top:Height := 40
   root:SetSize(310, 200)
   Say("client hidden: top " + Rect(TestWindowRect(top)) + " left-aligned " + Rect(TestWindowRect(c)))
   client:Visible := .T.
   Say("client back: " + Rect(TestWindowRect(client)))
   root:OnResize := NIL
   client:OnResize := NIL

   // Colours: the brush carries a control's colour; children that follow
   // their parent's colour copy its brush.
   Say("colours: root " + N(root:Brush:Color) + " client " + N(client:Brush:Color))
   root:Brush:Color := 255
   Say("root brush red: client follows " + N(client:Brush:Color) + " top " + N(top:Brush:Color))
   x := top:Brush:Handle
   top:Brush:Color := 65280
   root:Brush:Color := 16711680
   Say("a brush set directly still follows the parent's: top " + N(top:Brush:Color) + " client " + ;
       N(client:Brush:Color) + " shares with root " + ;
       Yes(client:Brush:Handle == root:Brush:Handle))
   root:Brush:Destroy()
   Say("a control's brush outlives its Destroy: " + N(root:Brush:Color))

   // Fonts: children that follow their parent's font.
   client:ParentFont := .T.
   root:Font:Size := 14
   Say("parent font: client " + N(client:Font:Size) + " top " + N(top:Font:Size) + " " + Yes(client:ParentFont))
   client:Font:Bold := .T.
   Say("own font change: parent font " + Yes(client:ParentFont))
   x := TWinControl():Create()
   x:ParentFont := .T.
   Say("parent font without parent: " + Yes(x:ParentFont))
   x:Destroy()
   client:Font:Destroy()
   Say("a control's font outlives its Destroy: " + N(client:Font:Size))

   // Painting: OnPaint is fired with a device context.
   s_log := ""
   client:OnPaint := {|o, nDC| Note(IIF(nDC != 0, "paint", "nodc"))}
   client:Repaint()
   Say("paint: " + IIF("paint" $ s_log, "fired", "not fired"))
   client:OnPaint := NIL

   // Destroyed inside its own event, and an event replaced while it runs.
   s_log := ""
   a := TWinControl():Create(root)
   a:SetBounds(200, 100, 50, 50)
   a:Visible := .F.
   a:Visible := .T.
   a:OnMouseUp := {|o| Note("up then destroy"), o:Destroy()}
   a:OnClick := {|o| Note("click after destroy")}
   TestSend(a, 513, 1, MakeLong(5, 5))
   TestSend(a, 514, 0, MakeLong(5, 5))
   Say("destroyed in its event: " + s_log + " then " + Try({|| a:Left}) + " controls " + N(LEN(root:Controls)))
   s_log := ""
   // (TestBytes collects: the old block lives on while it runs.)
   top:OnClick := {|o| o:OnClick := {|| Note("new")}, TestBytes(), Note("old runs on")}
   TestSend(top, 513, 1, MakeLong(5, 5))
   TestSend(top, 514, 0, MakeLong(5, 5))
   TestSend(top, 513, 1, MakeLong(5, 5))
   TestSend(top, 514, 0, MakeLong(5, 5))
   Say("replaced while running: " + s_log)

   // Posted messages arrive through the message loop.
   s_log := ""
   TestPost(b, 256, 66, 1)
   Say("posted key: " + Yes(TestPump({|| "WMKeyDown 66" $ s_log})))

   // SET KEY blocks come before the control: one that answers .F.
   // consumes the key.
   s_log := ""
   SetKey(67, {|| Note("set key"), .F.})
   TestSend(b, 256, 67, 1)
   SetKey(67, {|| Note("set key passes"), .T.})
   TestSend(b, 256, 67, 1)
   SetKey(67)
   Say("set key: " + s_log)
   s_log := ""
   SetKey(121, {|| Note("F10 block"), .F.})
   Say("F10 alone, its block refusing: " + N(TestSend(b, 274, 61696, 0)) + " " + s_log)
   SetKey(121)
   s_log := ""
   SetKey(112, {|| Note("F1 block runs")})
   Say("help with an F1 block: " + N(TestSend(b, 83, 0, 0)) + " " + IIF(EMPTY(s_log), "not run", s_log))
   SetKey(112)

   // Help context and keyword exclude each other.
   b:HelpContext := 12
   b:HelpKeyword := "indice"
   Say("help: " + N(b:HelpContext) + " " + b:HelpKeyword)
   b:HelpContext := 7
   Say("a context clears the keyword: '" + b:HelpKeyword + "'")
   b:HelpKeyword := ""
   Say("an empty keyword keeps the context: " + N(b:HelpContext))

   // TabKeys, PopupMenu.
   b:TabKeys := .F.
   x := b:TabKeys
   b:TabKeys := .T.
   Say("tab keys: off " + Yes(x) + ", on " + Yes(b:TabKeys))
   x := TPopupMenu():Create()
   b:PopupMenu := x
   Say("popup menu: " + Yes(b:PopupMenu == x) + ", a font " + Try({|| b:PopupMenu := TFont():Create()}))
   b:PopupMenu := 5
   Say("a number clears it: " + Yes(b:PopupMenu == NIL))
   b:PopupMenu := x
   Say("an empty array clears it: " + Try({|| b:PopupMenu := {}}) + ", " + Yes(b:PopupMenu == NIL))
   b:PopupMenu := x
   x:Destroy()
   Say("popup menu destroyed: " + IIF(b:PopupMenu == NIL, "NIL", "kept"))

   // A child whose parent cannot have a window: GUI error 7, and no window.
   x := TWinControl():Create()
   e := TWinControl():Create(x)
   Say("no parent window: " + Try({|| TestEnsure(e)}) + " handle " + N(e:Handle))
   x:Destroy()

   // Destroying the root destroys its children and windows.
   x := b:Handle
   root:Destroy()
   Say("root destroyed: " + Try({|| b:Handle}) + " " + Try({|| root:Destroy()}))

   // 500 controls made, shown and destroyed leave everything where it was.
   root := a := b := c := top := client := after := x := e := NIL
   Churn(host)
   a := TestBytes()
   b := TestTemps()
   c := TestGdiRecords()
   FOR n := 1 TO 500
      Churn(host)
   NEXT
   x := TestBytes()  // before any text is made to report it
   Say("after 500: bytes " + Yes(x == a) + " temps " + Yes(TestTemps() == b) + " gdi " + Yes(TestGdiRecords() == c))
   PaintDestroys(host, "own font", {|r, c| c:Font:Size := 20})
   PaintDestroys(host, "own brush", {|r, c| c:Brush:Color := 255})
   PaintDestroys(host, "font to the parent's", {|r, c| c:ParentFont := .T.})
   PaintDestroys(host, "parent's font", {|r, c| r:Font:Size := 16}, .T.)
   PaintDestroys(host, "system colours", {|r, c| TestSend(r, 21, 0, 0)})  // WM_SYSCOLORCHANGE
   SiblingFollows(host, "font", {|r| r:Font:Size := 18}, {|c| c:Font:Size == 18})
   SiblingFollows(host, "brush", {|r| r:Brush:Color := 65280}, {|c| c:Brush:Color == 65280})
   TestDestroyHost(host)
RETURN

// A font or brush change repaints the control at once; its OnPaint then
// destroys the control's parent, and with it the control and the font or
// brush being changed. The change ends there.
STATIC PROCEDURE PaintDestroys(host, cWhat, bChange, lParentFont)
   LOCAL r := TWinControl():Create(), c, k, lArmed := .F., x
   TestAttach(r, host)
   r:SetBounds(0, 0, 200, 150)
   c := TWinControl():Create(r)
   c:SetBounds(10, 10, 100, 80)
   k := TWinControl():Create(c)
   k:SetBounds(5, 5, 20, 20)
   r:Visible := .F.
   r:Visible := .T.
   c:ParentFont := lParentFont == .T.
   c:OnPaint := {|| IIF(lArmed, (lArmed := .F., r:Destroy()), NIL)}
   c:Repaint()
   lArmed := .T.
   Eval(bChange, r, c)
   Say("parent destroyed by a repaint after a change of the " + cWhat + ": " + Try({|| r:Left}) + ", " + ;
       Try({|| c:Left}) + ", " + Try({|| k:Left}))
   // The next control of the host is made and destroyed as any other.
   x := TWinControl():Create()
   TestAttach(x, host)
   x:SetBounds(0, 0, 50, 50)
   x:Visible := .F.
   x:Visible := .T.
   Say("  a new root after it destroyed: " + Try({|| x:Destroy()}) + ", " + Try({|| x:Left}))
RETURN

// A change of the parent's font or brush reaches its children one after
// another; the repaint of the first destroys that child, and the second
// still follows the parent.
STATIC PROCEDURE SiblingFollows(host, cWhat, bChange, bFollows)
   LOCAL r := TWinControl():Create(), a, b
   TestAttach(r, host)
   r:SetBounds(0, 0, 200, 150)
   a := TWinControl():Create(r)
   a:SetBounds(10, 10, 50, 50)
   b := TWinControl():Create(r)
   b:SetBounds(70, 10, 50, 50)
   r:Visible := .F.
   r:Visible := .T.
   a:ParentFont := .T.
   b:ParentFont := .T.
   a:OnPaint := {|| IIF(Eval(bFollows, a), a:Destroy(), NIL)}
   Eval(bChange, r)
   Say("the first child destroyed by the change of the parent's " + cWhat + ": " + Try({|| a:Left}) + ;
       ", the second follows " + Yes(Eval(bFollows, b)))
   r:Destroy()
RETURN

// One root with three children, shown, clicked and destroyed.
STATIC PROCEDURE Churn(host)
   LOCAL r, k, i, f, h
   r := TWinControl():Create()
   r:SetBounds(0, 0, 100, 100)
   FOR i := 1 TO 3
      k := TMyCtl():Create(r)
      k:Align := i
      k:Height := 10
      k:Caption := "k" + N(i)
      k:Hint := "short|long"
      k:Font:Size := 9 + i
      k:Brush:Color := i * 1000
      k:OnClick := {|o| o:Cargo := "clicked"}
   NEXT
   TestAttach(r, host)
   r:Visible := .F.
   r:Visible := .T.
   TestSend(k, 513, 1, MakeLong(1, 1))
   TestSend(k, 514, 0, MakeLong(1, 1))
   f := k:Font:Handle
   h := k:Brush:Handle
   r:Destroy()
   s_log := ""  // the overrides' notes
   IF TestGdiAlive(f, h) != 0
      Say("a GDI object outlived its control")
   ENDIF
RETURN

FUNCTION TMyCtl()
   IF s_my == 0
      s_my := __CLASSDEF("TMyCtl", {|| NIL}, TWinControl())
      __CLASSDAT(s_my, 0, 0, {"Tag"}, "")
      __CLASSMET(s_my, 1, 0, "SetBounds", {|| NIL}, "TMYCTL:SETBOUNDS")
      __CLASSMET(s_my, 1, 0, "SetFocus", {|| NIL}, "TMYCTL:SETFOCUS")
      __CLASSMET(s_my, 1, 0, "WMKeyDown", {|| NIL}, "TMYCTL:WMKEYDOWN")
   ENDIF
RETURN __CLASSOBJ(s_my)

METHOD TMyCtl:SetBounds(nLeft, nTop, nWidth, nHeight)
   Note("SetBounds " + N(nLeft) + " " + N(nTop) + " " + N(nWidth) + " " + N(nHeight))
RETURN Super:SetBounds(nLeft, nTop, nWidth, nHeight)

METHOD TMyCtl:SetFocus()
   Note("SetFocus")
RETURN Super:SetFocus()

METHOD TMyCtl:WMKeyDown(nWParam, nLParam)
   Note("WMKeyDown " + N(nWParam))
RETURN Super:WMKeyDown(nWParam, nLParam)

STATIC FUNCTION MakeLong(nLow, nHigh)
RETURN nLow + nHigh * 65536

STATIC FUNCTION Bounds(o)
RETURN N(o:Left) + "," + N(o:Top) + "," + N(o:Width) + "," + N(o:Height)

STATIC FUNCTION Rect(a)
   IF LEN(a) != 4
      RETURN "none"
   ENDIF
RETURN N(a[1]) + "," + N(a[2]) + "," + N(a[3]) + "," + N(a[4])

STATIC FUNCTION Try(bBlock)
   LOCAL e
   s_trying := .T.
   BEGIN SEQUENCE
      Eval(bBlock)
      s_trying := .F.
      RETURN "no error"
   RECOVER USING e
   END SEQUENCE
   s_trying := .F.
RETURN e:SubSystem + " " + N(e:SubCode)

// An error that no Try expects is printed, then breaks out.
STATIC FUNCTION Report(e)
   IF !s_trying
      Say("error: " + e:SubSystem + " " + N(e:SubCode) + " " + e:Description + " " + e:Operation + " in " + ;
          PROCNAME(1) + "(" + N(PROCLINE(1)) + ") " + PROCNAME(2) + "(" + N(PROCLINE(2)) + ")")
   ENDIF
RETURN BREAK(e)

STATIC PROCEDURE Note(cText)
   s_log += IIF(EMPTY(s_log), "", "; ") + cText
RETURN

STATIC FUNCTION N(n)
   IF VALTYPE(n) != "N"
      RETURN VALTYPE(n)
   ENDIF
RETURN LTRIM(STR(n))

STATIC FUNCTION Yes(l)
RETURN IIF(l, "yes", "no")

STATIC PROCEDURE Say(cText)
   OUTSTD(cText + CHR(10))
RETURN
