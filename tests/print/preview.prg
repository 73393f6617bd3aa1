// The print preview: a 600 x 400 preview of three recorded pages (the
// second landscape), turned with keys, scrolled by bar, key, wheel and
// drag, zoomed by the View messages and by double-clicks, shrunk below
// its margins, and kept sound across a new BeginDoc, the printer's end and
// page events that destroy other previews or the printer.
// Each state prints as: zoom, page, scroll x and y, then the sheet, the
// right and the bottom shadow (left, top, width, height), then the scroll
// ranges.
EXTERNAL OUTSTD AS StdOutParams
EXTERNAL TestHostPreview AS TestHostPreview
EXTERNAL TestPreviewState AS TestPreviewState
EXTERNAL TestPreviewKey AS TestPreviewKey
EXTERNAL TestPreviewScroll AS TestPreviewScroll
EXTERNAL TestPreviewWheel AS TestPreviewWheel
EXTERNAL TestPreviewDrag AS TestPreviewDrag
EXTERNAL TestPreviewDoubleClick AS TestPreviewDoubleClick
EXTERNAL TestPreviewShot AS TestPreviewShot
EXTERNAL TestPreviewPixel AS TestPreviewPixel


STATIC s_nPageEvents := 0
STATIC s_nZoomEvents := 0

PROCEDURE Main()
   LOCAL oPrinter := TPrinter():Create(), p

   ERRORBLOCK({|e| Unexpected(e)})
   Record(oPrinter)
   p := TPreview():Create()
   Say("a new preview each call: " + Yes(!(TPreview() == p)) + ", zoom " + N(p:Zoom) + ", size " + ;
       N(p:Width) + "x" + N(p:Height))
   p:OnPageChanged := {|| s_nPageEvents++ }
   p:OnZoomChanged := {|| s_nZoomEvents++ }
   Say("pages := " + Try({|| p:Pages := 1}) + ", zoom := " + Try({|| p:Zoom := 1}) + ;
       ", event := 5 " + Try({|| p:OnPageChanged := 5}))
   p:OnPageChanged := {|| s_nPageEvents++ }
   TestHostPreview(p, 600, 400)
   oPrinter:Preview()
   State(p, "normal, reset")
   Say("white sheet, black shadow, grey ground: " + Colour(60, 60) + " " + Colour(551, 200) + " " + Colour(580, 200))
   TestPreviewShot("preview-normal.bmp")

   Paging(p)
   Scrolling(p)
   Zooming(p)
   Shrinking(p)
   NewDocument(oPrinter, p)
   HostileEvents()
RETURN

STATIC PROCEDURE Record(oPrinter)
   LOCAL i
   oPrinter:BeginDoc()
   FOR i := 1 TO 3
      oPrinter:Orientation := IIF(i == 2, 1, 0)
      oPrinter:NewPage()
      oPrinter:Font:Size := 36
      oPrinter:DrawText("Página " + STR(i, 1), {20, 20, 190, 50}, 0)
      oPrinter:Brush:Color := 255 * i
      oPrinter:DrawBox({20, 60, 120, 120})
      oPrinter:Brush:Color := 16777215
      oPrinter:DrawShadow({20, 60, 120, 120})
      oPrinter:DrawLine({20, 130, 190, 130})
   NEXT
   oPrinter:EndDoc()
   oPrinter:Orientation := 0
RETURN

STATIC PROCEDURE Paging(p)
   s_nPageEvents := 0
   TestPreviewKey(p, 34)
   State(p, "page down (a landscape page)")
   TestPreviewKey(p, 35)
   State(p, "end")
   TestPreviewKey(p, 34)
   Say("page down on the last page: page " + N(p:Page) + ", events " + N(s_nPageEvents))
   TestPreviewKey(p, 33)
   TestPreviewKey(p, 36)
   Say("page up, home: page " + N(p:Page) + ", events " + N(s_nPageEvents))
   p:Page := 0
   p:Page := 4
   Say("pages 0 and 4 ignored: page " + N(p:Page) + ", events " + N(s_nPageEvents))
   p:Page := 1
   Say("page := 1 again fires: events " + N(s_nPageEvents) + ", of " + N(p:Pages))
RETURN

STATIC PROCEDURE Scrolling(p)
   TestPreviewKey(p, 40)
   TestPreviewKey(p, 40)
   State(p, "two lines down by key")
   TestPreviewScroll(p, .T., 0)
   State(p, "a line up by the bar")
   TestPreviewScroll(p, .T., 3)
   State(p, "a page down")
   TestPreviewScroll(p, .T., 3)
   State(p, "another page down stops at the end")
   TestPreviewScroll(p, .T., 2)
   TestPreviewScroll(p, .T., 2)
   State(p, "two pages up")
   TestPreviewScroll(p, .T., 4)
   TestPreviewScroll(p, .F., 1)
   State(p, "code 4, and a line right where the sheet fits")
   TestPreviewWheel(p, .F., 1)
   State(p, "wheel down one notch")
   TestPreviewWheel(p, .F., 2)
   State(p, "two notches: four lines")
   TestPreviewWheel(p, .T., 3)
   State(p, "three notches up: a page")
   TestPreviewDrag(p, 0, -30)
   State(p, "dragged 30 up")
   TestPreviewDrag(p, 0, 20)
   State(p, "dragged 20 down")
   TestPreviewDrag(p, 0, 40)
   State(p, "dragged 40 down at the top")
   TestPreviewScroll(p, .T., 3)
   TestPreviewShot("preview-scrolled.bmp")
