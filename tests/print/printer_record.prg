// The printer object seen from xBase: its one instance, paper sizes and
// units, the recording states, a two-page report (portrait, then
// landscape) that uses every drawing message, looked at record by record,
// word wrap, the caller's own metafile, and Print on a machine without
// printers.
EXTERNAL OUTSTD AS StdOutParams
EXTERNAL TestPageCount AS TestPageCount
EXTERNAL TestPageRecords AS TestPageRecords
EXTERNAL TestBitmap AS TestBitmap
EXTERNAL TestIcon AS TestIcon
EXTERNAL TestTextWidth AS TestTextWidth
EXTERNAL TestDrawOn AS TestDrawOn

PROCEDURE Main()
   LOCAL p

   ERRORBLOCK({|e| Unexpected(e)})
   p := TPrinter():Create()
   Say("one printer: " + Yes(TPrinter() == p))
   Say("title '" + p:Title + "' dialog " + Yes(p:ShowDialog) + " transparent " + Yes(p:Transparent))
   Say("pen width " + N(p:Pen:Width) + " font " + p:Font:Name + " height " + N(p:Font:Height) + ;
       " brush " + N(p:Brush:Color))

   Papers(p)
   Properties(p)
   States(p)
   Report(p)
   FarOff(p)
   Wrapping(p)
   OwnDrawing(p)
   NoPrinter(p)
RETURN

// Paper codes, units and the sizes that are refused.
STATIC PROCEDURE Papers(p)
   Say("A4 " + Size(p) + " units " + List(p:Millimeter2Printer({10, 20, 30})))
   p:PageSize := 12
   Say("Ledger " + Size(p) + " units " + List(p:Millimeter2Printer({431.8, 279.4})))
   p:Orientation := 1
   Say("Ledger landscape " + Size(p) + " units " + List(p:Millimeter2Printer({279.4, 431.8})))
   p:Orientation := 0
   p:PageSize := 1
   Say("Letter " + Size(p) + " units " + List(p:Millimeter2Printer({215.9, 279.4})))
   p:PageSize := 24
   Say("envelope B6 " + Size(p))
   p:PageWidth := 100
   p:PageHeight := 150
   Say("custom " + Size(p) + " units " + List(p:Millimeter2Printer({100, 150})))
   p:PageSize := 32
   p:PageSize := 255
   Say("codes above 31 ignored: " + Size(p))
   p:PageWidth := 0
   p:PageHeight := -5
   Say("sizes of 0 or less ignored: " + Size(p))
   p:PageSize := 4
   Say("A4 again " + Size(p))
   Say("not an array: " + N(LEN(p:Millimeter2Printer("x"))) + ;
       ", not numbers: " + List(p:Millimeter2Printer({10, "a", .T.})))
RETURN

STATIC PROCEDURE Properties(p)
   p:Title := "Informe de prueba"
   p:ShowDialog := .F.
   Say("title " + p:Title + " dialog " + Yes(p:ShowDialog))
   Say("brush := " + Try({|| p:Brush := 1}))
   Say("pages := " + Try({|| p:_PageNumber(3)}))
   Say("printers := " + Try({|| p:Printers := {}}))
   Say("on preview := 5: " + Try({|| p:OnPreview := 5}))
   p:Font:Destroy()
   p:Pen:Destroy()
   Say("its font and pen outlive an xBase Destroy: " + p:Font:Name + " " + N(p:Pen:Width))
   p:OnPreview := {|| "previewed"}
   Say("preview answers " + p:Preview())
   p:OnPreview := NIL
   Say("preview without a block: " + Yes(p:Preview() == NIL))
RETURN

// Recording states: nothing is recorded outside BeginDoc and NewPage.
STATIC PROCEDURE States(p)
   p:NewPage()
   p:DrawBox({10, 10, 20, 20})
   Say("new page before begin: pages " + N(p:PageNumber) + " handle " + N(p:Handle) + " recorded " + N(TestPageCount()))
   p:BeginDoc()
   p:EndDoc()
   Say("begin and end: pages " + N(p:PageNumber) + " recorded " + N(TestPageCount()))
   p:BeginDoc()
   p:NewPage()
   Say("open page: handle set " + Yes(p:Handle != 0) + " recorded " + N(TestPageCount()))
   p:PageSize := 1
   p:PageWidth := 50
   Say("sizes fixed while recording: " + Size(p))
   Say("preview ignored while recording: " + Yes(p:Preview() == NIL))
   p:NewPage()
   Say("second page: pages " + N(p:PageNumber) + " recorded " + N(TestPageCount()))
   p:EndDoc()
   Say("ended: handle " + N(p:Handle) + " recorded " + N(TestPageCount()))
   p:NewPage()
   Say("new page after end: recorded " + N(TestPageCount()))
   p:BeginDoc()
   Say("begin again discards: pages " + N(p:PageNumber) + " recorded " + N(TestPageCount()))
   p:EndDoc()
