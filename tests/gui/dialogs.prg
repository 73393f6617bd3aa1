// The common dialogs, each really opened and answered from a timer that
// finds its window while Execute runs: the caption, icon and centring,
// OK and Cancel, the font and colour read back, a save dialog's filter
// extension, an open dialog started in a folder, the folder dialog's
// backslash, find and replace requests reaching their events, and the
// disk-formatting dialog that this system does not offer.
EXTERNAL OUTSTD AS StdOutParams
EXTERNAL GuiWaitFor AS GuiWaitFor
EXTERNAL DialogWindow AS DialogWindow
EXTERNAL DialogSetText AS DialogSetText
EXTERNAL DialogPress AS DialogPress
EXTERNAL DialogCentred AS DialogCentred
EXTERNAL DialogTitle AS DialogTitle
EXTERNAL DialogHasIcon AS DialogHasIcon
EXTERNAL DialogRecordSizes AS DialogRecordSizes
EXTERNAL CURDIR AS DialogFolder

// Dialog control ids: 1 OK (find: Find Next), 2 Cancel, 1024 Replace,
// 1148 the file name, 1152 the find text, 1153 the replace text.

STATIC s_action := NIL
STATIC s_seen := ""
STATIC s_ticks := 0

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
   LOCAL f, t, d, l, a

   APPLICATION:CreateForm(TForm(), @f)
   f:Caption := "Dialogs"
   t := TTimer():Create(f)
   t:Interval := 50
   t:OnTimer := {|| s_ticks++, IIF(s_action == NIL, NIL, EVAL(s_action))}
   f:Show()
   GuiWaitFor({|| f:Visible})
   Say("the timer ticks: " + Yes(GuiWaitFor({|| s_ticks > 0})))

   a := DialogRecordSizes()
   // The records' sizes come from the platform's types: on a 64-bit build
   // they are larger than on a 32-bit one, and every dialog below opens.
   Say("records at least their 32-bit sizes (88, 40, 66): " + Yes(a[1] >= 88 .AND. a[2] >= 40 .AND. a[3] >= 66))

   d := TColorDialog():Create()
   Say("colour dialog: caption [" + d:Caption + "] icon " + d:Icon:ClassName + " color " + N(d:Color))
   d:Caption := "Pick a colour"
   d:Icon:LoadFromFile("icons.ico")
   d:Color := 255
   Answer("Pick a colour", 1)
   l := d:Execute()
   Say("OK: " + Yes(l) + " color " + N(d:Color) + " / " + Seen())
   d:Color := 65280
   Answer("Pick a colour", 2)
   l := d:Execute()
   Say("Cancel: " + Yes(l) + " color kept " + N(d:Color) + " / " + Seen())
   d:Destroy()

   d := TFontDialog():Create()
   d:Caption := "Pick a font"
   d:Font:Name := "Tahoma"
   d:Font:Size := 12
   d:Font:Bold := .T.
   d:Font:Color := 255
   Answer("Pick a font", 1)
   l := d:Execute()
   Say("font OK: " + Yes(l) + " a face and size from the dialog " + Yes(LEN(d:Font:Name) > 0 .AND. d:Font:Size > 0) + ;
       " color " + N(d:Font:Color) + " / " + Seen())
   Answer("Pick a font", 2)
   d:Font:Italic := .T.
   l := d:Execute()
   Say("font Cancel: " + Yes(l) + " italic kept " + Yes(d:Font:Italic) + " / " + Seen())
   d:Destroy()

   d := TSaveDialog():Create()
   d:Caption := "Save notes"
   Say("save dialog: file [" + d:FileName + "] filters " + N(LEN(d:Filter)) + " index " + N(d:FilterIndex))
   Say("a filter of numbers: " + Try({|| d:Filter := {{"Text", 1}}}) + ", kept " + N(LEN(d:Filter)))
   d:Filter := {{"Text files", "*.txt"}}
   AnswerFile("Save notes", "notes", 1)
   l := d:Execute()
   Say("save OK: " + Yes(l) + " name ends in notes.txt " + Yes(EndsWith(d:FileName, "\notes.txt")) + ;
       " index " + N(d:FilterIndex) + " / " + Seen())
   d:Filter := {{"All files", "*.*"}}
   AnswerFile("Save notes", "notes", 1)
   l := d:Execute()
   Say("with *.* nothing is added: " + Yes(l .AND. EndsWith(d:FileName, "\notes")) + " / " + Seen())
   d:FileName := REPLICATE("x", 300)
   Say("FileName keeps 259 characters: " + N(LEN(d:FileName)))
   d:FileName := 5
   Say("and ignores a number: " + N(LEN(d:FileName)))
   d:Destroy()

   d := TOpenDialog():Create()
   d:Caption := "Open a table"
   d:Filter := {{"Tables", "*.dbf"}, {"Icons", "*.ico"}}
   d:FileName := CURDIR() + "\"
   AnswerFile("Open a table", "icons.ico", 1)
   l := d:Execute()
   Say("open in a folder: " + Yes(l) + " " + Yes(UPPER(d:FileName) == UPPER(CURDIR() + "\icons.ico")) + " / " + Seen())
   d:FileName := "start"
   Answer("Open a table", 2)
   l := d:Execute()
   Say("open Cancel: " + Yes(l) + " name kept " + d:FileName + " / " + Seen())
   d:Filter[2][2] := 5
   Answer("Open a table", 2)
   l := d:Execute()
   Say("a pair changed in place to a number is passed over: " + Yes(l) + " / " + Seen())
   d:Destroy()

   d := TFolderDialog():Create()
   d:Caption := "Pick a folder"
   d:Message := "Where the tables go"
   d:Folder := CURDIR() + "\"
   Answer("Pick a folder", 1)
   l := d:Execute()
   Say("folder OK: " + Yes(l) + " the same folder with its backslash " + Yes(UPPER(d:Folder) == UPPER(CURDIR() + "\")) + ;
       " / " + Seen())
   d:Folder := "C:\"
   Answer("Pick a folder", 1)
   l := d:Execute()
   Say("the root keeps its backslash: " + Yes(l) + " " + d:Folder + " / " + Seen())
   d:Folder := "C:\"
   Answer("Pick a folder", 2)
   l := d:Execute()
   Say("folder Cancel: " + Yes(l) + " " + d:Folder + " / " + Seen())
   d:Destroy()

   d := TFindDialog():Create()
   d:Caption := "Find"
   d:OnFind := {|o, cText, lDown, lCase, lWord| s_seen += "find [" + cText + "] down " + Yes(lDown) + " "}
   AnswerFind("Find", "Smith", NIL, 1)
   l := d:Execute()
   Say("find: " + Yes(l) + " / " + Seen() + " closed " + Yes(DialogWindow("Find") == 0))
   Say("OnFind := 1: " + Try({|| d:OnFind := 1}))
   d:Destroy()

   d := TReplaceDialog():Create()
   d:Caption := "Replace"
   d:OnReplace := {|o, cText, cWith| s_seen += "replace [" + cText + "] with [" + cWith + "] "}
   AnswerFind("Replace", "Smith", "Jones", 1024)
   l := d:Execute()
   Say("replace: " + Yes(l) + " / " + Seen())
   d:Destroy()

   d := TFormatDiskDialog():Create()
   Say("format: drive " + d:Drive + " fast " + Yes(d:FastFormat))
   d:Drive := "c"
   Say("a lower-case letter selects " + d:Drive)
   d:Drive := "Q"
   d:FastFormat := .T.
   Say("Q selects " + d:Drive + " fast " + Yes(d:FastFormat))
   d:Drive := "Z"
   l := d:Execute()
   Say("this system formats no disk: Execute answers " + Yes(l))
   d:Destroy()

   f:Destroy()
RETURN

// When the dialog of that title shows: notes its caption, centring and
// icon, then presses the button.
STATIC PROCEDURE Answer(cTitle, nButton)
   s_action := {|| Act(cTitle, {|w| DialogPress(w, nButton)})}
RETURN

STATIC PROCEDURE AnswerFile(cTitle, cName, nButton)
   s_action := {|| Act(cTitle, {|w| DialogSetText(w, 1148, cName), DialogPress(w, nButton)})}
RETURN

STATIC PROCEDURE AnswerFind(cTitle, cText, cWith, nButton)
   s_action := {|| Act(cTitle, {|w| DialogSetText(w, 1152, cText), ;
                    IIF(cWith == NIL, NIL, DialogSetText(w, 1153, cWith)), DialogPress(w, nButton)})}
RETURN

STATIC PROCEDURE Act(cTitle, bDo)
   LOCAL w := DialogWindow(cTitle)
   IF w == 0
      RETURN
   ENDIF
   s_action := NIL
   s_seen += "shown [" + DialogTitle(w) + "] centred " + Yes(DialogCentred(w)) + " icon " + Yes(DialogHasIcon(w)) + " "
   EVAL(bDo, w)
RETURN

STATIC FUNCTION EndsWith(c, cEnd)
RETURN LEN(c) >= LEN(cEnd) .AND. SUBSTR(c, LEN(c) - LEN(cEnd) + 1) == cEnd

STATIC FUNCTION Seen()
   LOCAL c := s_seen
   s_seen := ""
RETURN c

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
