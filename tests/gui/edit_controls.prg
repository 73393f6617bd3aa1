// Combo boxes in their three styles, memos and panels with real windows:
// items mirrored into the system list and the selection kept, OnChange
// only for real changes, the open list sized to DropDownCount, keys that
// move the focus by style, the drop-down combo's inner edit; memo lines
// to window text and back (a line of 5,000 characters kept whole), files
// loaded, Tab and OnKeyDown in a memo; panel bevels that shrink the area
// of aligned children; screenshots with visual styles on and off; and
// each class made and destroyed 200 times leaving memory as it was.
EXTERNAL OUTSTD AS StdOutParams
EXTERNAL GuiWaitFor AS GuiWaitFor
EXTERNAL GuiKey AS GuiKey
EXTERNAL GuiFocus AS GuiFocus
EXTERNAL GuiSnap AS GuiSnap
EXTERNAL GuiThemesOff AS GuiThemesOff
EXTERNAL TestSend AS TestSend
EXTERNAL TestWindowText AS TestWindowText
EXTERNAL TestBytes AS TestBytes
EXTERNAL TestTemps AS TestTemps
EXTERNAL TestGdiRecords AS TestGdiRecords
EXTERNAL GuiWindowInfo AS GuiWindowInfo
EXTERNAL ComboTestListRows AS ComboTestListRows

// Combo box messages: 320 CB_GETEDITSEL, 326 CB_GETCOUNT, 327 CB_GETCURSEL,
// 329 CB_GETLBTEXTLEN, 340 CB_GETITEMHEIGHT.


STATIC s_changes := 0
STATIC s_trying := .F.

