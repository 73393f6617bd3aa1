// APPLICATION destroyed by an event while Run and a modal form's loop
// run: both loops end, the program goes on after Run as when its main
// form closes, and ends normally.
EXTERNAL OUTSTD AS StdOutParams

PROCEDURE Main()
   MEMVAR APPLICATION
   LOCAL f, m, t1, t2

   ERRORBLOCK({|e| BREAK(e)})
   APPLICATION:CreateForm(TForm(), @f)
   f:Caption := "Main"
   m := TForm():Create(APPLICATION)
   m:Caption := "Modal"
   t1 := TTimer():Create(f)
   t1:Interval := 50
   t1:OnTimer := {|| t1:Enabled := .F., Note("modal opens"), m:ShowModal(), Note("modal loop ended")}
   t2 := TTimer():Create(m)
   t2:Enabled := .F.
   t2:Interval := 50
   t2:OnTimer := {|| t2:Enabled := .F., Note("destroying the application"), APPLICATION:Destroy()}
   m:OnShow := {|| t2:Enabled := .T.}
   APPLICATION:Run()
   Note("run ended")
   Note("the form went with the application: " + Try({|| f:Caption}))
RETURN

STATIC FUNCTION Try(b)
   LOCAL e
   BEGIN SEQUENCE
      EVAL(b)
   RECOVER USING e
      RETURN "error " + LTRIM(STR(e:SubCode))
   END SEQUENCE
RETURN "no error"

STATIC PROCEDURE Note(c)
   OUTSTD(c + CHR(10))
RETURN
