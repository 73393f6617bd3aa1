// Print jobs on the printers that run-print-job installed: the DEVMODE
// that the page settings give, then three pages
// (the second landscape), each showing its number, printed whole, in
// ranges, in copies collated and not, as an empty document, and on the
// second printer; then through the print dialog, really opened and
// answered from a timer while Print waits: confirmed, with a range,
// copies and collation, with the other printer, and cancelled. Each job's
// PostScript is moved to job-N.ps, whose pages the script reads back.
EXTERNAL OUTSTD AS StdOutParams
EXTERNAL TestPrintRange AS TestPrintRange
EXTERNAL TestMoveFile AS TestMoveFile
EXTERNAL TestDevMode AS TestDevMode
EXTERNAL TestReloadPrinters AS TestReloadPrinters
EXTERNAL TestAnswerPrintDialog AS TestAnswerPrintDialog
EXTERNAL TestPrintDialogSeen AS TestPrintDialogSeen

STATIC s_nJob := 0

PROCEDURE Main()
   LOCAL p := TPrinter():Create(), i

   Say("printers " + Join(p:Printers) + "; default " + p:Default + "; active " + p:Active)
   // Windows NT lists local and connected printers (level 4), the others
   // the local ones (level 5): here both find the two installed printers.
   Say("listed as on NT: " + TestReloadPrinters(.T.) + "; otherwise: " + TestReloadPrinters(.F.))
   Say("no printer open yet: " + TestDevMode())
   // Print opens the printer before its dialog shows; Cancel prints nothing.
   Say("ShowDialog at first: " + IIF(p:ShowDialog, "yes", "no"))
   Dialog(p, "button=2")
   Say("cancelled: " + Printed())
   Say("A4: " + TestDevMode())
   p:PageSize := 12
   p:Orientation := 1
   Say("Ledger, landscape: " + TestDevMode())
   p:PageWidth := 100
   p:PageHeight := 150
   Say("custom: " + TestDevMode())
   p:PageSize := 4
   p:Orientation := 0
   p:Title := "Informe"
   p:ShowDialog := .F.
   p:Font:Size := 40
   p:BeginDoc()
   FOR i := 1 TO 3
      p:Orientation := IIF(i == 2, 1, 0)
      p:NewPage()
      p:DrawText(STR(i, 1), {20, 20, 100, 60}, 0)
      p:DrawBox({10, 10, 190, 15})
   NEXT
   p:EndDoc()
   p:Orientation := 0

   p:Print()
   Job("all pages")
   TestPrintRange(.F., 2, 3, 1, .F.)
   Job("pages 2 to 3")
   TestPrintRange(.T., 0, 0, 2, .F.)
   Job("two copies, not collated")
   TestPrintRange(.T., 0, 0, 2, .T.)
   Job("two copies, collated")
   TestPrintRange(.F., 1, 2, 2, .T.)
   Job("pages 1 to 2, two copies, collated")
   TestPrintRange(.F., 4, 9, 1, .F.)
   Job("pages 4 to 9 of 3")

   p:Active := "Lumivar Dos"
   Say("active " + p:Active)
   p:Print()
   Job("on the second printer", "C:\two.ps")
   p:Active := "Lumivar PS"

   p:ShowDialog := .T.
   Dialog(p, "")
   Job("the dialog confirmed as it opened")
   Dialog(p, "pages=2-3;copies=2;collate=1")
   Job("the dialog: pages 2 to 3, two copies, collated")
   Dialog(p, "pages=1-2;copies=2;collate=0")
   Job("the dialog: pages 1 to 2, two copies, not collated")
   Dialog(p, "printer=Lumivar Dos")
   Job("the dialog: the second printer", "C:\two.ps")
   Say("active afterwards " + p:Active)
   Dialog(p, "copies=3;button=2")
   Say("cancelled: " + Printed())
   p:ShowDialog := .F.
   PrintDialog()

   p:BeginDoc()
   p:Print()
   Say("print while recording: nothing")
   p:EndDoc()
   p:Print()
   Job("an empty document")
RETURN

STATIC PROCEDURE Job(cWhat, cPort)
   s_nJob++
   IF !TestMoveFile(IIF(cPort == NIL, "C:\out.ps", cPort), "job-" + LTRIM(STR(s_nJob)) + ".ps")
      cWhat += ": no output"
   ENDIF
   Say("job " + LTRIM(STR(s_nJob)) + ": " + cWhat)
RETURN

// Print with its dialog answered as cAnswer says (TestAnswerPrintDialog).
STATIC PROCEDURE Dialog(p, cAnswer)
   TestAnswerPrintDialog(cAnswer)
   p:Print()
   Say("the dialog showed: " + TestPrintDialogSeen())
RETURN

// A print dialog of the program's own, which starts with its range
// selected and reads back what was chosen.
STATIC PROCEDURE PrintDialog()
   LOCAL d := TPrintDialog():Create(), l
   d:AllPages := .F.
   d:FromPage := 2
   d:ToPage := 5
   d:Copies := 1
   TestAnswerPrintDialog("copies=3;collate=1")
   l := d:Execute()
   Say("TPrintDialog: " + IIF(l, "OK", "cancelled") + ", showed " + TestPrintDialogSeen())
   Say("and reads back " + d:Name + ", all pages " + IIF(d:AllPages, "yes", "no") + ", pages " + ;
       LTRIM(STR(d:FromPage)) + " to " + LTRIM(STR(d:ToPage)) + ", " + LTRIM(STR(d:Copies)) + " copies, " + ;
       "collated " + IIF(d:Collate, "yes", "no") + ", orientation " + LTRIM(STR(d:Orientation)))
   d:Destroy()
RETURN

STATIC FUNCTION Printed()
RETURN IIF(TestMoveFile("C:\out.ps", "cancelled.ps"), "printed", "nothing printed")

STATIC FUNCTION Join(a)
   LOCAL c := "", i
   FOR i := 1 TO LEN(a)
      c += IIF(i > 1, ", ", "") + a[i]
   NEXT
RETURN c

STATIC PROCEDURE Say(cText)
   OUTSTD(cText + CHR(10))
RETURN
