// The entry field typed into key by key through the input queue: a table
// of pictures, values and keys with the text and value that result for
// character, numeric, date and logical values; numbers shown through the
// display template without the focus; an invalid date keeping the focus;
// a value of another type, pasted text longer than the template and a
// caret past the text; ReadOnly, which only leaves Tab navigation.
EXTERNAL OUTSTD AS StdOutParams
EXTERNAL GuiWaitFor AS GuiWaitFor
EXTERNAL GuiKey AS GuiKey
EXTERNAL GuiFocus AS GuiFocus
EXTERNAL GuiSnap AS GuiSnap
EXTERNAL GuiThemesOff AS GuiThemesOff
EXTERNAL TestWindowText AS TestWindowText
EXTERNAL EditTestClipboard AS EditTestClipboard
EXTERNAL EditTestIdle AS EditTestIdle
EXTERNAL EditTestFocusWindow AS EditTestFocusWindow

STATIC s_changes := 0

PROCEDURE Main()
   MEMVAR APPLICATION
   LOCAL f, e, other, third, aCases, aCase, i, cText

   ERRORBLOCK({|x| Report(x)})
   APPLICATION:CreateForm(TForm(), @f)
   f:Caption := "Edits"
   f:SetBounds(40, 40, 360, 200)
   e := TEdit():Create(f)
   e:SetBounds(10, 10, 200, 0)
   e:OnChange := {|| s_changes++}
   other := TEdit():Create(f)
   other:SetBounds(10, 50, 200, 0)
   third := TEdit():Create(f)
   third:SetBounds(10, 90, 200, 0)
   third:Caption := 1234.5
   third:Picture := "999,999.99"
   f:Show()
   Say("shown, the first edit focused: " + Yes(GuiWaitFor({|| Focused(e)})))
   Say("default height follows the font: " + Yes(e:Height > 10))

   // { value, PICTURE, caret (-1: all selected), keys, text, value }
   aCases := { ;
      {"abc", "", -1, "wxyz", "wxy", 'C "wxy"'}, ;
      {SPACE(3), "@! AAA", -1, "a1b", "AB", 'C "AB"'}, ;
      {SPACE(3), "@! AAA", -1, "a1b" + CHR(8) + "c", "ACB", 'C "ACB"'}, ;
      {SPACE(5), "@A", -1, "a1b2 c", "abc", 'C "abc"'}, ;
      {SPACE(5), "###", -1, "1a-+ 2", "1-+", 'C "1-+"'}, ;
      {SPACE(4), "NN!X", -1, "a%b$", "ab$", 'C "ab$"'}, ;
      {SPACE(4), "NN!X", -1, "ab%$", "ab%$", 'C "ab%$"'}, ;
      {"", "", -1, "abc", "", 'C ""'}, ;
      {"hello", "", 1, CHR(127), "hllo", 'C "hllo"'}, ;
      {"hello", "", 0, CHR(8), "hello", 'C "hello"'}, ;
      {0.00, "999.99", -1, "12.5", "12.5", "N 12.5"}, ;
      {0.00, "999.99", -1, "1234.5", "123.54", "N 123.54"}, ;
      {123.00, "999.99", 0, "9", "123.00", "N 123.00"}, ;
      {123.00, "999.99", 4, "5", "123.00", "N 123.00"}, ;
      {123.00, "999.99", 4, CHR(127) + "5", "123.50", "N 123.50"}, ;
      {0.00, "999.99", -1, "1.234", "1.23", "N 1.23"}, ;
      {0, "-999", -1, "-12", "-12", "N -12"}, ;
      {0, "999", -1, "-12", "12", "N 12"}, ;
      {0, "", -1, "a42", "42", "N 42"}, ;
      {1234.5, "@E 999,999.99", -1, "98,7", "98,7", "N 98.7"}, ;
      {CTOD(""), "", -1, "122599", "12/25/99", "D 12/25/99"}, ;
      {CTOD(""), "", -1, "1/2x", "12/  /", "D   /  /  "}, ;
      {CTOD("12/25/99"), "", 3, "31", "12/31/99", "D 12/31/99"}, ;
      {CTOD("12/25/99"), "", -1, CHR(127), "  /  /  ", "D   /  /  "}, ;
      {.F., "", -1, "y", "Y", "L .T."}, ;
      {.T., "", -1, "n", "N", "L .F."}, ;
      {.F., "", -1, "x", "F", "L .F."}, ;
      {.F., "Y", -1, "t", "N", "L .F."}, ;
      {.F., "Y", -1, "y", "Y", "L .T."} ;
   }
   FOR i := 1 TO LEN(aCases)
      aCase := aCases[i]
      Prepare(e, other, aCase[1], aCase[2], aCase[3])
      TypeKeys(aCase[4])
      GuiWaitFor({|| TestWindowText(e) == aCase[5]}, 3000)
      cText := TestWindowText(e)
      Say(Pad(Shown(aCase[1]) + " " + aCase[2], 24) + " " + Pad(Keys(aCase[4]), 10) + " -> [" + cText + "] " + ;
          ValueText(e:Caption) + IIF(cText == aCase[5] .AND. ValueText(e:Caption) == aCase[6], "", "  <- expected [" + ;
          aCase[5] + "] " + aCase[6]))
   NEXT

   // Numbers show the display template without the focus.
   Say("1234.5 with 999,999.99 unfocused: [" + TestWindowText(third) + "]")
   third:SetFocus()
   GuiWaitFor({|| Focused(third)})
   Say("focused: [" + TestWindowText(third) + "]")
   other:SetFocus()
   GuiWaitFor({|| Focused(other)})
   third:Picture := "@E 999,999.99"
   Say("with @E unfocused: [" + TestWindowText(third) + "]")
   third:Picture := "999,999.99"
   Say("and without it again: [" + TestWindowText(third) + "]")
   third:Picture := ""
   Say("a PICTURE without template leaves no display template: [" + TestWindowText(third) + "]")

   // An invalid date keeps the focus, with its text selected.
   Prepare(e, other, CTOD(""), "", -1)
   TypeKeys("023199")
   GuiWaitFor({|| TestWindowText(e) == "02/31/99"}, 3000)
   GuiKey(9)
   Say("Tab from 02/31/99: text selected " + Yes(GuiWaitFor({|| e:SelLength == 8}, 3000)) + ;
       ", focus kept " + Yes(Focused(e)) + ", value empty " + Yes(EMPTY(e:Caption)))
   other:SetFocus()
   Say("nor does SetFocus take it away: " + Yes(GuiWaitFor({|| Focused(e)}, 3000) .AND. !Focused(other)))
   EditTestFocusWindow(other:Handle)
   Say("nor does the system's own focus change: " + Yes(GuiWaitFor({|| Focused(e)}, 3000) .AND. !Focused(other)))
   GuiKey(46)
   GuiWaitFor({|| TestWindowText(e) == "  /  /  "}, 3000)
   GuiKey(9)
   Say("emptied, Tab leaves it: " + Yes(GuiWaitFor({|| Focused(other)})) + " " + ValueText(e:Caption))

   // Enter takes the text as the value and moves on.
   Prepare(e, other, "", "XXXX", -1)
   TypeKeys("ok")
   GuiKey(13)
   Say("Enter moves on: " + Yes(GuiWaitFor({|| Focused(other)})) + " " + ValueText(e:Caption))

   // OnKeyDown may change or swallow a character.
   Prepare(e, other, SPACE(5), "", -1)
   e:OnKeyDown := {|o, nKey| IIF(nKey == ASC("a"), nKey := ASC("b"), IIF(nKey == ASC("z"), nKey := 0, NIL))}
   s_changes := 0
   TypeKeys("azc")
   GuiWaitFor({|| TestWindowText(e) == "bc"}, 3000)
   Say("OnKeyDown turns a into b and swallows z: [" + TestWindowText(e) + "], changes " + N(s_changes))
   e:OnKeyDown := NIL

   // SelLength -1 selects everything.
   e:SelStart := 1
   e:SelLength := -1
   Say("SelLength -1 from 1: start " + N(e:SelStart) + " length " + N(e:SelLength))

   // A value of another type: shown empty, no key taken, kept as given.
   Prepare(e, other, {1, 2}, "", -1)
   TypeKeys("abc")
   Settle()
   Say("an array value: text [" + TestWindowText(e) + "], still an array " + Yes(VALTYPE(e:Caption) == "A"))
   other:SetFocus()
   Say("leaving it keeps it: " + Yes(GuiWaitFor({|| Focused(other)})) + " " + VALTYPE(e:Caption))
   Prepare(e, other, NIL, "", -1)
   TypeKeys("abc")
   Settle()
   Say("NIL: text [" + TestWindowText(e) + "] " + VALTYPE(e:Caption))

   // Pasted text bypasses the mask and may be longer than the template;
   // typing then stays inside both.
   Prepare(e, other, "ab", "XXX", -1)
   EditTestClipboard("HELLOWORLDLONG")
   GuiKey(ASC("V"), 2)
   GuiWaitFor({|| TestWindowText(e) == "HELLOWORLDLONG"}, 3000)
   Say("pasted past the template: [" + TestWindowText(e) + "] " + ValueText(e:Caption))
   TypeKeys("z")
   Settle()
   Say("a key at the end refused: [" + TestWindowText(e) + "]")
   Settle()
   e:SelStart := 1
   TypeKeys("q")
   GuiWaitFor({|| TestWindowText(e) == "HqE"}, 3000)
   Say("a key inside cuts to the template: [" + TestWindowText(e) + "] " + ValueText(e:Caption))
   Prepare(e, other, 0.00, "999.99", -1)
   GuiKey(ASC("V"), 2)
   GuiWaitFor({|| TestWindowText(e) == "HELLOWORLDLONG"}, 3000)
   e:SelStart := 14
   TypeKeys("1.")
   Settle()
   Say("keys past a pasted number refused: [" + TestWindowText(e) + "]")
   e:SelStart := 3
   TypeKeys(CHR(127) + CHR(8))
   Settle()
   Say("a pasted number: [" + TestWindowText(e) + "] " + ValueText(e:Caption))
   Prepare(e, other, CTOD(""), "", -1)
   EditTestClipboard("1234567890123")
   GuiKey(ASC("V"), 2)
   GuiWaitFor({|| TestWindowText(e) == "1234567890123"}, 3000)
   e:SelStart := 12
   TypeKeys("5")
   Settle()
   e:SelStart := 0
   TypeKeys("9")
   GuiWaitFor({|| TestWindowText(e) == "9234567890123"}, 3000)
   Say("a pasted date: [" + TestWindowText(e) + "]")
   e:Caption := CTOD("")
   e:SelStart := 40
   TypeKeys("1")
   Settle()
   Say("a caret set past the text of an empty date: [" + TestWindowText(e) + "]")

   // ReadOnly keeps typing but leaves Tab navigation.
   Prepare(e, other, SPACE(3), "", -1)
   e:ReadOnly := .T.
   TypeKeys("ro")
   GuiWaitFor({|| TestWindowText(e) == "ro"}, 3000)
   Say("ReadOnly types: [" + TestWindowText(e) + "]")
   other:SetFocus()
   GuiWaitFor({|| Focused(other)})
   GuiKey(9)
   GuiKey(9)
   Say("Tab twice skips it: " + Yes(GuiWaitFor({|| Focused(other)}, 3000)))
   e:ReadOnly := .F.

   Prepare(e, other, 1234.5, "@E 999,999.99", -1)
   e:PasswordChar := "*"
   Say("PasswordChar: " + e:PasswordChar)
   Settle()
   GuiSnap(f:Handle, "edit-themed")
   GuiThemesOff()
   GuiWaitFor({|| !APPLICATION:UseThemes})
   e:PasswordChar := ""
   Settle()
   GuiSnap(f:Handle, "edit-classic")
   f:Close()
   APPLICATION:Run()
   Say("closed")
