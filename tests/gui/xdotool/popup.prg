// A form whose own PopupMenu is one menu shows another with Popup: the
// item chosen in the open menu runs, the hint of the item under the
// keyboard is that menu's own, and the menu is as narrow as its own items
// (measured by the library where it draws them, as on version 5); the
// form's context menu afterwards is its PopupMenu again. Real clicks and
// keys from outside (popup.drive).
EXTERNAL OUTSTD AS StdOutParams
EXTERNAL GuiWindowInfo AS GuiWindowInfo

STATIC s_hint := ""

PROCEDURE Main()
   MEMVAR APPLICATION
   LOCAL f, p1, p2, c, a, b

   ERRORBLOCK({|e| BREAK(e)})
   APPLICATION:OnShowHint := {|cText| IIF(cText == s_hint .OR. cText == "", NIL, Note("hint " + cText)), ;
                              s_hint := cText}
   APPLICATION:CreateForm(TForm(), @f)
   f:SetBounds(100, 100, 320, 240)
   // The form's own menu is the wider one: its items' captions are longer.
   p1 := Menu(f, "One", ", the form's own menu")
   p2 := Menu(f, "Two", "")
   f:PopupMenu := p1
   c := TWinControl():Create(f)
   c:SetBounds(10, 10, 200, 40)
   c:Caption := "opens Two"
   c:OnClick := {|| p2:Popup(20, 60)}
   // The caption names the middle of the control and a point of the form
   // outside it.
   f:OnShow := {|o| a := GuiWindowInfo(c:Handle), b := GuiWindowInfo(o:Handle), ;
                o:Caption := "Lumivar popup " + N(INT((a[6] + a[8]) / 2)) + " " + N(INT((a[7] + a[9]) / 2)) + ;
                " " + N(b[6] + 150) + " " + N(b[7] + 150)}
   f:Caption := "Lumivar"
   APPLICATION:Run()
   Note("run ended")
RETURN

STATIC FUNCTION Menu(oForm, cName, cMore)
   LOCAL p := TPopupMenu():Create(oForm)
   p:BeginMenu()
   p:MenuItem(cName + " a" + cMore, cName + " a|first item of " + cName, {|| Note("ran " + cName + " a")})
   p:MenuItem(cName + " b" + cMore, cName + " b|second item of " + cName, {|| Note("ran " + cName + " b")})
   p:EndMenu()
RETURN p

STATIC PROCEDURE Note(c)
   OUTSTD(c + CHR(10))
RETURN

STATIC FUNCTION N(n)
RETURN LTRIM(STR(n))