RETURN

// A portrait page and a landscape page drawn with every message.
STATIC PROCEDURE Report(p)
   LOCAL nBitmap := TestBitmap(40, 20), nIcon := TestIcon(), i

   p:BeginDoc()
   p:NewPage()
   p:DrawText("Izquierda", {10, 10, 100, 20}, 0)
   p:DrawText("Derecha", {10, 10, 100, 20}, 2)
   p:DrawText("Centro", {10, 10, 100, 20}, 6)
   p:DrawText("Año de la niñez", {10, 20, 100, 30}, 16384)
   p:DrawText("un texto demasiado largo para su caja", {10, 30, 20, 40}, 16384)
   FOR i := 1 TO 7
      IF i != 2 .AND. i != 6
         p:DrawText("nada", {10, 40, 100, 50}, i)
      ENDIF
   NEXT
   p:DrawText("", {10, 40, 100, 50}, 0)
   p:DrawText(5, {10, 40, 100, 50}, 0)
   p:DrawText("sin caja", {10, 40, 100}, 0)
   p:DrawText("caja rota", {10, 40, "100", 50}, 0)
   p:Font:Bold := .T.
   p:Font:Italic := .T.
   p:Font:Underline := .T.
   p:Font:StrikeOut := .T.
   p:Font:Color := 255
   p:DrawText("Estilos (ÁÉÍÓÚ)", {10, 50, 100, 60}, 0)
   p:Font:Bold := .F.
   p:Font:Italic := .F.
   p:Font:Underline := .F.
   p:Font:StrikeOut := .F.
   p:Font:Color := 0
   p:Transparent := .F.
   p:Brush:Color := 12632256
   p:DrawText("Opaco", {10, 60, 100, 70}, 0)
   p:Transparent := .T.
   p:Brush:Color := 16777215
   p:Pen:Width := 12
   p:DrawLine({10, 80, 200, 80})
   p:DrawBox({10, 90, 50, 120})
   p:DrawShadow({10, 90, 50, 120})
   p:DrawBox({"a", 90, 50, 120})
   p:DrawLine({10, 80})
   p:DrawBitmap(nBitmap, {60, 90, 40, 0})
   p:DrawBitmap(nBitmap, {60, 120, 0, 10})
   p:DrawBitmap(0, {60, 120, 10, 10})
   p:DrawIcon(nIcon, {110, 90, 130, 110})
   p:Orientation := 1
   p:NewPage()
   p:DrawText("Apaisada", {10, 10, 280, 20}, 6)
   p:DrawBox({10, 20, 287, 200})
   p:EndDoc()
   p:Orientation := 0
   Say("report: pages " + N(p:PageNumber) + " recorded " + N(TestPageCount()))
   Records(1)
   Records(2)
   i := LEN(TestPageRecords(2))
   p:DrawBox({10, 10, 20, 20})
   Say("drawing after the end records nothing: " + Yes(LEN(TestPageRecords(2)) == i))
RETURN

STATIC PROCEDURE Records(nPage)
   LOCAL a := TestPageRecords(nPage), i
   Say("page " + N(nPage) + ":")
   FOR i := 1 TO LEN(a)
      Say("  " + a[i])
   NEXT
RETURN

// SplitText measures with the page's font.
STATIC PROCEDURE Wrapping(p)
   LOCAL nTwo
   Say("split without a page: " + N(LEN(p:SplitText("uno dos tres", 100))))
   p:BeginDoc()
   p:NewPage()
   nTwo := (TestTextWidth("uno dos") + TestTextWidth(" ") / 2) * 210 / 16932
   Say("two words a line: " + Lines(p:SplitText("uno dos tres", nTwo)))
   Say("wide: " + Lines(p:SplitText("uno dos tres", 1000)))
   Say("a long word alone: " + Lines(p:SplitText("uno extraordinariamente dos", nTwo)))
   Say("a long last word: " + Lines(p:SplitText("uno extraordinariamente", nTwo)))
   Say("one word too wide: " + Lines(p:SplitText("extraordinariamente", nTwo)))
   Say("blanks kept: " + Lines(p:SplitText("uno  dos", 1000)))
   Say("ends in a blank: " + Lines(p:SplitText("uno dos ", 1000)))
   Say("width 0: " + Lines(p:SplitText("uno dos tres", 0)))
   Say("width below 0: " + Lines(p:SplitText("uno  dos", -5)))
   Say("empty: " + N(LEN(p:SplitText("", 100))))
   p:EndDoc()
