// A form's client size that the program set stays through every window
// made again: a new BorderStyle, BorderIcons, FormStyle or ShowInTaskBar,
// and a form closed with action 2 and shown again. Once the program sets
// Height (a SetBounds), the outer size is what stays.
EXTERNAL OUTSTD AS StdOutParams
EXTERNAL GuiWaitFor AS GuiWaitFor
EXTERNAL MsgClientSize AS MsgClientSize

PROCEDURE Main()
   MEMVAR APPLICATION
   LOCAL f, i

   ERRORBLOCK({|e| BREAK(e)})
   APPLICATION:CreateForm(TForm(), @f)
   f:Caption := "Client"
   f:ClientWidth := 300
   f:ClientHeight := 200
   f:Show()
   GuiWaitFor({|| f:Visible})
   Say("shown", f)
   FOR i := 1 TO 2
      f:BorderStyle := 1
      Say("BorderStyle 1", f)
      f:BorderStyle := 4
      Say("BorderStyle 4 (tool window)", f)
      f:BorderStyle := 3
      Say("BorderStyle 3 (dialog)", f)
      f:BorderStyle := 2
      Say("BorderStyle 2", f)
   NEXT
   f:BorderIcons:Maximize := .F.
   Say("BorderIcons without maximise", f)
   f:FormStyle := 3
   Say("FormStyle 3", f)
   f:ShowInTaskBar := !f:ShowInTaskBar
   Say("ShowInTaskBar changed", f)
   f:ShowInTaskBar := !f:ShowInTaskBar
   Say("ShowInTaskBar back", f)
   f:OnClose := {|o, nAction| nAction := 2}
   FOR i := 1 TO 2
      f:Close()
      f:Show()
      GuiWaitFor({|| f:Visible})
      Say("closed with action 2 and shown again", f)
   NEXT
   f:OnClose := NIL
   f:Height := 150
   Say("Height 150", f)
   f:BorderStyle := 1
   Say("Height 150, then BorderStyle 1: outer height " + N(f:Height), f)
RETURN

// The client size as the object tells it and as the window has it.
STATIC PROCEDURE Say(cWhat, f)
   LOCAL n := MsgClientSize(f:Handle)
   OUTSTD(cWhat + ": " + N(f:ClientWidth) + "x" + N(f:ClientHeight) + ", window " + ;
          N(INT(n / 10000)) + "x" + N(INT(n % 10000)) + CHR(10))
RETURN

STATIC FUNCTION N(n)
RETURN LTRIM(STR(n))
