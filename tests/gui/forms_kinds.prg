// The kinds of form and how they are placed: the window styles of each
// border style and of the border icons, tool windows, stay-on-top, the
// task-bar switch; centring (Position 4, a form larger than the screen at
// 0,0); a form maximised before its first show covering the work area;
// size limits; MDI frames and children; the program minimised with its
// main form and restored; visual styles on at the start and switched off
// for the session.
EXTERNAL OUTSTD AS StdOutParams
EXTERNAL GuiWaitFor AS GuiWaitFor
EXTERNAL GuiStyle AS GuiStyle
EXTERNAL GuiWindowInfo AS GuiWindowInfo
EXTERNAL GuiWorkArea AS GuiWorkArea
EXTERNAL GuiSnap AS GuiSnap
EXTERNAL GuiThemesOff AS GuiThemesOff
EXTERNAL GuiPost AS GuiPost
EXTERNAL GuiSend AS GuiSend
EXTERNAL GuiFindWindow AS GuiFindWindow

PROCEDURE Main()
   MEMVAR APPLICATION, SCREEN
   LOCAL f, i, a, w, c1, c2, x

   ERRORBLOCK({|e| BREAK(e)})
   FOR i := 0 TO 5
      f := Shown("Style " + N(i), {|o| o:BorderStyle := i})
      Say("border style " + N(i) + ": " + GuiStyle(f:Handle))
      GuiSnap(f:Handle, "style" + N(i))
      f:Destroy()
   NEXT
   f := Shown("Icons", {|o| o:BorderIcons:Maximize := .F., o:BorderIcons:Help := .T.})
   Say("no maximise box, help: " + GuiStyle(f:Handle))
   f:BorderIcons:Minimize := .F.
   f:BorderIcons:SystemMenu := .F.
   Say("recreated without minimise box and system menu: " + GuiStyle(f:Handle) + ", still shown " + ;
       Yes(GuiWindowInfo(f:Handle)[3]))
   f:Destroy()
   f := Shown("Task bar", {|o| o:ShowInTaskBar := .T.})
   Say("in the task bar: " + GuiStyle(f:Handle))
   f:FormStyle := 3
   Say("stay on top: " + GuiStyle(f:Handle))
   f:Destroy()

   f := Shown("Centred", {|o| o:Position := 4, o:SetBounds(0, 0, 300, 200)})
   a := GuiWindowInfo(f:Handle)
   Say("centred: " + Yes(ABS((a[6] + a[8]) / 2 - SCREEN:Width / 2) <= 1 .AND. ;
       ABS((a[7] + a[9]) / 2 - SCREEN:Height / 2) <= 1))
   f:Destroy()
   f := Shown("Active", {|o| o:SetBounds(100, 120, 500, 400)})
   w := Shown("On the active form", {|o| o:Position := 5, o:SetBounds(0, 0, 200, 100)})
   Say("centred on the active form: " + N(w:Left) + "," + N(w:Top))
   w:Destroy()
   f:Destroy()
   f := Shown("Larger", {|o| o:Position := 4, o:SetBounds(50, 50, SCREEN:Width + 200, SCREEN:Height + 100)})
   Say("larger than the screen, at " + N(f:Left) + "," + N(f:Top))
   f:Destroy()

   f := Shown("Maximised", {|o| o:WindowState := 2})
   a := GuiWindowInfo(f:Handle)
   w := GuiWorkArea()
   Say("maximised before the first show: " + Yes(a[5]) + ", state " + N(f:WindowState) + ;
       ", covers the work area: " + Yes(a[6] <= w[1] .AND. a[7] <= w[2] .AND. a[8] >= w[3] .AND. a[9] >= w[4]) + ;
       ", not beyond its frame: " + Yes(a[8] - a[6] <= w[3] - w[1] + 2 * 8 + 2))
   GuiSnap(f:Handle, "maximised")
   f:WindowState := 0
   Say("restored: state " + N(f:WindowState) + " zoomed " + Yes(GuiWindowInfo(f:Handle)[5]))
   f:MinWidth := 300
   f:MinLeft := 100
   f:Width := 200
   Say("MinWidth 300, width 200 asked: " + N(f:Width))
   f:WindowState := 2
   Say("maximised with MinLeft 100: left " + N(GuiWindowInfo(f:Handle)[6]))
   f:Destroy()

   // MDI: a child needs an MDI frame as the main form.
   x := TForm():Create(APPLICATION)
   x:FormStyle := 1
   Say("MDI child without a frame: " + Try({|| x:Show()}))
   x:Destroy()
   APPLICATION:CreateForm(TForm(), @f)
   f:Caption := "Frame"
   f:FormStyle := 2
   f:SetBounds(20, 20, 500, 400)
   f:Show()
   GuiWaitFor({|| f:Visible})
   Say("frame: brush colour " + N(f:Brush:Color) + ", has a client: " + Yes(HasClient(f)))
   c1 := Child("Child one")
   c2 := Child("Child two")
   a := GuiWindowInfo(c1:Handle)
   Say("children: " + GuiStyle(c1:Handle) + ", parent is the client: " + Yes(a[11] != 0 .AND. a[11] != f:Handle) + ;
       ", position made default: " + N(c1:Position) + ", forms " + N(LEN(SCREEN:Forms)))
   GuiSnap(f:Handle, "mdi")
   c2:Hide()
   Say("a hidden child loses its window: " + Yes(c2:Handle == 0) + ", caption kept: " + c2:Caption)
   c2:Show()
   Say("shown again: " + Yes(GuiWaitFor({|| c2:Handle != 0 .AND. GuiWindowInfo(c2:Handle)[3]})) + " " + c2:Caption)
   c1:Destroy()
   c2:Destroy()

   // Minimising the main form minimises the program; restoring it comes
   // back with the main form.
   APPLICATION:OnMinimize := {|| Say("OnMinimize")}
   APPLICATION:OnRestore := {|| Say("OnRestore")}
   x := GuiFindWindow("TApplication")
   GuiSend(f:Handle, 274, 61472, 0)  // WM_SYSCOMMAND, SC_MINIMIZE
   Say("minimised: the program's window " + Yes(GuiWindowInfo(x)[4]))
   APPLICATION:Restore()
   Say("restored: " + Yes(!GuiWindowInfo(x)[4] .AND. f:Visible .AND. GuiWindowInfo(f:Handle)[3]))

   // Visual styles: on as the program starts, then switched off for the
   // session; the application follows WM_THEMECHANGED.
   Say("themes at start: " + Yes(APPLICATION:UseThemes))
   Say("switched off: " + Yes(GuiThemesOff() .AND. GuiWaitFor({|| !APPLICATION:UseThemes})))
   APPLICATION:Initialize()
   Say("Initialize reads them again: " + Yes(APPLICATION:UseThemes))
   c1 := Child("Classic")
   GuiSnap(f:Handle, "mdi_classic")
   f:Close()
   APPLICATION:Run()
