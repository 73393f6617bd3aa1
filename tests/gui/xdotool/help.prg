// Driven from outside the process (run-help): F1 pressed on each of three
// controls in turn (Tab moves on) reaches WinHelpA through WM_HELP with the application's
// HelpFile: the control's HelpContext, its HelpKeyword, or, for one with
// neither, its form's index. The application's own help calls go to the
// same file, and once help has been used the viewer is told to quit when
// the program ends. The WinHelpA calls are written out in place of
// starting a viewer.
EXTERNAL OUTSTD AS StdOutParams
EXTERNAL XHelpRecord AS XHelpRecord

PROCEDURE Main()
   MEMVAR APPLICATION
   LOCAL f, c1, c2, c3

   ERRORBLOCK({|e| BREAK(e)})
   Note("recording: " + IIF(XHelpRecord(), "yes", "no"))
   APPLICATION:HelpFile := "lumivar.hlp"
   APPLICATION:CreateForm(TForm(), @f)
   f:SetBounds(100, 100, 320, 240)
   c1 := Box(f, "Context", 10)
   c1:HelpContext := 42
   c2 := Box(f, "Keyword", 50)
   c2:HelpKeyword := "tables"
   c3 := Box(f, "Neither", 90)
   f:Caption := "Help test"
   f:OnShow := {|o| o:Caption := "Lumivar help ready"}
   f:OnClose := {|o| o:Caption := "Help test", Note("closing"), APPLICATION:HelpContext(7), ;
                APPLICATION:HelpKeyword("index"), APPLICATION:HelpIndex()}
   APPLICATION:Run()
   Note("run ended")
RETURN

STATIC FUNCTION Box(oForm, cCaption, nTop)
   LOCAL o := TWinControl():Create(oForm)
   o:SetBounds(10, nTop, 200, 30)
   o:Caption := cCaption
   o:TabStop := .T.
   o:OnEnter := {|x| Note("enter " + x:Caption)}
RETURN o

STATIC PROCEDURE Note(cText)
   OUTSTD(cText + CHR(10))
RETURN
