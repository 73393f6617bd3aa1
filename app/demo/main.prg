// The demonstration's start: names the application "Prueba", gives it the
// Lumivar icon, creates the form FORM1 (TFORM1) and runs the message loop
// until that form is closed.
PROCEDURE Main()
   MEMVAR APPLICATION, FORM1
   WITH OBJECT APPLICATION
      :Title := "Prueba"
      :Icon:Name := "Lumivar"
      :Initialize()
      :CreateForm(TFORM1(), @FORM1)
      :Run()
   END
RETURN
