// Forms made, shown, closed and destroyed 300 times, with controls, a
// menu, events and an MDI child, leave the allocator's bytes, the
// temporary items, the shared GDI records and the windows of the program
// where they were.
EXTERNAL OUTSTD AS StdOutParams
EXTERNAL GuiWaitFor AS GuiWaitFor
EXTERNAL GuiThreadWindows AS GuiThreadWindows
EXTERNAL TestBytes AS TestBytes
EXTERNAL TestTemps AS TestTemps
EXTERNAL TestGdiRecords AS TestGdiRecords

PROCEDURE Main()
   MEMVAR APPLICATION
   LOCAL frame, i, nBytes, nTemps, nGdi, nWindows

   ERRORBLOCK({|e| BREAK(e)})
   APPLICATION:CreateForm(TForm(), @frame)
   frame:FormStyle := 2
   frame:Show()
   GuiWaitFor({|| frame:Visible})
   OneRound(frame)  // the first round makes the classes and window classes
   nBytes := TestBytes()
   nTemps := TestTemps()
   nGdi := TestGdiRecords()
   nWindows := GuiThreadWindows()
   FOR i := 1 TO 300
      OneRound(frame)
   NEXT
   i := TestBytes()  // before any text is made to report it
   OUTSTD("bytes kept: " + Yes(i == nBytes) + ", temporary items: " + Yes(TestTemps() == nTemps) + ;
          ", GDI records: " + Yes(TestGdiRecords() == nGdi) + ", windows: " + Yes(GuiThreadWindows() == nWindows) + CHR(10))
RETURN

STATIC PROCEDURE OneRound(frame)
   MEMVAR APPLICATION
   LOCAL f, b, m, c
   f := TForm():Create(APPLICATION)
   f:Caption := "Round"
   f:OnShow := {|o| o:Cargo := "shown"}
   f:OnClose := {|o, nAction| nAction := 2}
   f:Font:Bold := .T.
   b := TButton():Create(f)
   b:Caption := "&Go"
   m := TMainMenu():Create(f)
   m:BeginMenu()
   m:MenuItem("&Uno", , {|| NIL})
   m:EndMenu()
   f:Menu := m
   f:Show()
   GuiWaitFor({|| f:Visible})
   f:Close()
   c := TForm():Create(APPLICATION)
   c:FormStyle := 1
   c:Show()
   GuiWaitFor({|| c:Visible})
   c:Destroy()
   f:Destroy()
RETURN

STATIC FUNCTION Yes(l)
RETURN IIF(l, "yes", "no")
