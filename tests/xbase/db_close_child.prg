// A child table closed while its parent's relation still has to
// reposition it: the close neither runs the parent's key nor moves the
// closed table, in every driver, and the parent moves on without it.
EXTERNAL OUTSTD AS StdOutParams
EXTERNAL TableCreate AS TableCreate
EXTERNAL AreaAppend AS AreaAppend
EXTERNAL CloseCurrentArea AS CloseCurrentArea
EXTERNAL SelectAreaParam AS SelectAreaParam
EXTERNAL DBRELATION AS AreaRelationText

PROCEDURE Main()
   RDDREGISTER("DBF", 1)
   RDDREGISTER("FXDBF", 255)
   Probe("FXDBF")
   Probe("DBFCDX")
   Probe("DBF")
   Probe("DBFNTX")
RETURN

STATIC PROCEDURE Probe(cDriver)
   LOCAL i
   OUTSTD(cDriver + CHR(10))
   TableCreate("par", {{"K", "N", 3, 0}}, "DBF")
   TableCreate("kid", {{"K", "N", 3, 0}}, cDriver)
   DBUSEAREA(.T., cDriver, "kid", "KID", .F., .F.)
   FOR i := 1 TO 3
      AreaAppend()
      FIELD->K := i
   NEXT
   IF cDriver == "DBFCDX" .OR. cDriver == "DBFNTX"
      ORDCREATE(IIF(cDriver == "DBFNTX", "kid", NIL), "BYK", "K", {|| FIELD->K})
   ENDIF
   DBUSEAREA(.T., "DBF", "par", "PAR", .F., .F.)
   FOR i := 1 TO 3
      AreaAppend()
      FIELD->K := i
   NEXT
   DBSETRELATION("KID", {|| OUTSTD("  key evaluated at parent " + LTRIM(STR(RECNO())) + CHR(10)), FIELD->K}, "K")
   DBGOTO(2)
   SelectAreaParam("KID")
   OUTSTD("closing the child" + CHR(10))
   CloseCurrentArea()
   OUTSTD("closed" + CHR(10))
   SelectAreaParam("PAR")
   DBGOTO(3)
   OUTSTD("parent at " + LTRIM(STR(RECNO())) + ", relations " + LTRIM(STR(LEN(DBRELATION(1)))) + CHR(10))
   CloseCurrentArea()
RETURN
