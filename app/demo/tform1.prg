// TFORM1, the demonstration's form: Test.dbf opened twice through the
// DBFCDX driver, the upper grid in index order (the two speed buttons
// choose the tag), the lower one in natural order, a clock, and Salir.
// Every showing rebuilds both tags of Test.cdx.
MEMVAR FORM1

STATIC s_class := 0

FUNCTION TFORM1()
   IF s_class == 0
      s_class := __CLASSDEF("TFORM1", {|| TFORM1()}, TFORM())
      PUBLIC FORM1
      __CLASSDAT(s_class, 0, 0, {"Button1", "Label1", "Label2", "Label3", "SpeedButton1", ;
         "SpeedButton2", "Timer1", "oGrid1", "oGrid2"})
      __CLASSMET(s_class, 0, 0, "Create", {|| NIL}, "TFORM1:CREATE")
      __CLASSMET(s_class, 1, 0, "Button1OnClick", {|| NIL}, "TFORM1:BUTTON1ONCLICK")
      __CLASSMET(s_class, 1, 0, "Form1OnCreate", {|| NIL}, "TFORM1:FORM1ONCREATE")
      __CLASSMET(s_class, 1, 0, "Form1OnShow", {|| NIL}, "TFORM1:FORM1ONSHOW")
      __CLASSMET(s_class, 1, 0, "SpeedButton1OnClick", {|| NIL}, "TFORM1:SPEEDBUTTON1ONCLICK")
      __CLASSMET(s_class, 1, 0, "SpeedButton2OnClick", {|| NIL}, "TFORM1:SPEEDBUTTON2ONCLICK")
      __CLASSMET(s_class, 1, 0, "Timer1OnTimer", {|| NIL}, "TFORM1:TIMER1ONTIMER")
      __CLASSMET(s_class, 1, 0, "oGrid1OnDblClick", {|| NIL}, "TFORM1:OGRID1ONDBLCLICK")
      __CLASSMET(s_class, 1, 0, "oGrid2OnDblClick", {|| NIL}, "TFORM1:OGRID2ONDBLCLICK")
      __CLASSMET(s_class, 1, 0, "oGridOnDrawCell", {|| NIL}, "TFORM1:OGRIDONDRAWCELL")
   ENDIF
RETURN __CLASSOBJ(s_class)

METHOD TFORM1:Create(oOwner)
   LOCAL oSelf := Self
   Super:Create(oOwner)
   ::Caption := "Hojeando Test.dbf con el driver CDX"
   ::BorderStyle := 3
   ::SetPos(271, 126)
   ::ClientWidth := 416
   ::ClientHeight := 412
   ::Icon:Name := "Lumivar"
   ::Position := 4
   ::OnCreate := {|o| oSelf:Form1OnCreate(o)}
   ::OnShow := {|o| oSelf:Form1OnShow(o)}

   ::Label1 := TLABEL():Create(oSelf)
   ::Label1:SetPos(8, 8)
   ::Label1:Caption := "Base de datos indexdada:"

   ::SpeedButton1 := TSPEEDBUTTON():Create(oSelf)
   ::SpeedButton1:SetBounds(340, 4, 21, 21)
   SetGlyph(::SpeedButton1, "INDEX1")
   ::SpeedButton1:OnClick := {|o| oSelf:SpeedButton1OnClick(o)}

   ::SpeedButton2 := TSPEEDBUTTON():Create(oSelf)
   ::SpeedButton2:SetBounds(360, 4, 21, 21)
   SetGlyph(::SpeedButton2, "INDEX2")
   ::SpeedButton2:OnClick := {|o| oSelf:SpeedButton2OnClick(o)}

   ::oGrid1 := TDBGRID():Create(oSelf)
   ::oGrid1:SetBounds(8, 26, 400, 150)
   ::oGrid1:Alias := "Test1"
   Columns(::oGrid1)
   ::oGrid1:OnDblClick := {|o| oSelf:oGrid1OnDblClick(o)}
   ::oGrid1:OnDrawCell := {|p1, p2, p3, p4, p5, p6, p7| oSelf:oGridOnDrawCell(p1, p2, p3, @p4, @p5, p6, p7)}

   ::Label2 := TLABEL():Create(oSelf)
   ::Label2:SetPos(8, 190)
   ::Label2:Caption := "Base de datos sin indexar:"

   ::oGrid2 := TDBGRID():Create(oSelf)
   ::oGrid2:SetBounds(8, 210, 400, 150)
   ::oGrid2:TabOrder := 6
   ::oGrid2:Alias := "Test2"
   Columns(::oGrid2)
   ::oGrid2:OnDblClick := {|o| oSelf:oGrid2OnDblClick(o)}
   ::oGrid2:OnDrawCell := {|p1, p2, p3, p4, p5, p6, p7| oSelf:oGridOnDrawCell(p1, p2, p3, @p4, @p5, p6, p7)}

   ::Button1 := TBUTTON():Create(oSelf)
   ::Button1:SetPos(170, 376)
   ::Button1:Caption := "&Salir"
   ::Button1:TabOrder := 9
   ::Button1:OnClick := {|o| oSelf:Button1OnClick(o)}

   ::Label3 := TLABEL():Create(oSelf)
   ::Label3:SetPos(350, 380)

   ::Timer1 := TTIMER():Create(oSelf)
   ::Timer1:OnTimer := {|o| oSelf:Timer1OnTimer(o)}
