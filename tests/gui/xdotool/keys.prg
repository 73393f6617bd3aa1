// Driven from outside the process (tests/gui/xdotool/run): real clicks and
// key strokes arrive through the display. The program prints its command
// line, shows its main form, tells where to click through its caption
// once it is ready, and logs the events until Alt+F4 closes it.
EXTERNAL OUTSTD AS StdOutParams
EXTERNAL GuiWindowInfo AS GuiWindowInfo

PROCEDURE Main()
   MEMVAR APPLICATION
   LOCAL f, c1, c2, c3, a, i

   ERRORBLOCK({|e| BREAK(e)})
   a := APPLICATION:CmdLine
   OUTSTD("command line:" + CHR(10))
   FOR i := 1 TO LEN(a)
      OUTSTD("[" + a[i] + "]" + CHR(10))
   NEXT
   APPLICATION:CreateForm(TForm(), @f)
   f:SetBounds(100, 100, 320, 240)
   f:Caption := "Lumivar keys"
   c1 := Box(f, "&First", 10)
   c2 := Box(f, "Second", 50)
   c3 := Box(f, "Third", 90)
   f:OnEnter := {|o| Note("form enter")}
   f:OnClose := {|o, nAction| Note("close " + LTRIM(STR(nAction)))}
   // Ready once shown: the caption names the middle of the second control.
   f:OnShow := {|o| a := GuiWindowInfo(c2:Handle), ;
                o:Caption := "Lumivar keys " + LTRIM(STR(INT((a[6] + a[8]) / 2))) + " " + ;
                LTRIM(STR(INT((a[7] + a[9]) / 2)))}
   APPLICATION:Run()
   OUTSTD("run ended" + CHR(10))
RETURN

STATIC FUNCTION Box(oForm, cCaption, nTop)
   LOCAL o := TWinControl():Create(oForm)
   o:SetBounds(10, nTop, 200, 30)
   o:Caption := cCaption
   o:TabStop := .T.
   o:OnEnter := {|x| Note("enter " + x:Caption)}
   o:OnClick := {|x| Note("click " + x:Caption)}
RETURN o

STATIC PROCEDURE Note(cText)
   OUTSTD(cText + CHR(10))
RETURN
