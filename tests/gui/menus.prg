// Menus built level by level: command ids, string and owner-drawn
// entries (owner-drawn only where the system is older than version 6),
// shortcuts and their texts, mnemonics, item state, actions run by
// command and by shortcut, disabled items, menu characters, and menus
// whose native object is gone.
EXTERNAL OUTSTD AS StdOutParams
EXTERNAL TestMenuCommand AS TestMenuCommand
EXTERNAL TestMenuShortcut AS TestMenuShortcut
EXTERNAL TestMenuShortcutText AS TestMenuShortcutText
EXTERNAL TestMenuChar AS TestMenuChar
EXTERNAL TestMenuEntry AS TestMenuEntry
EXTERNAL TestMenuMeasure AS TestMenuMeasure
EXTERNAL TestMenuDraw AS TestMenuDraw
EXTERNAL TestMenuSystemDraws AS TestMenuSystemDraws
EXTERNAL TestMenuTrack AS TestMenuTrack
EXTERNAL TestMenuItemBitmap AS TestMenuItemBitmap

STATIC s_log := ""

PROCEDURE Main()
   LOCAL m, p, hFile, hOpen, hExit, hHelp, hSave, hGone, hSub, hDeep, hA, hSep, i, x

   ERRORBLOCK({|e| BREAK(e)})
   Say("system draws every entry: " + Yes(TestMenuSystemDraws()))

   m := TMainMenu():Create()
   m:BeginMenu()
   hFile := m:MenuItem("&File", "File commands")
   m:BeginMenu()
   hOpen := m:MenuItem("&Open", "Open|Opens a file", {|o| Note("open " + o:ClassName)})
   m:Separator()
   hSave := m:MenuItem("Save", , {|o| Note("save")}, , , , .F., .T., .F., "s")
   hGone := m:MenuItem("Disabled", , {|o| Note("disabled ran")}, .F.)
   hExit := m:MenuItem("E&xit", , {|o| Note("exit")}, , .T., , , , , 46, "colors.bmp")
   hSub := m:MenuItem("&More")
   m:BeginMenu()
   hDeep := m:MenuItem("&Deep", , {|o| Note("deep")}, , , , , .T., .T., "d")
   m:EndMenu()
   m:EndMenu()
   hHelp := m:MenuItem("&Help", , {|o| Note("help")})
   m:EndMenu()

   Say("File " + TestMenuEntry(m, hFile))
   Say("Open " + TestMenuEntry(m, hOpen))
   Say("Save " + TestMenuEntry(m, hSave))
   Say("Disabled " + TestMenuEntry(m, hGone))
   Say("Exit " + TestMenuEntry(m, hExit))
   Say("More " + TestMenuEntry(m, hSub))
   Say("Deep " + TestMenuEntry(m, hDeep))
   Say("Help " + TestMenuEntry(m, hHelp))
   // Where the system draws the entries, the bitmap's olive turns into the menu colour.
   Say("Exit's bitmap: " + TestMenuItemBitmap(m, hExit) + ", Open's: " + TestMenuItemBitmap(m, hOpen))
   Say("captions " + m:GetCaption(hFile) + " " + m:GetCaption(hExit) + " " + m:GetCaption(hHelp))
   Say("shortcuts [" + TestMenuShortcutText(m, hFile, 2) + "] [" + TestMenuShortcutText(m, hSave, 2) + "] [" + ;
       TestMenuShortcutText(m, hExit, 2) + "] [" + TestMenuShortcutText(m, hOpen, 2) + "] [" + ;
       TestMenuShortcutText(m, hSave, 3) + "] [" + TestMenuShortcutText(m, hOpen, 3) + "]")

   // Commands: ids 1 (Open), 2 (Save), 3 (Disabled), 4 (Exit), 5 (Deep), 6 (Help).
   FOR i := 0 TO 7
      s_log := ""
         x := TestMenuCommand(m, i)
      Say("command " + N(i) + ": " + N(x) + " " + s_log)
   NEXT
   s_log := ""
   Say("Ctrl+S " + N(TestMenuShortcut(m, ASC("S"), .F., .T., .F.)) + " " + s_log)
   s_log := ""
   Say("Alt+F " + N(TestMenuShortcut(m, ASC("F"), .F., .F., .T.)) + " (a submenu entry runs nothing) " + s_log)
   s_log := ""
   Say("Alt+H " + N(TestMenuShortcut(m, ASC("H"), .F., .F., .T.)) + " " + s_log)
   s_log := ""
   Say("Del " + N(TestMenuShortcut(m, 46, .F., .F., .F.)) + " " + s_log)
   Say("S alone " + N(TestMenuShortcut(m, ASC("S"), .F., .F., .F.)))
   Say("no key " + N(TestMenuShortcut(m, 0, .F., .F., .F.)))

   // Menu characters in File's submenu: positions count the separator.
   Say("char x " + N(TestMenuChar(m, hFile, "x")) + ", o " + N(TestMenuChar(m, hFile, "O")) + ;
       ", m " + N(TestMenuChar(m, hFile, "m")) + ", z " + N(TestMenuChar(m, hFile, "z")) + ;
       ", in the bar " + N(TestMenuChar(m, hOpen, "o")))

   // State.
   m:SetChecked(hOpen, .T.)
   m:SetEnabled(hExit, .F.)
   m:SetCaption(hOpen, "Reopen")
   Say("Open " + TestMenuEntry(m, hOpen) + " " + m:GetCaption(hOpen) + " " + Yes(m:GetChecked(hOpen)))
   Say("Exit " + TestMenuEntry(m, hExit) + " " + Yes(m:GetEnabled(hExit)))
   m:SetEnabled(hExit, .T.)
   m:SetChecked(hExit, .F.)
   Say("Exit " + TestMenuEntry(m, hExit))
   m:SetEnabled(hFile, .F.)
   Say("File " + TestMenuEntry(m, hFile))
   Say("bad handles " + Nil(m:GetCaption(0)) + " " + Nil(m:GetCaption(999)) + " " + Nil(m:SetChecked(-1, .T.)) + ;
       " " + Nil(m:GetEnabled("x")))
   Say("handle " + Yes(m:Handle != 0) + ", handle := " + Try({|| m:Handle := 1}))

   // Owner-drawn entries measure and draw themselves.
   Say("Open measures " + TestMenuMeasure(m, hOpen) + ", draws " + TestMenuDraw(m, hOpen, .F., .F.))
   Say("Open selected draws " + TestMenuDraw(m, hOpen, .T., .F.))
   Say("Disabled draws " + TestMenuDraw(m, hGone, .F., .T.))
   Say("Save draws " + TestMenuDraw(m, hSave, .F., .F.))

   // Mnemonics: a doubled ampersand is a literal one.
   p := TPopupMenu():Create()
   p:BeginMenu()
   hA := p:MenuItem("A&&B&c", , {|o| Note("popup " + o:ClassName)})
   hSep := p:MenuItem()
   hDeep := p:MenuItem("&Deeper")
   p:BeginMenu()
   x := p:MenuItem("Inner", , {|o| Note("inner")}, , , , .T., , , 112)
   p:EndMenu()
   p:EndMenu()
   p:EndMenu()
   Say("popup A " + TestMenuEntry(p, hA) + " [" + TestMenuShortcutText(p, hA, 2) + "]")
   Say("popup separator " + TestMenuEntry(p, hSep))
   Say("popup inner " + TestMenuEntry(p, x) + " [" + TestMenuShortcutText(p, x, 2) + "]")
   Say("popup char c " + N(TestMenuChar(p, 1, "c")) + ", d " + N(TestMenuChar(p, 1, "D")))
   s_log := ""
   Say("popup 32768 " + N(TestMenuCommand(p, 32768)) + " " + s_log)
   s_log := ""
   Say("popup Shift+F1 " + N(TestMenuShortcut(p, 112, .T., .F., .F.)) + " " + s_log)
   Say("popup 1 " + N(TestMenuCommand(p, 1)))

   // A caption longer than the shortcut text's buffer is cut at 255 characters.
   x := p:MenuItem(REPLICATE("x", 300), , , , , , , .T., , "K")
   Say("long caption " + N(LEN(p:GetCaption(x))) + ", as text " + N(LEN(TestMenuShortcutText(p, x, 3))) + ;
       ", shortcut " + TestMenuShortcutText(p, x, 2))

   // Shown by the system: chosen with the keys, and with its mnemonic.
   p:SetChecked(hA, .T.)
   s_log := ""
   Say("popup shown, down and Enter: " + TestMenuTrack(p, ">!") + "; " + s_log)
   s_log := ""
   Say("popup shown, c: " + TestMenuTrack(p, "c") + "; " + s_log)
   s_log := ""
   Say("popup shown, Escape: " + TestMenuTrack(p, "<") + "; [" + s_log + "]")

   // A menu destroyed from its own action is not touched afterwards.
   x := TPopupMenu():Create()
   x:BeginMenu()
   x:MenuItem("Go", , {|o| o:Destroy(), Note("destroyed")})
   x:EndMenu()
   s_log := ""
   Say("destroyed in its action " + N(TestMenuCommand(x, 32768)) + " " + s_log)
   Say("then " + Try({|| x:BeginMenu()}) + " " + Try({|| x:Destroy()}))
   m:Destroy()
   Say("destroyed menu " + Try({|| m:GetCaption(hFile)}))
RETURN

STATIC PROCEDURE Note(c)
   s_log += c + ";"
RETURN

STATIC FUNCTION Nil(x)
RETURN IIF(x == NIL, "NIL", "not NIL")

STATIC FUNCTION Try(bBlock)
   LOCAL e
   BEGIN SEQUENCE
      Eval(bBlock)
      RETURN "no error"
   RECOVER USING e
   END SEQUENCE
RETURN e:SubSystem + " " + N(e:SubCode)

STATIC FUNCTION N(n)
RETURN LTRIM(STR(n))

STATIC FUNCTION Yes(l)
RETURN IIF(l, "yes", "no")

STATIC PROCEDURE Say(cText)
   OUTSTD(cText + CHR(10))
RETURN