RETURN

// Millimetres beyond what 32 bits of page units hold saturate, as the
// interpreter's own conversions do, in Millimeter2Printer and in every box.
STATIC PROCEDURE FarOff(p)
   LOCAL nBitmap := TestBitmap(40, 20), nFar := 10000000000, a, i, c := ""

   a := p:Millimeter2Printer({nFar, nFar, -nFar, -nFar, 0.5})
   FOR i := 1 TO LEN(a)
      c += IIF(i > 1, ", ", "") + LTRIM(STR(a[i], 11))
   NEXT
   Say("far off: {" + c + "}")
   p:BeginDoc()
   p:NewPage()
   p:DrawBox({10, 10, nFar, nFar})
   p:DrawLine({-nFar, 10, nFar, -nFar})
   p:DrawShadow({-nFar, -nFar, nFar, nFar})
   p:DrawText("lejos", {-nFar, 10, nFar, 20}, 6)
   p:DrawBitmap(nBitmap, {10, 10, 0, nFar})
   p:EndDoc()
   a := TestPageRecords(1)
   Say("far off page:")
   FOR i := 1 TO LEN(a)
      IF LEFT(a[i], 4) $ "box |line|move|bitm" .OR. LEFT(a[i], 6) == 'text "'
         Say("  " + a[i])
      ENDIF
   NEXT
RETURN

// The caller's own metafile replaces the open page.
STATIC PROCEDURE OwnDrawing(p)
   LOCAL nDC
   p:BeginDoc()
   p:NewPage()
   p:PlayEnhHandle()
   Say("play without begin: page still open " + Yes(p:Handle != 0) + " recorded " + N(TestPageCount()))
   nDC := p:BeginEnhHandle()
   TestDrawOn(nDC)
   p:PlayEnhHandle()
   Say("played: page open " + Yes(p:Handle != 0) + " pages " + N(p:PageNumber) + " recorded " + N(TestPageCount()))
   Records(1)
   nDC := p:BeginEnhHandle()
   TestDrawOn(nDC)
   p:PlayEnhHandle()
   Say("played with no page open: recorded " + N(TestPageCount()))
   p:EndDoc()
RETURN

// The shared test prefix has no printer: Print does nothing.
STATIC PROCEDURE NoPrinter(p)
   Say("printers " + N(LEN(p:Printers)) + " default '" + p:Default + "' active '" + p:Active + "'")
   p:Active := "Nadie"
   Say("unlisted printer ignored: '" + p:Active + "'")
   p:ShowDialog := .T.
   p:Print()
   p:ShowDialog := .F.
   p:Print()
   Say("print without printer: done")
   p:Destroy()
   Say("destroyed; a new one: " + Yes(!(TPrinter() == p)))
RETURN

STATIC FUNCTION Size(p)
RETURN N(p:PageSize) + " " + N(p:PageWidth) + "x" + N(p:PageHeight)

STATIC FUNCTION List(a)
   LOCAL c := "{", i
   FOR i := 1 TO LEN(a)
      c += IIF(i > 1, ", ", "") + IIF(a[i] == NIL, "NIL", N(a[i]))
   NEXT
RETURN c + "}"

STATIC FUNCTION Lines(a)
   LOCAL c := "", i
   FOR i := 1 TO LEN(a)
      c += IIF(i > 1, " | ", "") + "[" + a[i] + "]"
   NEXT
RETURN N(LEN(a)) + " " + c

STATIC FUNCTION Unexpected(e)
   Say("unexpected error " + e:SubSystem + " " + N(e:SubCode) + " " + e:Operation)
   QUIT
RETURN NIL

STATIC FUNCTION Try(bBlock)
   LOCAL e, bOld := ERRORBLOCK({|e| BREAK(e)})
   BEGIN SEQUENCE
      Eval(bBlock)
      e := NIL
   RECOVER USING e
   END SEQUENCE
   ERRORBLOCK(bOld)
   IF e == NIL
      RETURN "no error"
   ENDIF
RETURN e:SubSystem + " " + N(e:SubCode)

STATIC FUNCTION N(n)
RETURN LTRIM(STR(n))

STATIC FUNCTION Yes(l)
RETURN IIF(l, "yes", "no")

STATIC PROCEDURE Say(cText)
   OUTSTD(cText + CHR(10))
RETURN
