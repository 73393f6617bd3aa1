// _VGUI: the GUI start-up module of the Windows builds. Its INIT procedure
// makes the screen object first (the windowing library's first object: it
// sets the module instance every window class uses), then the application
// object, then the printer object, and keeps them in the public variables
// SCREEN, APPLICATION and PRINTER; its EXIT procedure destroys the
// application, then the printer, and the screen last.
//
// A program may have destroyed one of them itself (a printer it is done
// with): the message to an object that is gone (GUI error 6021) is passed
// over at the end; any other error goes to the program's error block.
EXTERNAL TSCREEN
EXTERNAL TAPPLICATION
EXTERNAL TPRINTER

FUNCTION _VGUI()
RETURN NIL

INIT PROCEDURE INIT$()
   MEMVAR APPLICATION, SCREEN, PRINTER
   PUBLIC APPLICATION, SCREEN, PRINTER
   SCREEN := TSCREEN():Create()
   APPLICATION := TAPPLICATION():Create()
   PRINTER := TPRINTER():Create()
RETURN

EXIT PROCEDURE EXIT$()
   MEMVAR APPLICATION, SCREEN, PRINTER
   LOCAL bOld := ERRORBLOCK()
   ERRORBLOCK({|e| IIF(e:SubSystem == "GUI" .AND. e:SubCode == 6021, BREAK(e), EVAL(bOld, e))})
   BEGIN SEQUENCE
      APPLICATION:Destroy()
   END SEQUENCE
   BEGIN SEQUENCE
      PRINTER:Destroy()
   END SEQUENCE
   BEGIN SEQUENCE
      SCREEN:Destroy()
   END SEQUENCE
   ERRORBLOCK(bOld)
RETURN
