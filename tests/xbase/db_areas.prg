// Work areas: opening into the lowest free area, aliases and SELECT,
// aliased expressions, the current area's answers without a table, and
// failed opens that leave their area empty and the others untouched.
EXTERNAL OUTSTD AS StdOutParams
EXTERNAL DBCLOSEAREA AS CloseCurrentArea
EXTERNAL DBCLOSEALL AS CloseAllAreas
EXTERNAL DBSELECTAREA AS SelectAreaParam
EXTERNAL ALIAS AS AreaAliasName
EXTERNAL RDDNAME AS AreaDriverName
EXTERNAL DBTABLEEXT AS TableExtension

PROCEDURE Main()
   LOCAL n
   Say("no table: bof " + Flag(BOF()) + " eof " + Flag(EOF()) + " found " + Flag(FOUND()) + ;
       " deleted " + Flag(DELETED()) + " used " + Flag(USED()))
   Say("no table: recno " + Num(RECNO()) + " lastrec " + Num(LASTREC()) + " fcount " + Num(FCOUNT()) + ;
       " fieldname [" + FIELDNAME(1) + "] fieldget " + VALTYPE(FIELDGET(1)))

   Say("no table: bag extension " + ORDBAGEXT() + " table extension " + DBTABLEEXT())
   RDDSETDEFAULT("DBFCDX")
   Say("no table under DBFCDX: bag extension " + ORDBAGEXT() + " table extension " + DBTABLEEXT())
   RDDSETDEFAULT("DBF")
   Say("no table under DBF: bag extension " + VALTYPE(ORDBAGEXT()))
   RDDSETDEFAULT("DBFNTX")
   Say("default before: [" + RDDSETDEFAULT("DBF") + "] after: " + RDDSETDEFAULT())
   ERRORBLOCK({|e| Report(e)})
   Say("unknown driver keeps " + RDDSETDEFAULT("NOSUCH") + ", now " + RDDSETDEFAULT())

   DBUSEAREA(.T., "dbf", "customer.dbf", "Cust", .T., .F.)
   DBUSEAREA(.T., NIL, "orders.dbf", "Ord", .T., .F.)
   Say("areas " + Num(SELECT("CUST")) + " " + Num(SELECT("ORD")) + " current " + Num(SELECT()) + ;
       " alias " + ALIAS() + " of 1 " + ALIAS(1) + " driver " + RDDNAME())
   Say("select of a name no symbol has: " + Num(SELECT("NOTANALIAS")))
   Say("aliased: " + Cust->NAME + " / " + Num(Cust->(RECNO())) + " back in " + Num(SELECT()))
   Say("lowest free area in an aliased expression: " + Num(("NOTANALIAS")->(SELECT())) + ;
       " recno " + Num(("NOTANALIAS")->(RECNO())))
   n := 2
   Say("by number: " + (n)->ITEM + "; 300 names no area: " + Num((300)->(SELECT())) + " " + ;
       Num((65537)->(RECNO())))

   // The same alias twice: the error takes the default and the open fails.
   DBUSEAREA(.T., "DBF", "orders.dbf", "Cust", .T., .F.)
   Say("after alias in use: area " + Num(SELECT()) + " used " + Flag(USED()) + ;
       "; area 1 still " + Cust->NAME)
   BEGIN SEQUENCE
      DBUSEAREA(.F., "DBF", "badhead.dbf", "Bad", .F., .F.)
   END SEQUENCE
   Say("after a bad header: used " + Flag(USED()) + " alias [" + ALIAS() + "] select " + Num(SELECT("BAD")))
   BEGIN SEQUENCE
      DBUSEAREA(.F., "DBF", "nomemo.dbf", "NoMemo", .F., .F.)
   END SEQUENCE
   Say("after a missing memo file: used " + Flag(USED()) + " select " + Num(SELECT("NOMEMO")))
   BEGIN SEQUENCE
      DBUSEAREA(.F., "DBF", "missing.dbf", "Gone", .F., .F.)
   END SEQUENCE
   Say("after a missing table: used " + Flag(USED()))
   DBUSEAREA(.F., "DBF", 42)
   DBUSEAREA(.F., "NOSUCH", "orders.dbf")
   Say("area 3 still empty: " + Flag(USED()) + "; area 2 " + Ord->ITEM)

   // Reusing the current area closes what it held.
   DBSELECTAREA("ORD")
   DBUSEAREA(.F., NIL, "customer.dbf", "Again", .T., .F.)
   Say("reused area " + Num(SELECT()) + " alias " + ALIAS() + " ord gone " + Num(SELECT("ORD")) + ;
       " name " + Again->NAME)
   DBSELECTAREA(300)
   Say("area 300 picks the lowest free area: " + Num(SELECT()) + " alias of 300 [" + ALIAS(300) + "] of 256+2 [" + ;
       ALIAS(258) + "]")
   DBSELECTAREA("1")
   Say("by digits: " + Num(SELECT()))
   DBCLOSEAREA()
   Say("closed: used " + Flag(USED()) + " cust " + Num(SELECT("CUST")))
   DBCLOSEALL()
   Say("all closed: " + Num(SELECT()) + " again " + Num(SELECT("AGAIN")))

   // A one-letter driver name counts as none; without lShared, SET EXCLUSIVE decides.
   DBUSEAREA(.T., "X", "orders.dbf", "One")
   Say("one letter: " + RDDNAME() + " in " + Num(SELECT()))
   BEGIN SEQUENCE
      DBUSEAREA(.T., NIL, "orders.dbf", "Two")
   END SEQUENCE
   Say("a second open of an exclusive table: used " + Flag(USED()))
   DBCLOSEALL()
   SET(8, .F.)
   DBUSEAREA(.T., NIL, "orders.dbf", "One")
   DBUSEAREA(.T., NIL, "orders.dbf", "Two")
   Say("after SET EXCLUSIVE OFF: " + Num(SELECT("ONE")) + " " + Num(SELECT("TWO")) + " " + Two->ITEM)
RETURN

// Takes the default where the error allows one, else breaks out.
STATIC FUNCTION Report(e)
   Say("error " + e:SubSystem + "/" + Num(e:SubCode) + " gen " + Num(e:GenCode) + " " + e:Description)
   IF !e:CanDefault
      BREAK(e)
   ENDIF
RETURN .F.

STATIC FUNCTION Flag(l)
RETURN IIF(l, ".T.", ".F.")

STATIC FUNCTION Num(n)
RETURN LTRIM(STR(n))

STATIC PROCEDURE Say(cText)
   OUTSTD(cText + CHR(10))
RETURN
