// Labels, buttons, speed buttons and timers seen from xBase, in real
// windows: their events answered with blocks (clicks by the mouse, Enter
// and space, mouse and key events, ticks), label sizing, the speed
// button's glyph and pressed look, read-only properties, and controls
// destroyed from their own events.
EXTERNAL OUTSTD AS StdOutParams
EXTERNAL TestHostWindow AS TestHostWindow
EXTERNAL TestDestroyHost AS TestDestroyHost
EXTERNAL TestPost AS TestPost
EXTERNAL TestSend AS TestSend
EXTERNAL TestPump AS TestPump
EXTERNAL TestHasFocus AS TestHasFocus
EXTERNAL TestRunning AS TestRunning
EXTERNAL TestFramePixel AS TestFramePixel
EXTERNAL TestThemes AS TestThemes

// Messages posted: 256 WM_KEYDOWN (the pump makes its WM_CHAR), 257 WM_KEYUP,
// 512 WM_MOUSEMOVE, 513 WM_LBUTTONDOWN (wParam 1: MK_LBUTTON), 514 WM_LBUTTONUP.

STATIC s_log := ""

PROCEDURE Main()
   LOCAL root, host, l, b, s, t, u, n, x

   ERRORBLOCK({|e| BREAK(e)})
   TestRunning(.T.)
   root := TWinControl():Create()
   host := TestHostWindow(root, 320, 200)
   root:SetBounds(0, 0, 320, 200)

   l := TLabel():Create(root)
   l:Caption := "Nombre:"
   n := l:Width
   Say("label " + Yes(n > 0 .AND. l:Height > 0) + " autosize " + Yes(l:AutoSize) + " transparent " + ;
       Yes(l:Transparent) + " border " + N(l:BorderStyle) + " alignment " + N(l:Alignment) + " tabstop " + Yes(l:TabStop))
   l:SetBounds(10, 10, 200, 60)
   Say("autosize keeps the text's width: " + Yes(l:Width == n) + " at " + N(l:Left) + "," + N(l:Top))
   l:BorderStyle := 1
   Say("with a border: " + N(l:Width - n) + " wider")
   l:AutoSize := .F.
   l:SetBounds(10, 10, 200, 60)
   Say("without autosize: " + N(l:Width) + "x" + N(l:Height))
   l:Alignment := 7
   l:WordWrap := .T.
   l:Transparent := .F.
   Say("stored: " + N(l:Alignment) + " " + Yes(l:WordWrap) + " " + Yes(l:Transparent))
   l:OnClick := {|o| Note("label click " + o:Caption)}

   b := TButton():Create(root)
   b:SetPos(10, 80)
   b:Caption := "&Aceptar"
   Say("button " + N(b:Width) + "x" + N(b:Height) + " alignment " + N(b:Alignment) + " tabstop " + Yes(b:TabStop) + ;
       " cancel " + Yes(b:Cancel) + " modal " + N(b:ModalResult))
   b:ModalResult := 258
   b:Cancel := .T.
   Say("modal result as a byte " + N(b:ModalResult) + " cancel " + Yes(b:Cancel))
   b:ModalResult := 0
   b:OnClick := {|o| Note("click " + o:Caption)}
   b:OnMouseDown := {|o, x, y, n| Note("down " + N(x) + "," + N(y) + " " + N(n))}
   b:OnEnter := {|o| Note("enter")}

   s := TSpeedButton():Create(root)
   Say("speed button " + N(s:Width) + "x" + N(s:Height) + " glyph " + s:Glyph:ClassName + " mask " + ;
       N(s:Glyph:Bitmap:MaskColor) + " " + N(s:Glyph:Gif:MaskColor))
   s:Caption := "ignored"
   s:SetBounds(100, 80, 50, 50)
   s:Glyph:Bitmap:FileName := "colors.bmp"
   Say("with a bitmap glyph " + N(s:Width) + "x" + N(s:Height) + " at " + N(s:Left) + "," + N(s:Top) + ;
       " caption [" + s:Caption + "]")
   s:Glyph:Icon:LoadFromFile("icons.ico")
   Say("with an icon glyph " + N(s:Width) + "x" + N(s:Height))
   Say("glyph := " + Try({|| s:Glyph := TPicture():Create()}))
   s:OnClick := {|o| Note("speed click")}

   root:Visible := .F.
   root:Visible := .T.
   Say("windows " + Yes(l:Handle != 0 .AND. b:Handle != 0 .AND. s:Handle != 0))
   // A bordered label's frame: the themed edit border while visual styles
   // are in use and the label is Themed, the plain line otherwise.
   x := TestFramePixel(l)
   l:Themed := .F.
   l:BorderStyle := 0
   l:BorderStyle := 1
   n := TestFramePixel(l)
   Say("visual styles " + Yes(TestThemes()) + ", themed border differs from the plain one " + Yes(x != n))

   s_log := ""
   TestPost(b, 513, 1, 5 + 6 * 65536)
   TestPost(b, 514, 0, 5 + 6 * 65536)
   Say("mouse: " + Yes(TestPump({|| "click" $ s_log})) + " " + s_log)
   s_log := ""
   b:SetFocus()
   TestPost(b, 256, 13, 0)
   TestPump({|| "down" $ s_log})
   TestPost(b, 257, 13, 0)
   Say("Enter: " + Yes(TestPump({|| "click" $ s_log})) + " " + s_log)
   s_log := ""
   TestPost(b, 256, 32, 0)
   TestPump({|| "down" $ s_log})
   TestPost(b, 257, 32, 0)
   Say("space: " + Yes(TestPump({|| "click" $ s_log})) + " " + s_log)
   s_log := ""
   TestPost(l, 513, 1, 3 + 3 * 65536)
   TestPost(l, 514, 0, 3 + 3 * 65536)
   Say("label: " + Yes(TestPump({|| "click" $ s_log})) + " " + s_log)

   s_log := ""
   TestPost(s, 513, 1, 4 + 4 * 65536)
   TestPump({|| .T.})
   TestSend(s, 512, 1, 60 + 4 * 65536)
   TestSend(s, 514, 0, 60 + 4 * 65536)
   Say("speed button released outside: " + IIF(s_log == "", "no click", s_log))
   TestPost(s, 513, 1, 4 + 4 * 65536)
   TestPost(s, 514, 0, 4 + 4 * 65536)
   Say("speed button clicked: " + Yes(TestPump({|| "speed click" $ s_log})) + " " + s_log)

   // A timer on the same host ticks into a label, and stops when disabled.
   t := TTimer():Create(root)
   Say("timer " + N(t:Interval) + " enabled " + Yes(t:Enabled))
   t:Interval := 20
   t:Cargo := 0
   t:OnTimer := {|o| o:Cargo := o:Cargo + 1, l:Caption := "tick " + N(o:Cargo)}
   Say("OnTimer := 5 " + Try({|| t:OnTimer := 5}) + " then " + IIF(t:OnTimer == NIL, "clear", "set"))
   t:OnTimer := {|o| o:Cargo := o:Cargo + 1, l:Caption := "tick " + N(o:Cargo)}
   x := TTimer():Create(root)
   x:Interval := 20
   root:Visible := .F.
   root:Visible := .T.
   Say("ticks: " + Yes(TestPump({|| t:Cargo >= 3})) + " " + l:Caption)
   t:Enabled := .F.
   n := t:Cargo
   x:Cargo := 0
   x:OnTimer := {|o| o:Cargo := o:Cargo + 1}
   Say("its twin ticks while it stops: " + Yes(TestPump({|| x:Cargo >= 5})) + " stopped " + Yes(t:Cargo == n))
   t:Enabled := .T.
   Say("started again: " + Yes(TestPump({|| t:Cargo > n})))

   // Destroyed from their own events.
   u := TButton():Create(root)
   u:OnClick := {|o| o:Destroy(), Note("gone")}
   root:Visible := .F.
   root:Visible := .T.
   s_log := ""
   TestPost(u, 513, 1, 5 + 5 * 65536)
   TestPost(u, 514, 0, 5 + 5 * 65536)
   Say("button destroyed in OnClick: " + Yes(TestPump({|| "gone" $ s_log})) + " then " + Try({|| u:Caption}))
   x:OnTimer := {|o| o:Destroy(), Note("timer gone")}
   Say("timer destroyed in OnTimer: " + Yes(TestPump({|| "timer gone" $ s_log})) + " then " + Try({|| x:Interval}))

   root:Destroy()
   TestDestroyHost(host)
   Say("destroyed with their parent: " + Try({|| b:Caption}) + " " + Try({|| s:Glyph}) + " " + Try({|| t:Interval}))
RETURN

STATIC PROCEDURE Note(c)
   s_log += c + ";"
RETURN

STATIC FUNCTION Try(bBlock)
   LOCAL e
   BEGIN SEQUENCE
      Eval(bBlock)
      RETURN "no error"
   RECOVER USING e
   END SEQUENCE
RETURN e:SubSystem + " " + N(e:SubCode)

STATIC FUNCTION N(n)
RETURN LTRIM(STR(n))

STATIC FUNCTION Yes(l)
RETURN IIF(l, "yes", "no")

STATIC PROCEDURE Say(cText)
   OUTSTD(cText + CHR(10))
RETURN