PROCEDURE Main()
   MEMVAR APPLICATION
   LOCAL f, c0, c1, c2, after, m, p, q, k, i, a, b, g, x, aLines

   ERRORBLOCK({|e| Report(e)})
   APPLICATION:CreateForm(TForm(), @f)
   f:Caption := "Controls"
   f:SetBounds(30, 30, 520, 400)
   c2 := TComboBox():Create(f)
   c2:SetBounds(10, 10, 150, 0)
   c2:OnChange := {|| s_changes++}
   c0 := TComboBox():Create(f)
   c0:Style := 0
   c0:SetBounds(10, 45, 150, 0)
   c1 := TComboBox():Create(f)
   c1:Style := 1
   c1:SetBounds(10, 80, 150, 90)
   c1:Items := {"uno", "dos", "tres"}
   after := TEdit():Create(f)
   after:SetBounds(10, 180, 150, 0)
   m := TMemo():Create(f)
   m:SetBounds(180, 10, 150, 90)
   p := TPanel():Create(f)
   p:SetBounds(180, 120, 150, 60)
   p:Caption := "Panel"
   q := TPanel():Create(f)
   q:SetBounds(340, 120, 150, 60)
   q:Caption := "Lowered" + CHR(13) + CHR(10) + "two lines"
   q:BevelOuter := 1
   q:BevelInner := 0
   q:Alignment := 0
   k := TWinControl():Create(p)
   k:Align := 5
   f:Show()
   Say("shown, the first combo focused: " + Yes(GuiWaitFor({|| Focused(c2)})))

   // --- combo boxes ---
   Say("defaults: style " + N(c2:Style) + " count " + N(c2:DropDownCount) + " index " + N(c2:ItemIndex) + ;
       " sorted " + Yes(c2:Sorted))
   c2:Items := {"one", "two", "three"}
   Say("three items, index " + N(c2:ItemIndex) + ", system count " + N(TestSend(c2, 326, 0, 0)) + ;
       " selection " + N(TestSend(c2, 327, 0, 0)))
   c2:ItemIndex := 3
   Say("ItemIndex 3: selection " + N(TestSend(c2, 327, 0, 0)) + " text " + c2:Caption + ;
       " changes " + Take())
   c2:Items := {"a", "b"}
   Say("two items: index " + N(c2:ItemIndex) + " selection " + N(TestSend(c2, 327, 0, 0)) + ;
       " changes " + Take())
   c2:ItemIndex := 2
   Say("the same index again: changes " + Take())
   c2:ItemIndex := 5
   Say("an index past the items is ignored: " + N(c2:ItemIndex) + " changes " + Take())
   c2:ItemIndex := 0
   Say("ItemIndex 0 clears it: selection " + N(TestSend(c2, 327, 0, 0)) + " changes " + Take())
   c2:ItemIndex := 2
   Take()
   c2:ItemIndex := -3
   Say("ItemIndex -3 clears it too: index " + N(c2:ItemIndex) + " selection " + N(TestSend(c2, 327, 0, 0)) + ;
       " changes " + Take())
   c2:ItemIndex := -3
   Say("and again: changes " + Take())
   Say("a number in Items: " + Try({|| c2:Items := {"x", "y", 3, "z"}}) + " items " + Joined(c2:Items))
   Say("Items not an array: " + Try({|| c2:Items := "x"}) + " items " + Joined(c2:Items))
   c2:Items := {"pear", "Apple", "fig"}
   c2:ItemIndex := 1
   Take()
   c2:Sorted := .T.
   Say("Sorted: " + Joined(c2:Items) + " index " + N(c2:ItemIndex) + " system first " + ;
       N(TestSend(c2, 329, 0, 0)) + " long")
   c2:Caption := "fig"
   Say("Caption fig: index " + N(c2:ItemIndex))
   c2:Caption := "kiwi"
   Say("Caption of no item: index " + N(c2:ItemIndex))
   c2:DropDownCount := 0
   Say("DropDownCount 0 ignored: " + N(c2:DropDownCount))

   // The open list shows DropDownCount items at most.
   c2:Items := {"i1", "i2", "i3", "i4", "i5", "i6", "i7", "i8", "i9", "i10", "i11", "i12", "i13", "i14", ;
                "i15", "i16", "i17", "i18", "i19", "i20"}
   c2:DroppedDown := .T.
   Say("20 items open: " + Yes(GuiWaitFor({|| c2:DroppedDown})) + ", room for " + N(ComboTestListRows(c2)))
   c2:DroppedDown := .F.
   c2:Items := {"one", "two", "three"}
   c2:DroppedDown := .T.
   Say("3 items open: " + Yes(GuiWaitFor({|| c2:DroppedDown})) + ", room for " + N(ComboTestListRows(c2)))
   c2:DroppedDown := .F.
   GuiWaitFor({|| !c2:DroppedDown})

   // Keys: Down selects in a closed list, Enter moves on.
   c2:ItemIndex := 1
   c2:SetFocus()
   GuiWaitFor({|| Focused(c2)})
   Take()
   GuiKey(40)
   Say("Down in the closed list: " + Yes(GuiWaitFor({|| c2:ItemIndex == 2})) + " changes " + Take())
   GuiKey(13)
   Say("Enter moves on: " + Yes(GuiWaitFor({|| FocusIn(c0)})))
   Say("Tab into the drop-down combo selects its text: " + EditSelection(c0))
   GuiKey(9, 1)
   GuiWaitFor({|| Focused(c2)})
   c0:Caption := "hello"
   GuiKey(9)
   Say("again with text: " + Yes(GuiWaitFor({|| FocusIn(c0)})) + " " + EditSelection(c0))
   GuiKey(ASC("A"))
   GuiKey(ASC("B"))
   Say("typing into it: " + Yes(GuiWaitFor({|| c0:Caption == "ab"})) + " " + c0:Caption)
   GuiKey(40)
   Say("Down moves on: " + Yes(GuiWaitFor({|| FocusIn(c1)})) + ", the edit's selection collapsed " + ;
       EditSelection(c0))
   c0:SetFocus()
   GuiWaitFor({|| FocusIn(c0)})
   GuiKey(38)
   Say("Up goes back: " + Yes(GuiWaitFor({|| Focused(c2)})))
   Say("its bounds stay its own: " + N(c0:Left) + "," + N(c0:Top) + " width " + N(c0:Width))
   c0:Items := {"red", "green"}
   c0:ItemIndex := 2
   Say("an item chosen shows in its edit: " + c0:Caption)
   c1:ItemIndex := 2
   Say("the simple combo: " + c1:Caption + " index " + N(c1:ItemIndex))
   c0:ReadOnly := .T.
   c2:SetFocus()
   GuiWaitFor({|| Focused(c2)})
   GuiKey(9)
   Say("a ReadOnly combo is passed by Tab: " + Yes(GuiWaitFor({|| FocusIn(c1)})))
   c0:ReadOnly := .F.

   // --- memos ---
   m:Lines := {"one", "", "three"}
   Say("three lines shown: " + Yes(TestWindowText(m) == "one" + CRLF() + CRLF() + "three"))
   m:SetFocus()
   GuiWaitFor({|| Focused(m)})
   after:SetFocus()
   GuiWaitFor({|| Focused(after)})
   Say("read back after leaving it: " + Joined(m:Lines))
   m:LoadFromFile("memo3.txt")
   Say("a file loaded: " + N(LEN(m:Lines)) + " entry, " + N(LEN(m:Lines[1])) + " characters")
   m:SetFocus()
   GuiWaitFor({|| Focused(m)})
   after:SetFocus()
   GuiWaitFor({|| Focused(after)})
   Say("after the focus came and went: " + Joined(m:Lines))
   Say("a missing file: " + Try({|| m:LoadFromFile("missing.txt")}))
   Say("empties it: " + N(LEN(m:Lines)) + " entry [" + m:Lines[1] + "] text [" + TestWindowText(m) + "]")
   m:ScrollBars := 3
   m:Lines := {REPLICATE("x", 5000), "end"}
   m:SetFocus()
   GuiWaitFor({|| Focused(m)})
   after:SetFocus()
   GuiWaitFor({|| Focused(after)})
   aLines := m:Lines
   Say("a line of 5000 kept whole: " + N(LEN(aLines)) + " lines of " + N(LEN(aLines[1])) + " and " + aLines[2])
   Say("a number in Lines: " + Try({|| m:Lines := {"x", 5, "y"}}) + " " + Joined(m:Lines) + ;
       ", the window keeps its text " + Yes(LEFT(TestWindowText(m), 3) == "xxx"))
   Say("Lines not an array: " + Try({|| m:Lines := 7}) + " " + Joined(m:Lines))
   // A memo that wraps gives back the text's own lines, not the lines it
   // shows, and the window made next shows them as they were.
   m:ScrollBars := 0
   m:Lines := {"one sentence long enough to wrap at least twice in a memo this narrow", REPLICATE("y", 5000), "end"}
   m:SetFocus()
   GuiWaitFor({|| Focused(m)})
   after:SetFocus()
   GuiWaitFor({|| Focused(after)})
   aLines := m:Lines
   Say("wrapped, read back: " + N(LEN(aLines)) + " lines of " + N(LEN(aLines[1])) + ", " + N(LEN(aLines[2])) + ;
       " and " + aLines[LEN(aLines)] + ", shown wrapped " + Yes(TestSend(m, 186, 0, 0) > 3))
   m:ScrollBars := 2
   Say("the window made again: " + N(TestSend(m, 14, 0, 0)) + " characters")
   m:Lines := {}
   m:OnKeyDown := {|o, nKey| IIF(nKey == ASC("b"), nKey := 0, NIL)}
   m:OnChange := {|| s_changes++}
   Take()
   m:SetFocus()
   GuiWaitFor({|| Focused(m)})
   GuiKey(ASC("A"))
   GuiKey(ASC("B"))
   GuiKey(ASC("C"))
   GuiKey(9)
   Say("Tab leaves the memo: " + Yes(GuiWaitFor({|| !Focused(m)})) + " text [" + TestWindowText(m) + ;
       "] lines " + Joined(m:Lines) + " changes " + Take())
   m:OnKeyDown := NIL
   m:SelStart := 1
   m:SelLength := -1
   Say("SelLength -1: " + N(m:SelStart) + " " + N(m:SelLength))

   // --- panels ---
   Say("panel defaults: " + N(p:BevelOuter) + N(p:BevelInner) + N(p:Alignment) + " " + Yes(p:Transparent))
   Say("a child aligned to the client, two bevels: " + Bounds(k))
   p:BevelInner := 0
   p:SetBounds(180, 120, 151, 60)
   Say("only the outer bevel: " + Bounds(k))
   p:BevelOuter := 0
   p:SetBounds(180, 120, 150, 60)
   Say("no bevel: " + Bounds(k))
   k:Destroy()
   p:BevelOuter := 2
   p:BevelInner := 2
   p:SetFocus()
   GuiWaitFor({|| .T.})
   Say("a panel is no focus stop: " + Yes(!Focused(p) .AND. GuiFocus() != 0))
   p:Caption := "Caption set"
   Settle(f)
   GuiSnap(f:Handle, "controls-themed")
   q:Transparent := .T.
   GuiThemesOff()
   GuiWaitFor({|| !APPLICATION:UseThemes})
   Settle(f)
   GuiSnap(f:Handle, "controls-classic")

   // Made and destroyed 200 times, they leave memory where it was.
   Churn(f)
   a := TestBytes()
   b := TestTemps()
   g := TestGdiRecords()
   FOR i := 1 TO 200
      Churn(f)
   NEXT
   x := TestBytes()
   Say("after 200: bytes " + Yes(x == a) + " temps " + Yes(TestTemps() == b) + " gdi " + ;
       Yes(TestGdiRecords() == g))
   f:Close()
   APPLICATION:Run()
   Say("closed")