RETURN

// A form made, changed by bSet, shown, and waited for.
STATIC FUNCTION Shown(cCaption, bSet)
   MEMVAR APPLICATION
   LOCAL o := TForm():Create(APPLICATION)
   o:Caption := cCaption
   o:SetBounds(40, 40, 320, 240)
   Eval(bSet, o)
   o:Show()
   GuiWaitFor({|| o:Handle != 0 .AND. GuiWindowInfo(o:Handle)[3]})
RETURN o

STATIC FUNCTION Child(cCaption)
   MEMVAR APPLICATION
   LOCAL o := TForm():Create(APPLICATION)
   o:FormStyle := 1
   o:Caption := cCaption
   o:Show()
   GuiWaitFor({|| o:Handle != 0 .AND. GuiWindowInfo(o:Handle)[3]})
RETURN o

STATIC FUNCTION HasClient(o)
   LOCAL a := GuiWindowInfo(o:Handle)
RETURN a != NIL

STATIC FUNCTION Try(bBlock)
   LOCAL e
   BEGIN SEQUENCE
      Eval(bBlock)
      RETURN "no error"
   RECOVER USING e
   END SEQUENCE
RETURN e:SubSystem + " " + N(e:SubCode) + " " + N(e:Severity)

STATIC FUNCTION N(n)
RETURN LTRIM(STR(n))

STATIC FUNCTION Yes(l)
RETURN IIF(l, "yes", "no")

STATIC PROCEDURE Say(cText)
   OUTSTD(cText + CHR(10))
RETURN
