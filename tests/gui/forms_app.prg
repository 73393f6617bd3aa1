// The application and screen objects that the GUI start-up module makes:
// the screen's lists and metrics, the application's properties, Run with
// no form, CreateForm (the first form is the main form, OnCreate gets the
// application, an xBase subclass of TFORM runs its own Create), the
// forms' order in the screen, and the main form and active control
// forgotten when their objects go.
EXTERNAL OUTSTD AS StdOutParams
EXTERNAL GuiWindowInfo AS GuiWindowInfo
EXTERNAL GuiClassesValue AS GuiClassesValue
EXTERNAL GuiClassesDelete AS GuiClassesDelete
EXTERNAL GuiSend AS GuiSend
EXTERNAL GuiCursorName AS GuiCursorName
EXTERNAL GuiHasMenu AS GuiHasMenu
EXTERNAL TestBytes AS TestBytes

STATIC s_form1 := 0
STATIC s_log := ""

PROCEDURE Main()
   MEMVAR APPLICATION, SCREEN
   LOCAL f1, f2, x, a, c, m

   ERRORBLOCK({|e| BREAK(e)})

   Say("screen and application: " + SCREEN:ClassName + " " + APPLICATION:ClassName)
   Say("the same objects again: " + Yes(TScreen() == SCREEN .AND. TApplication() == APPLICATION))
   Say("forms before any form: " + N(LEN(SCREEN:Forms)))
   a := SCREEN:Fonts
   x := SCREEN:TrueTypeFonts
   Say("fonts in order: " + Yes(Ascending(a)) + ", TrueType in order: " + Yes(Ascending(x)) + ;
       ", every TrueType family a font: " + Yes(AllIn(x, a)) + ", some: " + Yes(LEN(x) > 0))
   Say("work area inside the screen: " + Yes(SCREEN:ClientWidth <= SCREEN:Width .AND. ;
       SCREEN:ClientHeight <= SCREEN:Height .AND. SCREEN:ClientHeight > 0))
   Say("pixels per inch: " + Yes(SCREEN:PixelsPerInch > 0) + ", a font's 8 points: " + ;
       N(TFont():Create():Height) + " = " + N(-INT((8 * SCREEN:PixelsPerInch + 36) / 72)))
   Say("screen width := 1: " + Try({|| SCREEN:Width := 1}))

   Say("title " + APPLICATION:Title + ", exe " + Tail(APPLICATION:ExeName))
   APPLICATION:Title := "Prueba"
   Say("title set: " + APPLICATION:Title)
   Say("default font " + APPLICATION:DefaultFont:Name + " " + N(APPLICATION:DefaultFont:Size))
   APPLICATION:DefaultFont:Bold := .T.
   Say("a new font takes the default's attributes: " + Yes(TFont():Create():Bold))
   APPLICATION:DefaultFont:Bold := .F.
   Say("main form: " + VT(APPLICATION:MainForm))
   APPLICATION:Priority := 2
   x := APPLICATION:Priority
   APPLICATION:Priority := 7
   Say("priority 2 reads " + N(x) + ", 7 reads " + N(APPLICATION:Priority))
   APPLICATION:Priority := 2
   APPLICATION:Priority := 257
   x := APPLICATION:Priority
   APPLICATION:Priority := -1
   Say("priority 257 reads " + N(x) + ", -1 reads " + N(APPLICATION:Priority))
   x := TestBytes()
   c := SCREEN:Create() == SCREEN .AND. APPLICATION:Create() == APPLICATION
   c := {c, TestBytes() == x}
   Say("a second Create of the screen and the application answers them: " + Yes(c[1]) + ;
       ", takes no memory: " + Yes(c[2]))
   c := NIL
   APPLICATION:Language := 2
   Say("English: " + Describe({|| TPen():Width}))
   APPLICATION:Language := 257
   Say("language keeps the low byte: " + N(APPLICATION:Language))
   Say("Spanish: " + Describe({|| TPen():Width}))
   Say("event set to a number: " + Try({|| APPLICATION:OnHelp := 5}))
   Say("MainForm := : " + Try({|| APPLICATION:MainForm := NIL}))
   Say("NT flag is logical: " + VT(APPLICATION:IsWindowsNT) + ", 64-bit flag " + Yes(APPLICATION:IsWindows64))
   APPLICATION:HelpIndex()  // no help file: nothing happens
   Say("help file: [" + APPLICATION:HelpFile + "]")
   APPLICATION:OnHelp := {|o, l| s_log += "OnHelp(" + o:ClassName + ") ", l := .F.}
   APPLICATION:HelpIndex()
   Say("no form active, the application's decides: " + s_log)
   APPLICATION:OnHelp := NIL
   s_log := ""

   APPLICATION:Run()
   Say("run without a form returns")
   Documents()

   f1 := TForm1()
   Say("a form before Create: " + Try({|| f1:Width}))
   APPLICATION:CreateForm(f1, @c)
   Say(s_log + "-> variable is the form: " + Yes(c == f1))
   Say("main form is the first form: " + Yes(APPLICATION:MainForm == f1) + ", its window made: " + ;
       Yes(f1:Handle != 0) + ", hidden: " + Yes(!f1:Visible))
   Say("form defaults: " + N(f1:Width) + "x" + N(f1:Height) + " style " + N(f1:BorderStyle) + ;
       " state " + N(f1:WindowState) + " brush colour " + N(f1:Brush:Color) + " active control is the form: " + ;
       Yes(f1:ActiveControl == f1))
   Say("border icons: " + Yes(f1:BorderIcons:SystemMenu) + Yes(f1:BorderIcons:Minimize) + ;
       Yes(f1:BorderIcons:Maximize) + Yes(f1:BorderIcons:Help))
   a := GuiWindowInfo(APPLICATION:MainForm:Handle)
   Say("owned by the application window, class " + a[12] + ": " + Yes(a[10] != 0))
   Say("cursors: " + ShownCursor(f1, -21) + " " + ShownCursor(f1, -11) + " " + ShownCursor(f1, -3) + " " + ;
       ShownCursor(f1, -1) + " " + ShownCursor(f1, -14) + " " + ShownCursor(f1, 0))
   f2 := TForm()
   APPLICATION:CreateForm(f2, @x)
   Say("a second CreateForm keeps the main form: " + Yes(APPLICATION:MainForm == f1) + ;
       ", second window not made yet: " + Yes(f2:Handle == 0))
   Say("screen forms: " + N(LEN(SCREEN:Forms)) + ", in creation order: " + ;
       Yes(SCREEN:Forms[1] == f1 .AND. SCREEN:Forms[2] == f2))
   Say("CreateForm without a variable: " + Try({|| APPLICATION:CreateForm(TForm())}) + ;
       ", forms " + N(LEN(SCREEN:Forms)))
   x := TButton():Create(f2)
   x:Create(f2)
   APPLICATION:CreateForm(f2, @a)
   Say("a second Create of a button or a form: controls " + N(LEN(f2:Controls)) + ", forms " + ;
       N(LEN(SCREEN:Forms)) + ", font " + N(x:Font:Size))
   x:Destroy()
   Say("ActiveControl := : " + Try({|| f1:ActiveControl := f2}))
   Say("a menu that is not one: " + Try({|| f1:Menu := TFont():Create()}) + ", menu " + VT(f1:Menu))
   m := TMainMenu():Create()
   m:BeginMenu()
   m:MenuItem("&Uno", , {|o| s_log += "item ran "})
   m:EndMenu()
   f1:Menu := m
   s_log := ""
   GuiSend(f1:Handle, 273, 1, 0)  // WM_COMMAND from the menu, id 1
   Say("menu bar: " + Yes(f1:Menu == m .AND. GuiHasMenu(f1:Handle)) + ", its command: " + s_log)
   Say("the same menu on another form: " + Try({|| f2:Menu := m}) + ", menu " + VT(f2:Menu))
   m:Destroy()
   Say("the menu destroyed: form's menu " + VT(f1:Menu) + ", bar shown " + Yes(GuiHasMenu(f1:Handle)))

   f1:Destroy()
   Say("main form destroyed: " + VT(APPLICATION:MainForm) + ", screen forms " + N(LEN(SCREEN:Forms)) + ;
       ", message to it: " + Try({|| f1:Width}))
   f2:Destroy()
