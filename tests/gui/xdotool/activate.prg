// A person switches to another program and back (activate.drive): the
// application's OnDeactivate and OnActivate fire; dragging the form by
// its caption fires OnMove with the new place.
EXTERNAL OUTSTD AS StdOutParams
EXTERNAL GuiWindowInfo AS GuiWindowInfo

STATIC s_moves := 0

PROCEDURE Main()
   MEMVAR APPLICATION
   LOCAL f, a

   ERRORBLOCK({|e| BREAK(e)})
   APPLICATION:OnActivate := {|o| Note("activate " + o:ClassName)}
   APPLICATION:OnDeactivate := {|o| Note("deactivate " + o:ClassName)}
   APPLICATION:CreateForm(TForm(), @f)
   f:SetBounds(100, 100, 320, 240)
   f:Caption := "Lumivar"
   // Once shown, the caption names a point of the caption bar and a point
   // inside the form.
   f:OnShow := {|o| a := GuiWindowInfo(o:Handle), ;
                o:Caption := "Lumivar activate " + N(a[6] + 60) + " " + N(a[7] + 10) + " " + ;
                N(a[6] + 150) + " " + N(a[7] + 150)}
   f:OnMove := {|o| s_moves++}
   f:OnClose := {|o| Note("OnMove fired: " + Yes(s_moves > 0) + ", the form now at " + N(o:Left) + ", " + N(o:Top))}
   APPLICATION:Run()
   Note("run ended")
RETURN

STATIC PROCEDURE Note(c)
   OUTSTD(c + CHR(10))
RETURN

STATIC FUNCTION N(n)
RETURN LTRIM(STR(n))

STATIC FUNCTION Yes(l)
RETURN IIF(l, "yes", "no")
