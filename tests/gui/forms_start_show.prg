// A program started minimised (show command 7, as a shortcut set to run
// minimised gives it) or maximised (3): Run shows the main form in that
// state. The program starts itself again with each show command and
// prints what the second run saw.
EXTERNAL OUTSTD AS StdOutParams
EXTERNAL StartSelf AS StartSelf
EXTERNAL GuiWindowInfo AS GuiWindowInfo
EXTERNAL GuiFindWindow AS GuiFindWindow

STATIC s_seen := .F.

PROCEDURE Main(cMode)
   ERRORBLOCK({|e| BREAK(e)})
   IF cMode == NIL
      OUTSTD("started minimised:" + CHR(10) + StartSelf("min", 7))
      OUTSTD("started maximised:" + CHR(10) + StartSelf("max", 3))
      OUTSTD("started normally:" + CHR(10) + StartSelf("normal", 1))
   ELSE
      Child(cMode)
   ENDIF
RETURN

// What the second run sees once Run has shown (or minimised) the main
// form; then it ends.
STATIC PROCEDURE Child(cMode)
   MEMVAR APPLICATION
   LOCAL f

   APPLICATION:CreateForm(TForm(), @f)
   f:Caption := "Start"
   APPLICATION:OnMinimize := {|| Seen("OnMinimize", f)}
   IF cMode == "max"
      // Shown zoomed: the form's resize once Run runs.
      f:OnResize := {|o| Seen("OnResize", o)}
   ELSE
      f:OnShow := {|o| Seen("OnShow", o)}
   ENDIF
   APPLICATION:Run()
RETURN

STATIC PROCEDURE Seen(cEvent, f)
   MEMVAR APPLICATION
   LOCAL a := GuiWindowInfo(GuiFindWindow("TApplication"))
   IF s_seen
      RETURN
   ENDIF
   s_seen := .T.
   Note(cEvent + ": WindowState " + N(f:WindowState) + ", form visible " + Yes(f:Visible) + ", maximised " + ;
        Yes(f:Handle != 0 .AND. GuiWindowInfo(f:Handle)[5]) + ", program minimised " + Yes(a[4]))
   APPLICATION:Terminate()
RETURN

STATIC PROCEDURE Note(c)
   OUTSTD("  " + c + CHR(10))
RETURN

STATIC FUNCTION N(n)
RETURN LTRIM(STR(n))

STATIC FUNCTION Yes(l)
RETURN IIF(l, "yes", "no")
