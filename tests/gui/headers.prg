// Header controls and image lists on a shown form: captions and widths in
// "B" counts with the last section stretched or the control shrunk to its
// sections, alignments, the checks of the setters, image lists whose
// empty entries give their sections no image, the images as the screen
// shows them, and a divider dragged with the mouse, allowed and refused by
// FixedCols.
EXTERNAL OUTSTD AS StdOutParams
EXTERNAL GuiWaitFor AS GuiWaitFor
EXTERNAL GuiSend AS GuiSend
EXTERNAL GuiSnap AS GuiSnap
EXTERNAL GuiWindowInfo AS GuiWindowInfo
EXTERNAL HeaderSection AS HeaderSection
EXTERNAL HeaderDrag AS HeaderDrag
EXTERNAL HeaderLetterWidth AS HeaderLetterWidth
EXTERNAL GuiCursorTo AS GuiCursorTo
EXTERNAL GuiCursorName AS GuiCursorName

EXTERNAL HeaderStretchLast AS HeaderStretchLast
EXTERNAL ImageCount AS ImageCount
EXTERNAL HeaderPixels AS HeaderPixels

// 4608 HDM_GETITEMCOUNT. HeaderSection answers {nWidth, cText, nFormat,
// nImage}; format bits 0-1: 0 left, 1 right, 2 centre.

PROCEDURE Main()
   LOCAL e

   ERRORBLOCK({|e| BREAK(e)})
   BEGIN SEQUENCE
      Run()
   RECOVER USING e
      Say("error " + N(e:SubCode) + " " + e:Description + " " + e:Operation)
   END SEQUENCE
RETURN

