// Modal sections inside modal sections. A find dialog whose OnFind opens
// a colour dialog; a timer that opens a colour dialog while a font dialog
// is up. A person answers each dialog (nested.drive); once every dialog
// has closed, the windows that were enabled before are enabled again.
EXTERNAL OUTSTD AS StdOutParams
EXTERNAL GuiWindowInfo AS GuiWindowInfo

PROCEDURE Main()
   MEMVAR APPLICATION
   LOCAL f, c, a, t1, t2, oFind, oColour, oFont

   ERRORBLOCK({|e| BREAK(e)})
   APPLICATION:CreateForm(TForm(), @f)
   f:SetBounds(100, 100, 320, 240)
   f:Caption := "Lumivar"
   oFind := TFindDialog():Create()
   oFind:Caption := "Lumivar find"
   oColour := TColorDialog():Create()
   oColour:Caption := "Lumivar colour"
   oFont := TFontDialog():Create()
   oFont:Caption := "Lumivar font"
   oFind:OnFind := {|o, cText| Note("find " + cText + ", main form enabled " + Yes(Enabled(f))), ;
                    Note("colour chosen " + Yes(oColour:Execute())), ;
                    Note("after the colour dialog: main form enabled " + Yes(Enabled(f)))}
   c := TWinControl():Create(f)
   c:SetBounds(10, 10, 200, 40)
   c:Caption := "find"
   c:OnClick := {|| oFind:Execute(), Note("find closed: main form enabled " + Yes(Enabled(f))), t1:Enabled := .T.}
   // The second part: a timer opens the font dialog, and another timer
   // opens the colour dialog while the font dialog is up.
   t1 := TTimer():Create(f)
   t1:Enabled := .F.
   t1:Interval := 50
   t1:OnTimer := {|| t1:Enabled := .F., t2:Enabled := .T., Note("font chosen " + Yes(oFont:Execute())), ;
                  Note("font closed: main form enabled " + Yes(Enabled(f))), f:Close()}
   t2 := TTimer():Create(f)
   t2:Enabled := .F.
   t2:Interval := 200
   t2:OnTimer := {|| t2:Enabled := .F., oColour:Caption := "Lumivar second colour", ;
                  Note("second colour chosen " + Yes(oColour:Execute())), ;
                  Note("second colour closed: main form enabled " + Yes(Enabled(f)))}
   f:OnShow := {|o| a := GuiWindowInfo(c:Handle), ;
                o:Caption := "Lumivar nested " + N(INT((a[6] + a[8]) / 2)) + " " + N(INT((a[7] + a[9]) / 2))}
   APPLICATION:Run()
   Note("run ended")
RETURN

STATIC FUNCTION Enabled(o)
RETURN GuiWindowInfo(o:Handle)[13]

STATIC PROCEDURE Note(c)
   OUTSTD(c + CHR(10))
RETURN

STATIC FUNCTION N(n)
RETURN LTRIM(STR(n))

STATIC FUNCTION Yes(l)
RETURN IIF(l, "yes", "no")
