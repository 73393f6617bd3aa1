// The form's tab list after TabOrder, TabStop and Destroy in every order:
// each control stands in it once at most, never after its Destroy, and
// its TabOrder is its place. Then real Tab keys from outside the process
// walk the list that is left (tabs.drive).
EXTERNAL OUTSTD AS StdOutParams
EXTERNAL GuiWindowInfo AS GuiWindowInfo

PROCEDURE Main()
   MEMVAR APPLICATION
   LOCAL f, a, b, c, x, y, z, aAt

   ERRORBLOCK({|e| BREAK(e)})
   APPLICATION:CreateForm(TForm(), @f)
   f:SetBounds(100, 100, 320, 260)
   f:Caption := "Lumivar tabs"
   a := Box(f, "a", 10, .T.)
   b := Box(f, "b", 50, .T.)
   c := Box(f, "c", 90, .T.)
   x := Box(f, "x", 130, .F.)
   Say("three tab stops", f)
   x:TabOrder := 1
   Say("TabOrder 1 on a control that is no tab stop", f)
   x:TabStop := .T.
   Say("then TabStop .T.", f)
   x:TabStop := .F.
   Say("then TabStop .F.", f)
   x:TabOrder := 2
   x:TabOrder := 9
   Say("TabOrder 2, then 9 beyond the list", f)
   x:Destroy()
   Say("destroyed while in the list by TabOrder", f)
   y := Box(f, "y", 130, .T.)
   y:TabOrder := 1
   y:TabStop := .T.
   y:Destroy()
   Say("a tab stop moved to the front, destroyed", f)
   // Blocks of the destroyed controls' size, made after them: a stale
   // entry would now point into one of these.
   z := Box(f, "z", 170, .F.)
   z:Destroy()
   f:OnShow := {|o| aAt := GuiWindowInfo(a:Handle), ;
                o:Caption := "Lumivar tabs " + N(INT((aAt[6] + aAt[8]) / 2)) + " " + N(INT((aAt[7] + aAt[9]) / 2))}
   f:OnClose := {|| OUTSTD("closed" + CHR(10))}
   APPLICATION:Run()
   OUTSTD("run ended" + CHR(10))
RETURN

STATIC FUNCTION Box(oForm, cCaption, nTop, lStop)
   LOCAL o := TWinControl():Create(oForm)
   o:SetBounds(10, nTop, 200, 30)
   o:Caption := cCaption
   o:TabStop := lStop
   o:OnEnter := {|w| OUTSTD("enter " + w:Caption + CHR(10))}
RETURN o

// Each control's TabOrder, in the order the form holds its controls.
STATIC PROCEDURE Say(cWhat, f)
   LOCAL c := "", a := f:Controls, i
   FOR i := 1 TO LEN(a)
      c += " " + a[i]:Caption + N(a[i]:TabOrder)
   NEXT
   OUTSTD(cWhat + ":" + c + CHR(10))
RETURN

STATIC FUNCTION N(n)
RETURN LTRIM(STR(n))