RETURN

STATIC PROCEDURE Prepare(e, other, xValue, cPicture, nCaret)
   e:Caption := ""  // a date left invalid by the case before would keep the focus
   other:SetFocus()
   GuiWaitFor({|| Focused(other)})
   e:Picture := cPicture
   e:Caption := xValue
   e:SetFocus()
   GuiWaitFor({|| Focused(e)})
   IF nCaret >= 0
      e:SelStart := nCaret
   ENDIF
RETURN

// Characters as the keys that type them; CHR(8) is Backspace, CHR(127) Delete.
STATIC PROCEDURE TypeKeys(cKeys)
   LOCAL i, c
   FOR i := 1 TO LEN(cKeys)
      c := SUBSTR(cKeys, i, 1)
      DO CASE
      CASE c >= "a" .AND. c <= "z"
         GuiKey(ASC(UPPER(c)))
      CASE c >= "A" .AND. c <= "Z"
         GuiKey(ASC(c), 1)
      CASE c >= "0" .AND. c <= "9"
         GuiKey(ASC(c))
      CASE c == "."
         GuiKey(190)
      CASE c == ","
         GuiKey(188)
      CASE c == "-"
         GuiKey(189)
      CASE c == "+"
         GuiKey(187, 1)
      CASE c == "/"
         GuiKey(191)
      CASE c == " "
         GuiKey(32)
      CASE c == "%"
         GuiKey(ASC("5"), 1)
      CASE c == "$"
         GuiKey(ASC("4"), 1)
      CASE c == CHR(8)
         GuiKey(8)
      CASE c == CHR(127)
         GuiKey(46)
      ENDCASE
   NEXT