RETURN

STATIC PROCEDURE Churn(f)
   LOCAL e := TEdit():Create(f), c := TComboBox():Create(f), m := TMemo():Create(f), p := TPanel():Create(f)
   e:Picture := "999.99"
   e:Caption := 12.5
   c:Style := 0
   c:Items := {"a", "b"}
   m:Lines := {"a", "b"}
   p:Caption := "p"
   e:Destroy()
   c:Destroy()
   m:Destroy()
   p:Destroy()
RETURN

// Waits until the form's windows have painted.
STATIC PROCEDURE Settle(f)
   f:Refresh()
   GuiWaitFor({|| .T.})
RETURN

STATIC FUNCTION EditSelection(c)
   LOCAL n := TestSend(c, 320, 0, 0)
RETURN N(INT(n % 65536)) + "-" + N(INT(n / 65536))

STATIC FUNCTION CRLF()
RETURN CHR(13) + CHR(10)

STATIC FUNCTION Bounds(o)
RETURN N(o:Left) + "," + N(o:Top) + " " + N(o:Width) + "x" + N(o:Height)

STATIC FUNCTION Joined(a)
   LOCAL i, c := "{"
   FOR i := 1 TO LEN(a)
      c += IIF(i > 1, ",", "") + '"' + a[i] + '"'
   NEXT