RETURN Self

// A speed button's glyph from the resource cName, olive taken as clear.
STATIC PROCEDURE SetGlyph(oButton, cName)
   oButton:Glyph:Bitmap:Name := cName
   oButton:Glyph:Bitmap:MaskColor := 32896
   oButton:Glyph:Jpeg:MaskColor := 32896
   oButton:Glyph:Gif:MaskColor := 32896
RETURN

STATIC PROCEDURE Columns(oGrid)
   oGrid:Fields := {"First", "Last", "Street"}
   oGrid:Header := {"Nombre", "Apellido", "Dirección"}
   oGrid:RowSelect := .T.
   oGrid:Sizes := {100, 100, 130}
RETURN

METHOD TFORM1:Form1OnCreate(oSender)
   ::oGrid1:Alignments := {0, 0, 2}
   ::oGrid1:HeaderImageList:Images := {"Head", "Index1", "Index2"}
   ::oGrid2:Alignments := {0, 0, 2}
   ::oGrid2:HeaderImageList:Images := {"Head", "Index1", "Index2"}
RETURN NIL

// Opens the table twice, shared, and builds both tags: the upper grid
// browses the first area in tag order, the lower one the second area in
// natural order.
METHOD TFORM1:Form1OnShow(oSender)
   DBUSEAREA(.T., "DbfCdx", "Test.dbf", "Test1", .T., .F.)
   Test1->(ORDCREATE("Test.cdx", "Nombre", "Upper( First + Last )", {|| UPPER(FIELD->FIRST + FIELD->LAST)}, .F.))
   Test1->(ORDCREATE("Test.cdx", "Apellidos", "Upper( Last + First )", {|| UPPER(FIELD->LAST + FIELD->FIRST)}, .F.))
   Test1->(ORDLISTCLEAR())
   Test1->(ORDLISTADD("Test"))
   DBUSEAREA(.T., "DbfCdx", "Test.dbf", "Test2", .T., .F.)
   ::oGrid1:SetFocus()
RETURN NIL

METHOD TFORM1:SpeedButton1OnClick(oSender)
   Test1->(ORDSETFOCUS(1))
   Test1->(DBGOTOP())
   ::oGrid1:Refresh()
RETURN NIL

METHOD TFORM1:SpeedButton2OnClick(oSender)
   Test1->(ORDSETFOCUS(2))
   Test1->(DBGOTOP())
   ::oGrid1:Refresh()
RETURN NIL

METHOD TFORM1:Button1OnClick(oSender)
   ::Close()
RETURN NIL

METHOD TFORM1:Timer1OnTimer(oSender)
   ::Label3:Caption := TIME()
RETURN NIL

// "-" joins the names with the first one's trailing blanks moved to the
// end, so the text reads: first name, one blank, last name.
METHOD TFORM1:oGrid1OnDblClick(oSender)
   MESSAGEDLG("Seleccionado: " + TRIM(Test1->FIRST - (" " + Test1->LAST)), 0, 2, 5)
RETURN NIL

METHOD TFORM1:oGrid2OnDblClick(oSender)
   MESSAGEDLG("Seleccionado: " + TRIM(Test2->FIRST - (" " + Test2->LAST)), 0, 2, 5)
RETURN NIL

// Stripes: even rows white, odd rows in the tooltip colour.
METHOD TFORM1:oGridOnDrawCell(p1, p2, p3, p4, p5)
   IF p2 % 2 == 0
      p5 := 16777215
   ELSE
      p5 := -25
   ENDIF
RETURN NIL
