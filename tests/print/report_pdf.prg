// A report of two pages, portrait then landscape, that uses every drawing
// message, exported with ToPDF; run-report-pdf reads the file back with
// independent readers. Also the names that ToPDF refuses, and a picture
// of the first page in the preview (preview-report.bmp) to set beside a
// rendering of the file.
EXTERNAL OUTSTD AS StdOutParams
EXTERNAL TestBitmap AS TestBitmap
EXTERNAL TestIcon AS TestIcon
EXTERNAL TestHostPreview AS TestHostPreview
EXTERNAL TestPreviewShot AS TestPreviewShot

PROCEDURE Main()
   LOCAL p := TPrinter():Create(), nBitmap := TestBitmap(40, 20), nIcon := TestIcon(), i

   p:Title := "Informe de prueba"
   Say("nothing recorded: " + Yes(p:ToPDF("empty.pdf")))
   p:BeginDoc()
   p:NewPage()
   p:Font:Name := "Arial"
   p:Font:Size := 14
   p:DrawText("Izquierda (uno)", {20, 20, 190, 30}, 0)
   p:DrawText("Derecha [dos]", {20, 30, 190, 40}, 2)
   p:DrawText("Centro ÁÉÍÓÚ", {20, 40, 190, 50}, 6)
   p:DrawText("Justificado: año, niño, cigüeña", {20, 50, 190, 60}, 16384)
   p:Font:Bold := .T.
   p:DrawText("Negrita", {20, 60, 190, 70}, 0)
   p:Font:Bold := .F.
   p:Font:Italic := .T.
   p:DrawText("Cursiva", {20, 70, 190, 80}, 0)
   p:Font:Italic := .F.
   p:Font:Underline := .T.
   p:DrawText("Subrayado", {20, 80, 190, 90}, 0)
   p:Font:Underline := .F.
   p:Font:StrikeOut := .T.
   p:DrawText("Tachado", {20, 90, 190, 100}, 0)
   p:Font:StrikeOut := .F.
   p:Pen:Width := 12
   p:DrawLine({20, 110, 190, 110})
   p:Brush:Color := 12632256
   p:DrawBox({20, 120, 80, 160})
   p:Brush:Color := 16777215
   p:DrawShadow({20, 120, 80, 160})
   p:DrawBitmap(nBitmap, {100, 120, 40, 0})
   p:DrawIcon(nIcon, {150, 120, 170, 140})
   p:Orientation := 1
   p:NewPage()
   p:DrawText("Página apaisada", {20, 20, 277, 30}, 6)
   FOR i := 1 TO 5
      p:DrawBox({20 + 50 * (i - 1), 50, 60 + 50 * (i - 1), 90})
   NEXT
   p:EndDoc()
   p:Orientation := 0
   Say("report: " + Yes(p:ToPDF("report.pdf")))
   Say("empty name: " + Yes(p:ToPDF("")) + ", no name: " + Yes(p:ToPDF()) + ", a number: " + Yes(p:ToPDF(5)))
   Say("a folder that does not exist: " + Yes(p:ToPDF("no-such-folder\report.pdf")))
   i := TPreview():Create()
   TestHostPreview(i, 700, 990)
   p:Preview()
   TestPreviewShot("preview-report.bmp")
RETURN

STATIC FUNCTION Yes(l)
RETURN IIF(l, "yes", "no")

STATIC PROCEDURE Say(cText)
   OUTSTD(cText + CHR(10))
RETURN