STATIC PROCEDURE Run()
   MEMVAR APPLICATION
   LOCAL f, h, g, b, l, a, n

   APPLICATION:CreateForm(TForm(), @f)
   f:Caption := "Headers"
   f:SetBounds(20, 20, 460, 200)
   h := THeaderControl():Create(f)
   h:SetBounds(10, 10, 400, 10)
   g := THeaderControl():Create(f)
   g:SetBounds(10, 60, 400, 0)
   f:Show()
   GuiWaitFor({|| f:Visible})

   b := HeaderLetterWidth(h)
   Say("header " + N(h:Width) + " high as its font: " + Yes(h:Height > 10) + ", sections " + N(LEN(h:Items)) + ;
       " fixed " + Yes(h:FixedCols) + " image list " + h:ImageList:ClassName)
   h:Items := {"Nombre", "Apellido"}
   h:Sizes := {10, 12}
   a := Sections(h)
   Say("sizes {10, 12}: first is 10 B " + Yes(a[1][1] == 10 * b) + ", the second fills the rest " + ;
       Yes(a[2][1] == 400 - 10 * b) + ", Sizes in pixels " + Yes(h:Sizes[1] == 10 * b .AND. h:Sizes[2] == 12 * b))
   Say("texts " + a[1][2] + " " + a[2][2] + ", both centred " + Yes(a[1][3] % 4 == 2 .AND. a[2][3] % 4 == 2))
   h:Alignments := {0, 1}
   a := Sections(h)
   Say("alignments " + N(h:Alignments[1]) + " " + N(h:Alignments[2]) + ": formats " + N(INT(a[1][3]) % 4) + " " + N(INT(a[2][3]) % 4))
   h:Alignments := {1, "x"}
   Say("a text among the alignments changes nothing: " + N(h:Alignments[1]) + " " + N(h:Alignments[2]))
   h:Sizes := {3, .T.}
   Say("a logical among the sizes changes nothing: " + Yes(h:Sizes[1] == 10 * b))
   Say("Items with a number: " + Try({|| h:Items := {"a", 1}}) + ", captions kept " + N(LEN(h:Items)) + " " + h:Items[1])
   h:Items := {"Uno", "Dos", "Tres"}
   a := Sections(h)
   Say("three captions, sizes kept for two, the last stretched: " + Yes(a[1][1] == 10 * b .AND. a[2][1] == 12 * b .AND. ;
       a[3][1] == 400 - 22 * b) + " alignments " + N(LEN(h:Alignments)))
   h:Sizes := {}
   Say("empty sizes: every caption its text's width " + Yes(h:Sizes[1] == 3 * b .AND. h:Sizes[2] == 3 * b))
   h:Items := {""}
   Say("one empty caption removes them all: " + N(LEN(h:Items)) + " in the window " + N(GuiSend(h:Handle, 4608, 0, 0)))

   h:Items := {"A", "B", "C"}
   h:Sizes := {8, 8, 8}
   h:ImageList:Images := {"glyph16.bmp", "", "icons.ico"}
   a := Sections(h)
   Say("images: sections " + N(a[1][4]) + " " + N(a[2][4]) + " " + N(a[3][4]) + " from " + ;
       N(ImageCount(h:ImageList:Handle)) + " images; entries " + h:ImageList:Images[1] + "," + h:ImageList:Images[2])
   Say("shown " + Yes(GuiWaitFor({|| GuiWindowInfo(h:Handle)[3]})))
   // On the screen: the bitmap's 100 green (65280) pixels with its olive
   // (32896) keyed out, nothing green or red (255) in the section without
   // image, and the red of the icon (its 32 x 32 picture made 16 x 16).
   GuiWaitFor({|| HeaderPixels(h, 0, 65280) == 100 .AND. HeaderPixels(h, 2, 255) > 0})
   Say("images on the screen: green " + N(HeaderPixels(h, 0, 65280)) + " olive " + N(HeaderPixels(h, 0, 32896)) + ;
       ", none " + N(HeaderPixels(h, 1, 65280) + HeaderPixels(h, 1, 255)) + ", red " + N(HeaderPixels(h, 2, 255)))
   GuiSnap(f:Handle, "headers")
   h:ImageList:Images := {0, "missing.bmp", "glyph16.bmp"}
   a := Sections(h)
   Say("number 0 is empty, a missing file loads nothing: " + N(a[1][4]) + " " + N(a[2][4]) + " " + N(a[3][4]) + ;
       " from " + N(ImageCount(h:ImageList:Handle)) + " images, entry 1 " + N(h:ImageList:Images[1]))
   Say("a logical image: " + Try({|| h:ImageList:Images := {"a", .F.}}) + " entries kept " + N(LEN(h:ImageList:Images)))
   Say("Handle is a number " + Yes(h:ImageList:Handle > 0) + ", " + Try({|| h:ImageList:Handle := 1}))

   g:Items := {"Uno", "Dos"}
   g:Sizes := {5, 6}
   Say("stretched: " + N(g:Width))
   HeaderStretchLast(g, .F.)
   g:Sizes := {5, 6}
   Say("not stretched: the control as wide as its sections " + Yes(g:Width == 11 * b))
   g:Destroy()

   h:ImageList:Images := {}
   h:Sizes := {8, 8, 8}
   n := h:Sizes[1]
   Say("drag the first divider 20 pixels right: " + Yes(HeaderDrag(h, n, 20)) + " width " + N(Sections(h)[1][1] - n))
   n := h:Sizes[1]
   GuiCursorTo(0, 0)
   h:FixedCols := .T.
   Say("FixedCols: drag refused " + Yes(HeaderDrag(h, n, 20) .AND. Sections(h)[1][1] == n))
   f:Destroy()
RETURN

STATIC FUNCTION Sections(h)
   LOCAL a := {}, i
   FOR i := 1 TO GuiSend(h:Handle, 4608, 0, 0)
      AADD(a, HeaderSection(h, i - 1))
   NEXT
RETURN a

STATIC FUNCTION Try(b)
   LOCAL e
   BEGIN SEQUENCE
      EVAL(b)
   RECOVER USING e
      RETURN "error " + N(e:SubCode) + " " + e:Description
   END SEQUENCE
RETURN "no error"

STATIC PROCEDURE Say(c)
   OUTSTD(c + CHR(10))
RETURN

STATIC FUNCTION N(n)
RETURN LTRIM(STR(n))

STATIC FUNCTION Yes(l)
RETURN IIF(l, "yes", "no")