RETURN c + "}"

STATIC FUNCTION Take()
   LOCAL n := s_changes
   s_changes := 0
RETURN N(n)

STATIC FUNCTION Try(bBlock)
   LOCAL e
   s_trying := .T.
   BEGIN SEQUENCE
      Eval(bBlock)
      s_trying := .F.
      RETURN "no error"
   RECOVER USING e
   END SEQUENCE
   s_trying := .F.
RETURN e:SubSystem + " " + N(e:SubCode)

STATIC FUNCTION Report(e)
   IF s_trying
      RETURN BREAK(e)
   ENDIF
   Say("error: " + e:SubSystem + " " + N(e:SubCode) + " " + e:Description + " " + e:Operation + " in " + ;
       PROCNAME(1) + "(" + N(PROCLINE(1)) + ") " + PROCNAME(2) + "(" + N(PROCLINE(2)) + ")")
RETURN BREAK(e)

STATIC FUNCTION Focused(o)
RETURN o:Handle != 0 .AND. GuiFocus() == o:Handle

// The focus is in the control or in its inner edit.
STATIC FUNCTION FocusIn(o)
   LOCAL h := GuiFocus()
RETURN o:Handle != 0 .AND. h != 0 .AND. (h == o:Handle .OR. GuiWindowInfo(h)[11] == o:Handle)

STATIC FUNCTION N(n)
RETURN LTRIM(STR(n))

STATIC FUNCTION Yes(l)
RETURN IIF(l, "yes", "no")

STATIC PROCEDURE Say(cText)
   OUTSTD(cText + CHR(10))
RETURN