RETURN

// Waits until every key sent so far has been handled.
STATIC PROCEDURE Settle()
   GuiWaitFor({|| EditTestIdle()})
RETURN

STATIC FUNCTION Pad(c, n)
RETURN c + IIF(LEN(c) < n, SPACE(n - LEN(c)), "")

STATIC FUNCTION Keys(cKeys)
   LOCAL i, c, cOut := ""
   FOR i := 1 TO LEN(cKeys)
      c := SUBSTR(cKeys, i, 1)
      cOut += IIF(c == CHR(8), "<BS>", IIF(c == CHR(127), "<Del>", c))
   NEXT
RETURN cOut

STATIC FUNCTION Shown(x)
   IF VALTYPE(x) == "C"
      RETURN '"' + x + '"'
   ENDIF
RETURN ValueText(x)

STATIC FUNCTION ValueText(x)
   LOCAL t := VALTYPE(x)
   DO CASE
   CASE t == "C"
      RETURN 'C "' + x + '"'
   CASE t == "N"
      RETURN "N " + LTRIM(STR(x))
   CASE t == "D"
      RETURN "D " + DTOC(x)
   CASE t == "L"
      RETURN "L " + IIF(x, ".T.", ".F.")
   ENDCASE
RETURN t

STATIC FUNCTION Report(x)
   Say("error: " + x:SubSystem + " " + N(x:SubCode) + " " + x:Description + " " + x:Operation + " in " + ;
       PROCNAME(1) + "(" + N(PROCLINE(1)) + ") " + PROCNAME(2) + "(" + N(PROCLINE(2)) + ")")
RETURN BREAK(x)

STATIC FUNCTION Focused(o)
RETURN o:Handle != 0 .AND. GuiFocus() == o:Handle

STATIC FUNCTION N(n)
RETURN LTRIM(STR(n))

STATIC FUNCTION Yes(l)
RETURN IIF(l, "yes", "no")

STATIC PROCEDURE Say(cText)
   OUTSTD(cText + CHR(10))
RETURN
