// Function scopes: INIT procedures run before the start procedure (the
// module's first function), EXIT procedures after it, and the exit code
// is the value ERRORLEVEL was given.
EXTERNAL OUTSTD AS StdOutParams

STATIC s_log := ""

PROCEDURE Main()
   Say("init order " + RTrim(s_log))
   ErrorLevel(7)
   Say("level " + LTrim(Str(ErrorLevel())))
RETURN

INIT PROCEDURE First()
   s_log += "first "
RETURN

INIT PROCEDURE Second()
   s_log += "second "
RETURN

EXIT PROCEDURE Bye()
   Say("exit procedure sees " + LTrim(Str(ErrorLevel())))
RETURN

STATIC PROCEDURE Say(cText)
   OutStd(cText + Chr(10))
RETURN
