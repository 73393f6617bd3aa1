// The application's ExeName and its document registration, run from the
// build folder and (app_deep_path.deep.out) from a folder so deep that the
// module name passes its 260 characters: a name cut there would name
// another program, so ExeName is then empty and no document type is
// registered with it.
EXTERNAL OUTSTD AS StdOutParams
EXTERNAL GuiClassesValue AS GuiClassesValue
EXTERNAL GuiClassesDelete AS GuiClassesDelete

PROCEDURE Main()
   MEMVAR APPLICATION
   LOCAL cName := APPLICATION:ExeName
   LOCAL cKind := "cut"
   IF cName == ""
      cKind := "empty"
   ELSEIF UPPER(SUBSTR(cName, LEN(cName) - 19)) == "GT_APP_DEEP_PATH.EXE"
      cKind := "whole"
   ENDIF
   OUTSTD("exe name: " + cKind + CHR(10))
   APPLICATION:RegisterDocument("lvdeep", "Deep")
   OUTSTD("registered: " + IIF(GuiClassesValue(".lvdeep\shell\open\command") == NIL, "nothing", "a command") + CHR(10))
   GuiClassesDelete(".lvdeep")
   GuiClassesDelete("lvdeep.Document")
RETURN
