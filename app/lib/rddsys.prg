// RDDSYS: makes DBFNTX the default driver. The work-area layer names this
// module, so every program that uses tables links it, and with it the
// DBFNTX and DBFONLY modules that it names.
EXTERNAL DBFNTX
EXTERNAL DBFONLY
EXTERNAL RDDSETDEFAULT

FUNCTION RDDSYS()
RETURN NIL

INIT PROCEDURE RDDINIT$()
   RDDSETDEFAULT("DBFNTX")
RETURN
