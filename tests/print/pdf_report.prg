// A report drawn through the printer's messages and written with ToPDF:
// Latin-1 text in the four alignments and in bold, italic, underlined and
// struck-out fonts, lines, boxes, a shadow, a bitmap and an icon, on an A4
// portrait and an A4 landscape page, then the caller's own page. Standard
// output is what check-pdf.py finds in report.pdf (millimetres from the
// page's top left; see pdf_sample.cpp for the lines), and "check" lines
// for what the program itself sees.
EXTERNAL OUTSTD AS StdOutParams
EXTERNAL PdfTestAscent AS PdfTestAscent
EXTERNAL PdfTestTextWidth AS PdfTestTextWidth
EXTERNAL PdfTestQuadrants AS PdfTestQuadrants
EXTERNAL PdfTestIcon AS PdfTestIcon
EXTERNAL PdfTestUnknownRecord AS PdfTestUnknownRecord
EXTERNAL PdfTestPostMark AS PdfTestPostMark
EXTERNAL PdfTestMarkSeen AS PdfTestMarkSeen

PROCEDURE Main()
   MEMVAR APPLICATION
   LOCAL p := TPrinter():Create()

   p:Title := "Informe (prueba) de páginas"
   p:BeginDoc()
   p:NewPage()
   Say("page 1 210 297")
   Texts(p)
   Shapes(p)
   p:Orientation := 1
   p:NewPage()
   Say("page 2 297 210")
   p:Font:Name := "Liberation Serif"
   p:Font:Size := 16
   Text(p, 2, "APAISADO", {150, 20, 280, 40}, 2)
   Box(p, 2, {200, 150, 280, 200}, 13120050)
   p:Orientation := 0
   p:NewPage()
   Say("page 3 210 297")
   OwnPage(p)
   p:EndDoc()

   // The file names the application as its creator, and the export keeps
   // the application's messages flowing between pages.
   APPLICATION:Title := "Lumivar (informes)"
   Say("info Creator Lumivar (informes)")
   Say("info Producer Lumivar (informes)")
   Say("info Title Informe (prueba) de páginas")
   // The event that the export's pump runs records a new document: the
   // export still writes the pages it started with.
   Check("a message is waiting", PdfTestPostMark({|| Rerecord(p)}) .AND. !PdfTestMarkSeen())
   Check("ToPDF writes the file", p:ToPDF("report.pdf"))
   Check("ToPDF pumped the application's messages", PdfTestMarkSeen())
   Check("the event recorded one new page", p:PageNumber == 1)
   Check("ToPDF into a missing folder answers .F.", !p:ToPDF("no such folder\report.pdf"))
   Check("ToPDF without a name answers .F.", !p:ToPDF(""))
   // The printer destroyed by such an event: the export goes on with the
   // new page (run-pdf-report reads destroyed.pdf).
   Check("a message is waiting again", PdfTestPostMark({|| p:Destroy()}))
   Check("ToPDF writes while an event destroys the printer", p:ToPDF("destroyed.pdf"))
   Check("the printer is gone", PdfTestMarkSeen() .AND. !(TPrinter() == p))
RETURN

STATIC PROCEDURE Rerecord(p)
   p:BeginDoc()
   p:NewPage()
   p:DrawText("NUEVO", {20, 20, 100, 40}, 0)
   p:EndDoc()
RETURN

STATIC PROCEDURE Texts(p)
   p:Font:Name := "Arial"
   p:Font:Size := 14
   Text(p, 1, "ALINEADO", {20, 20, 190, 30}, 0)
   Text(p, 1, "DERECHA", {20, 35, 190, 45}, 2)
   Text(p, 1, "CENTRADO", {20, 50, 190, 60}, 6)
   Text(p, 1, "REPARTIDO EN EL ANCHO", {20, 65, 190, 75}, 16384)
   p:DrawText("Año (1): señal, ñandú, café [É] ¿qué?", {20, 80, 190, 90}, 0)
   Say("words 1 Año (1): señal, ñandú, café [É] ¿qué?")
   p:Font:Size := 12
   p:Font:Bold := .T.
   Text(p, 1, "NEGRITA", {20, 95, 100, 105}, 0)
   p:Font:Bold := .F.
   p:Font:Italic := .T.
   p:DrawText("Cursiva (inclinada)", {110, 95, 190, 105}, 0)
   Say("words 1 Cursiva (inclinada)")
   p:Font:Italic := .F.
   p:Font:Underline := .T.
   Text(p, 1, "SUBRAYADO", {20, 108, 100, 118}, 0)
   p:Font:Underline := .F.
   p:Font:StrikeOut := .T.
   Text(p, 1, "TACHADO", {110, 108, 190, 118}, 0)
   p:Font:StrikeOut := .F.