RETURN

// Document types: five keys, the program's path quoted in its commands;
// nothing at all for an extension with a backslash or a text too long.
STATIC PROCEDURE Documents()
   MEMVAR APPLICATION
   LOCAL cCommand := '"' + APPLICATION:ExeName + '" "%1"'
   APPLICATION:RegisterDocument("lvtest", "Documento de prueba")
   Say("document: " + GuiClassesValue(".lvtest") + " | " + GuiClassesValue("lvtest.Document") + ;
       " | icon is the program's: " + Yes(GuiClassesValue("lvtest.Document\DefaultIcon") == APPLICATION:ExeName + ",0"))
   Say("commands quote the path: " + Yes(GuiClassesValue(".lvtest\shell\open\command") == cCommand .AND. ;
       GuiClassesValue("lvtest.Document\shell\open\command") == cCommand))
   APPLICATION:RegisterDocument("lvtest2")
   Say("no description: [" + GuiClassesValue("lvtest2.Document") + "]")
   APPLICATION:RegisterDocument("lv\other", "Otro")
   Say("an extension with a backslash writes nothing: " + Yes(GuiClassesValue(".lv") == NIL .AND. ;
       GuiClassesValue(".lv\other") == NIL .AND. GuiClassesValue("lv\other.Document") == NIL))
   APPLICATION:RegisterDocument("lvlong", REPLICATE("x", 1024))
   Say("a description too long writes nothing: " + Yes(GuiClassesValue(".lvlong") == NIL))
   APPLICATION:RegisterDocument("lvfits", REPLICATE("y", 1023))
   Say("one that fits: " + N(LEN(GuiClassesValue("lvfits.Document"))))
   APPLICATION:RegisterDocument("")
   APPLICATION:RegisterDocument()
   Say("an empty or missing extension: nothing, no error")
   AEVAL({".lvtest", "lvtest.Document", ".lvtest2", "lvtest2.Document", ".lvfits", "lvfits.Document"}, ;
         {|c| GuiClassesDelete(c)})
