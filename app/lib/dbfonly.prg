// DBFONLY: registers the DBF driver, so that a program that names this
// module can open tables with DBF memo files without an index driver.
// Listing the driver's descriptor symbol is what links the driver in.
EXTERNAL _VDBF
EXTERNAL RDDREGISTER

FUNCTION DBFONLY()
RETURN NIL

INIT PROCEDURE DBFINIT$()
   RDDREGISTER("DBF", 1)
RETURN
