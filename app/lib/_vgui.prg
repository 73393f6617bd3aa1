// _VGUI: the GUI start-up module of the Windows builds. Its INIT procedure
// makes the screen object first (the windowing library's first object: it
// sets the module instance every window class uses), then the application
// object, and keeps them in the public variables SCREEN and APPLICATION;
// its EXIT procedure destroys them again, the screen last.
//
// The printer object (PRINTER, TPRINTER) joins here once the printing
// library has its class: its lines are left out until then.
EXTERNAL TSCREEN
EXTERNAL TAPPLICATION

FUNCTION _VGUI()
RETURN NIL

INIT PROCEDURE INIT$()
   MEMVAR APPLICATION, SCREEN, PRINTER
   PUBLIC APPLICATION, SCREEN, PRINTER
   SCREEN := TSCREEN():Create()
   APPLICATION := TAPPLICATION():Create()
RETURN

EXIT PROCEDURE EXIT$()
   MEMVAR APPLICATION, SCREEN
   APPLICATION:Destroy()
   SCREEN:Destroy()
RETURN