RETURN

STATIC PROCEDURE Shapes(p)
   LOCAL nBitmap := PdfTestQuadrants(40, 30)

   p:Pen:Width := 40
   p:DrawLine({20, 125, 190, 125})
   Say("bar 1 20 190 125")
   p:Pen:Width := 6
   Box(p, 1, {20, 130, 60, 160}, 2631910)
   // A clear brush over a filled box leaves the fill.
   Box(p, 1, {75, 135, 105, 155}, 5294120)
   p:Brush:Style := 1
   p:DrawBox({70, 130, 110, 160})
   p:Brush:Style := 0
   Say("keep 1 90 145 40 200 80")
   p:DrawBitmap(nBitmap, {120, 130, 40, 30})
   Say("image 1 120 130 160 160 dc1e1e 1eb43c 1e3cdc f0d214")
   Box(p, 1, {120, 175, 160, 195}, 16448250)
   p:DrawShadow({120, 175, 160, 195})
   Say("box 1 121 195 161 196 0 0 0")
   Say("box 1 160 176 161 196 0 0 0")
   p:Brush:Color := 10526880
   p:DrawBox({30, 172, 62, 204})
   p:DrawIcon(PdfTestIcon(), {35, 177, 57, 199})
   Say("image 1 35 177 57 199 dc1e1e a0a0a0 1e3cdc f0d214")
   p:Brush:Color := 16777215
RETURN

// The caller's own drawing, with a record the PDF writer does not know:
// the page keeps what came before it, and the boxes say so.
STATIC PROCEDURE OwnPage(p)
   LOCAL nDC := p:BeginEnhHandle()
   PdfTestUnknownRecord(nDC)
   p:PlayEnhHandle()
   Say("box 3 20 20 60 50 0 150 150")
   Say("absent 3 40 80 200 0 0")
RETURN

// Text drawn at the top of its box: the left edge, the right edge, the
// centre or both, and the baseline at the font's ascent below the top.
STATIC PROCEDURE Text(p, nPage, cText, aBox, nAlign)
   LOCAL nBase := aBox[2] + PdfTestAscent(p:Handle), cAt
   p:DrawText(cText, aBox, nAlign)
   DO CASE
   CASE nAlign == 2
      cAt := "R " + N(aBox[3])
   CASE nAlign == 6
      cAt := "C " + N((aBox[1] + aBox[3]) / 2)
   OTHERWISE
      cAt := "L " + N(aBox[1])
   ENDCASE
   IF nAlign == 16384
      Say("text " + NI(nPage) + " R " + N(aBox[3]) + " " + N(nBase) + " " + cText)
   ENDIF
   Say("text " + NI(nPage) + " " + cAt + " " + N(nBase) + " " + cText)
   IF p:Font:Underline .OR. p:Font:StrikeOut
      Say("bars " + NI(nPage) + " " + N(aBox[1]) + " " + ;
          N(aBox[1] + PdfTestTextWidth(p:Handle, cText)) + " " + N(nBase))
   ENDIF
RETURN

STATIC PROCEDURE Box(p, nPage, aBox, nColor)
   p:Brush:Color := nColor
   p:DrawBox(aBox)
   Say("box " + NI(nPage) + " " + N(aBox[1]) + " " + N(aBox[2]) + " " + N(aBox[3]) + " " + N(aBox[4]) + " " + ;
       NI(nColor % 256) + " " + NI(INT(nColor / 256) % 256) + " " + NI(INT(nColor / 65536)))
RETURN

STATIC PROCEDURE Check(cWhat, lOk)
   Say("check " + IIF(lOk, "ok ", "FAIL ") + cWhat)
RETURN

STATIC FUNCTION N(n)
RETURN LTRIM(STR(n, 12, 3))

STATIC FUNCTION NI(n)
RETURN LTRIM(STR(INT(n)))

STATIC PROCEDURE Say(cText)
   OUTSTD(cText + CHR(10))
RETURN
