// Driven from outside the process (run-file_dialog): open and save
// dialogs whose Filter pairs the program changed in place, answered by a
// person who picks a file type with the mouse and the keys, types a name
// and clicks OK. FilterIndex is the chosen pair's place in Filter, and the
// extension added is that pair's, whatever the damaged pairs around it.
EXTERNAL OUTSTD AS StdOutParams
EXTERNAL XDialogReady AS XDialogReady

STATIC s_title := NIL

PROCEDURE Main()
   MEMVAR APPLICATION
   LOCAL f, t, d, e

   ERRORBLOCK({|e| BREAK(e)})
   BEGIN SEQUENCE
      APPLICATION:CreateForm(TForm(), @f)
      f:Caption := "Lumivar file dialogs"
      t := TTimer():Create(f)
      t:Interval := 50
      t:OnTimer := {|| IIF(s_title != NIL .AND. XDialogReady(s_title), s_title := NIL, NIL)}
      f:Show()

      // Shown: Text, Tables, Icons; the person picks the second.
      d := TSaveDialog():Create()
      d:Filter := {{"Text", "*.txt"}, {"Broken", "*.bad"}, {"Tables", "*.dbf"}, {"Junk", "*.j"}, {"Icons", "*.ico"}}
      d:Filter[2][2] := 5
      d:Filter[4] := "junk"
      Run(d, "Lumivar save 1", "a pattern made a number and a pair made a text, the second type shown")
      // The same dialog, the third type shown.
      Run(d, "Lumivar save 2", "the third type shown")
      d:Destroy()

      // Shown: Tables, Odd; the person keeps the first.
      d := TOpenDialog():Create()
      d:Filter := {{"Text", "*.txt"}, {"Tables", "*.dbf"}, {"Odd" + CHR(0) + "part", "*.ico"}}
      d:Filter[1][1] := 7
      Run(d, "Lumivar open 1", "a description made a number, the first type shown")
      Say("the pairs are as the program left them: " + N(d:Filter[1][1]) + " " + N(LEN(d:Filter[3][1])))
      d:Destroy()
      f:Destroy()
   RECOVER USING e
      Say("error " + N(e:SubCode) + " " + e:Description)
   END SEQUENCE
RETURN

STATIC PROCEDURE Run(d, cTitle, cWhat)
   LOCAL l, c
   d:Caption := cTitle
   d:FileName := ""
   s_title := cTitle
   l := d:Execute()
   c := d:FileName
   Say(cWhat + ": OK " + IIF(l, "yes", "no") + ", FilterIndex " + N(d:FilterIndex) + ", " + ;
       Name(c))
RETURN

// The name without its folder.
STATIC FUNCTION Name(c)
   DO WHILE AT("\", c) > 0
      c := SUBSTR(c, AT("\", c) + 1)
   ENDDO
RETURN c

STATIC PROCEDURE Say(c)
   OUTSTD(c + CHR(10))
RETURN

STATIC FUNCTION N(n)
RETURN LTRIM(STR(n))