RETURN

// A subclass of TFORM, as an application declares its forms.
FUNCTION TForm1()
   IF s_form1 == 0
      s_form1 := __CLASSDEF("TForm1", {|| NIL}, TForm())
      __CLASSMET(s_form1, 0, 0, "Create", {|| NIL}, "TFORM1:CREATE")
   ENDIF
RETURN __CLASSOBJ(s_form1)

METHOD TForm1:Create(oOwner)
   s_log += "TForm1:Create(" + oOwner:ClassName + ") "
   Super:Create(oOwner)
   ::Caption := "Uno"
   ::OnCreate := {|o| s_log += "OnCreate(" + o:ClassName + ") "}
RETURN Self

// The cursor the screen shows for a form with the cursor id n, as the
// form's window is asked for its cursor over its client area.
STATIC FUNCTION ShownCursor(o, n)
   o:Cursor:Name := n
   GuiSend(o:Handle, 32, o:Handle, 512 * 65536 + 1)  // WM_SETCURSOR, HTCLIENT, WM_MOUSEMOVE
RETURN N(n) + " " + GuiCursorName()

STATIC FUNCTION Ascending(a)
   LOCAL i
   FOR i := 2 TO LEN(a)
      IF UPPER(a[i - 1]) > UPPER(a[i])
         RETURN .F.
      ENDIF
   NEXT
RETURN .T.

STATIC FUNCTION AllIn(aSome, aAll)
   LOCAL i, j, lFound
   FOR i := 1 TO LEN(aSome)
      lFound := .F.
      FOR j := 1 TO LEN(aAll)
         IF aAll[j] == aSome[i]
            lFound := .T.
            EXIT
         ENDIF
      NEXT
      IF !lFound
         RETURN .F.
      ENDIF
   NEXT
RETURN .T.

STATIC FUNCTION Tail(cPath)
   LOCAL i := LEN(cPath)
   DO WHILE i > 0 .AND. SUBSTR(cPath, i, 1) != "\"
      i--
   ENDDO
RETURN SUBSTR(cPath, i + 1)

STATIC FUNCTION VT(x)
RETURN VALTYPE(x)

STATIC FUNCTION Describe(bBlock)
   LOCAL e
   BEGIN SEQUENCE
      Eval(bBlock)
      RETURN "no error"
   RECOVER USING e
   END SEQUENCE
RETURN e:Description

STATIC FUNCTION Try(bBlock)
   LOCAL e
   BEGIN SEQUENCE
      Eval(bBlock)
      RETURN "no error"
   RECOVER USING e
   END SEQUENCE
RETURN e:SubSystem + " " + N(e:SubCode) + " " + N(e:Severity)

STATIC FUNCTION N(n)
RETURN LTRIM(STR(n))

STATIC FUNCTION Yes(l)
RETURN IIF(l, "yes", "no")

STATIC PROCEDURE Say(cText)
   OUTSTD(cText + CHR(10))
RETURN
