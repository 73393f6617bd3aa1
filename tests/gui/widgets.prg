// Progress bars, scroll bars and images on a shown form: their initial
// values, what the system controls show after each setter, a scroll bar
// driven by the scroll messages its parent receives (with its limits and
// OnScroll), orientation and kind changes that turn a control round, and
// images sized to bitmaps and icons, centred and stretched, with
// snapshots taken with visual styles on and off.
EXTERNAL OUTSTD AS StdOutParams
EXTERNAL GuiWaitFor AS GuiWaitFor
EXTERNAL GuiSend AS GuiSend
EXTERNAL GuiWindowInfo AS GuiWindowInfo
EXTERNAL GuiSnap AS GuiSnap
EXTERNAL GuiThemesOff AS GuiThemesOff

// Messages: 276 WM_HSCROLL, 277 WM_VSCROLL (to the parent, with the bar's
// window); 1031 PBM_GETRANGE (wParam 1: the low end), 1032 PBM_GETPOS;
// 225 SBM_GETPOS, 227 SBM_GETRANGE.

STATIC s_log := ""

PROCEDURE Main()
   MEMVAR APPLICATION
   LOCAL f, p, s, v, i, j, n

   ERRORBLOCK({|e| BREAK(e)})
   APPLICATION:CreateForm(TForm(), @f)
   f:Caption := "Widgets"
   f:SetBounds(20, 20, 420, 300)

   p := TProgressBar():Create(f)
   p:SetBounds(10, 10, 150, 16)
   s := TScrollBar():Create(f)
   s:SetPos(10, 40)
   v := TScrollBar():Create(f)
   v:Kind := 1
   v:SetBounds(380, 10, 50, 200)
   i := TImage():Create(f)
   i:SetPos(10, 70)
   j := TImage():Create(f)
   j:AutoSize := .F.
   j:SetBounds(100, 70, 120, 90)
   f:Show()
   GuiWaitFor({|| f:Visible})

   Say("progress bar " + N(p:Width) + "x" + N(p:Height) + " range " + N(p:Min) + "-" + N(p:Max) + " at " + ;
       N(p:Position) + " smooth " + Yes(p:Smooth) + " orientation " + N(p:Orientation) + " / shown " + ShownBar(p))
   p:Max := 200
   p:Min := 20
   p:Position := 50
   Say("range 20-200 at 50: shown " + ShownBar(p))
   p:Position := 500
   p:Min := 300
   Say("no check of the range: " + N(p:Min) + "-" + N(p:Max) + " at " + N(p:Position))
   p:Min := 0
   p:Max := 100
   p:Position := 40
   n := p:Handle
   p:Smooth := .T.
   Say("smooth recreates the window: " + Yes(p:Handle != n) + " style " + Yes(Style(p, 1)) + " / shown " + ShownBar(p))
   n := p:Handle
   p:Orientation := 1
   Say("vertical: " + N(p:Width) + "x" + N(p:Height) + " new window " + Yes(p:Handle != n) + " style " + ;
       Yes(Style(p, 4)) + " / shown " + ShownBar(p))
   p:Orientation := 1
   Say("the same orientation again keeps " + N(p:Width) + "x" + N(p:Height))
   p:Orientation := 0
   p:SetPos(170, 10)

   Say("scroll bar " + N(s:Width) + "x" + N(s:Height) + " kind " + N(s:Kind) + " range " + N(s:Min) + "-" + ;
       N(s:Max) + " at " + N(s:Position) + " steps " + N(s:SmallChange) + "/" + N(s:LargeChange) + ;
       " tabstop " + Yes(s:TabStop) + " / shown " + ShownScroll(s))
   Say("vertical bar " + N(v:Width) + "x" + N(v:Height) + " style " + Yes(Style(v, 1)))
   s:LargeChange := 10
   s:Position := 95
   Say("LargeChange 10: Position 95 becomes " + N(s:Position) + " / shown " + ShownScroll(s))
   s:OnScroll := {|o, nCode| s_log += N(nCode) + ":" + N(o:Position) + " "}
   Scroll(f, s, 3)
   Scroll(f, s, 8)
   Scroll(f, s, 0)
   Scroll(f, s, 2)
   Scroll(f, s, 6)
   Scroll(f, s, 1)
   Scroll(f, s, 7)
   Say("page down at 91, end, line up, page up, top, line down, bottom: " + Take() + "/ shown " + ShownScroll(s))
   s:SmallChange := 7
   Scroll(f, s, 0)
   Say("SmallChange 7: " + Take())
   v:OnScroll := {|o, nCode| s_log += "v" + N(nCode) + ":" + N(o:Position) + " "}
   Scroll(f, v, 1)
   Say("a vertical bar takes WM_VSCROLL: " + Take())
   s:Position := 50
   s:Min := 0
   Say("Min 0 at 50 keeps " + N(s:Position))
   s:Min := 60
   Say("Min 60 moves it to " + N(s:Position))
   s:Min := 1
   s:LargeChange := 1
   s:Position := 80
   s:Max := 50
   Say("Max 50 at 80 with LargeChange 1: " + N(s:Position) + " / shown " + ShownScroll(s))
   s:Max := 0
   Say("Max below Min is raised to it: " + N(s:Max))
   s:Max := 100
   s:Min := 150
   Say("Min above Max is lowered to it: " + N(s:Min) + " at " + N(s:Position))
   s:Min := 1
   s:LargeChange := 500
   n := s:LargeChange
   s:LargeChange := 0
   Say("LargeChange 500 becomes " + N(n) + ", 0 becomes " + N(s:LargeChange))
   s:LargeChange := -4
   Say("and -4 becomes " + N(s:LargeChange))
   s:SetBounds(10, 40, 120, 40)
   n := s:Height
   s:Kind := 1
   Say("turned vertical: " + N(s:Width) + "x" + N(s:Height) + " (height was " + N(n) + ") as wide as v " + ;
       Yes(s:Width == v:Width) + " style " + Yes(Style(s, 1)))
   s:Kind := 0
   s:SetPos(10, 40)
   Say("OnScroll := 5: " + Try({|| s:OnScroll := 5}) + ", cleared " + Yes(s:OnScroll == NIL))

   Say("image " + N(i:Width) + "x" + N(i:Height) + " autosize " + Yes(i:AutoSize) + " center " + Yes(i:Center) + ;
       " stretch " + Yes(i:Stretch) + " monochrome " + Yes(i:Monochrome) + " tabstop " + Yes(i:TabStop) + ;
       " picture " + i:Picture:ClassName)
   i:Picture:Bitmap:LoadFromFile("colors.bmp")
   Say("with an 8x4 bitmap: " + N(i:Width) + "x" + N(i:Height))
   i:Picture:Icon:LoadFromFile("icons.ico")
   Say("with an icon: " + N(i:Width) + "x" + N(i:Height))
   i:Picture:JPeg:LoadFromFile("colors.jpg")
   Say("with a 32x16 JPEG: " + N(i:Width) + "x" + N(i:Height))
   i:SetBounds(10, 70, 200, 200)
   Say("SetBounds keeps the picture's size: " + N(i:Width) + "x" + N(i:Height))
   i:Picture:Icon:LoadFromFile("missing.ico")
   i:SetBounds(10, 70, 60, 50)
   Say("an empty picture takes the bounds asked: " + N(i:Width) + "x" + N(i:Height))
   i:Picture:Icon:LoadFromFile("big.ico")
   Say("with the 48x48 icon: " + N(i:Width) + "x" + N(i:Height))
   Say("Picture := 1: " + Try({|| i:Picture := 1}))

   j:Picture:Bitmap:LoadFromFile("colors.bmp")
   Say("without autosize: " + N(j:Width) + "x" + N(j:Height))
   j:AutoSize := .T.
   Say("autosize again: " + N(j:Width) + "x" + N(j:Height))
   j:AutoSize := .F.
   j:SetBounds(100, 70, 120, 90)
   j:Stretch := .T.
   Say("stretched " + Yes(j:Stretch) + " " + N(j:Width) + "x" + N(j:Height))
   i:Center := .T.
   i:Monochrome := .T.
   Say("flags " + Yes(i:Center) + " " + Yes(i:Monochrome))
   i:Monochrome := .F.
   GuiWaitFor({|| .T.})
   GuiSnap(f:Handle, "widgets")
   Say("switched off: " + Yes(GuiThemesOff() .AND. GuiWaitFor({|| !APPLICATION:UseThemes})))
   f:Repaint()
   GuiSnap(f:Handle, "widgets_classic")
   Say("progress bar still at " + ShownBar(p) + ", scroll bar at " + ShownScroll(s))
   f:Destroy()
   Say("destroyed: " + Yes(p:ClassName == "TProgressBar") + " " + Try({|| p:Position}))