RETURN

STATIC PROCEDURE Zooming(p)
   s_nZoomEvents := 0
   p:ViewZoom()
   State(p, "view zoom")
   TestPreviewDoubleClick(p, .F.)
   Say("double-click in zoom: zoom " + N(p:Zoom) + ", events " + N(s_nZoomEvents))
   p:Page := 2
   State(p, "zoom, landscape page")
   TestPreviewScroll(p, .F., 3)
   State(p, "a page right")
   TestPreviewShot("preview-zoom-landscape.bmp")
   p:Page := 1
   TestPreviewDoubleClick(p, .T.)
   State(p, "right double-click zooms out")
   TestPreviewDoubleClick(p, .T.)
   State(p, "and out again")
   TestPreviewShot("preview-full.bmp")
   TestPreviewKey(p, 40)
   Say("no line scrolling in full size: y " + N(TestPreviewState(p)[4]))
   TestPreviewDoubleClick(p, .T.)
   Say("right double-click in full size: zoom " + N(p:Zoom) + ", events " + N(s_nZoomEvents))
   TestPreviewDoubleClick(p, .F.)
   Say("double-click zooms in: zoom " + N(p:Zoom) + ", events " + N(s_nZoomEvents))
   p:ViewNormal()
   p:ViewNormal()
   Say("view normal fires nothing: zoom " + N(p:Zoom) + ", events " + N(s_nZoomEvents))
   p:ViewFullSize()
   p:Page := 2
   State(p, "full size, landscape page")
   p:ViewNormal()
   p:Page := 1
RETURN

STATIC PROCEDURE Shrinking(p)
   p:SetSize(80, 60)
   State(p, "smaller than its margins")
   p:ViewFullSize()
   State(p, "and in full size")
   p:ViewZoom()
   State(p, "and zoomed")
   p:ViewNormal()
   p:SetSize(600, 400)
   State(p, "back to 600 x 400")
RETURN

STATIC PROCEDURE NewDocument(oPrinter, p)
   LOCAL q
   TestPreviewKey(p, 35)
   oPrinter:BeginDoc()
   State(p, "a new document begun on page 3")
   Say("nothing painted on the sheet: " + Colour(200, 200))
   oPrinter:NewPage()
   oPrinter:DrawText("Nueva", {20, 20, 190, 50}, 0)
   oPrinter:EndDoc()
   oPrinter:Preview()
   Say("one new page: " + N(p:Page) + " of " + N(p:Pages))
   q := TPreview():Create()
   q:Destroy()
   oPrinter:Preview()
   Say("a destroyed preview is no longer reset: " + N(p:Page))
   oPrinter:Destroy()
   State(p, "the printer gone")
   TestPreviewKey(p, 34)
   TestPreviewShot("preview-no-printer.bmp")
   Say("no pages without a printer: " + N(p:Pages))
   p:Destroy()
RETURN

// OnPageChanged blocks fired by the printer's Preview that destroy another
// preview or the printer itself: every preview left is still reset, and
// the reset stops with the printer.
STATIC PROCEDURE HostileEvents()
   LOCAL oPrinter := TPrinter():Create(), a, b, c
   Record(oPrinter)
   a := TPreview():Create()
   b := TPreview():Create()
   c := TPreview():Create()
   c:Page := 3
   b:OnPageChanged := {|| a:Destroy() }
   oPrinter:Preview()
   Say("the first preview destroyed by the second's event, the third reset: " + N(c:Page))
   b:OnPageChanged := NIL
   b:Page := 2
   c:Page := 3
   b:OnPageChanged := {|| oPrinter:Destroy() }
   oPrinter:Preview()
   Say("the printer destroyed by an event of its Preview: pages " + N(b:Pages) + " " + N(c:Pages))
   b:Destroy()
   c:Destroy()
RETURN

STATIC PROCEDURE State(p, cWhat)
   LOCAL a := TestPreviewState(p), c := "", i
   FOR i := 1 TO LEN(a)
      c += IIF(i == 1, "", IIF(i == 5 .OR. i == 9 .OR. i == 13 .OR. i == 17, " | ", " ")) + N(a[i])
   NEXT
   Say(cWhat + ": " + c)
RETURN

STATIC FUNCTION Colour(nX, nY)
   LOCAL n := TestPreviewPixel(nX, nY)
RETURN IIF(n == 16777215, "white", IIF(n == 0, "black", IIF(n == 12632256, "silver", N(n))))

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
