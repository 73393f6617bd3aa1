// DBFNTX: registers the DBFNTX driver (DBF tables with NTX orders). Listing
// the driver's descriptor symbol is what links the driver in.
EXTERNAL _VDBFNTX
EXTERNAL DBFONLY
EXTERNAL RDDREGISTER

FUNCTION DBFNTX()
RETURN NIL

INIT PROCEDURE DBFNTXINIT$()
   RDDREGISTER("DBFNTX", 1)
RETURN