RETURN

STATIC PROCEDURE Scroll(f, bar, nCode)
   GuiSend(f:Handle, IIF(bar:Kind == 1, 277, 276), nCode, bar:Handle)
RETURN

STATIC FUNCTION ShownBar(p)
RETURN N(GuiSend(p:Handle, 1031, 1, 0)) + "-" + N(GuiSend(p:Handle, 1031, 0, 0)) + " at " + ;
       N(GuiSend(p:Handle, 1032, 0, 0))

STATIC FUNCTION ShownScroll(s)
RETURN N(GuiSend(s:Handle, 225, 0, 0))

STATIC FUNCTION Style(o, nBit)
RETURN INT(GuiWindowInfo(o:Handle)[1] / nBit) % 2 == 1

STATIC FUNCTION Take()
   LOCAL c := s_log
   s_log := ""
RETURN c

STATIC FUNCTION Try(b)
   LOCAL e
   BEGIN SEQUENCE
      EVAL(b)
   RECOVER USING e
      RETURN "error " + N(e:SubCode) + " " + e:Description
   END SEQUENCE
RETURN "no error"

STATIC PROCEDURE Say(c)
   OUTSTD(c + CHR(10))
RETURN

STATIC FUNCTION N(n)
RETURN LTRIM(STR(n))

STATIC FUNCTION Yes(l)
RETURN IIF(l, "yes", "no")
