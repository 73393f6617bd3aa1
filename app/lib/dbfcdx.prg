// DBFCDX: registers the DBFCDX driver with the drivers it is built on, DBF
// and the hidden FXDBF, so that a program that names this module opens
// tables with FPT memos and CDX indexes. Listing the drivers' descriptor
// symbols is what links them in.
EXTERNAL _VDBF
EXTERNAL _VFXDBF
EXTERNAL _VDBFCDX
EXTERNAL RDDREGISTER

FUNCTION DBFCDX()
RETURN NIL

INIT PROCEDURE DBFCDXINIT$()
   RDDREGISTER("DBF", 1)
   RDDREGISTER("FXDBF", 255)
   RDDREGISTER("DBFCDX", 1)
RETURN
