// The front end's errors: each argument check with its DBCMD subcode, the
// no-table error with the function's name, and operations the driver does
// not support, raised under the driver's name.
EXTERNAL OUTSTD AS StdOutParams
EXTERNAL DBSEEK AS AreaSeek
EXTERNAL DBEVAL AS AreaEval
EXTERNAL FIELDINFO AS AreaFieldInfo
EXTERNAL DBINFO AS AreaInfo
EXTERNAL ORDNAME AS OrderName
EXTERNAL ORDFOR AS OrderForText
EXTERNAL ORDBAGNAME AS OrderBagName
EXTERNAL INDEXORD AS CurrentOrderNumber
EXTERNAL RDDNAME AS AreaDriverName
EXTERNAL DBTABLEEXT AS TableExtension
EXTERNAL DBRLOCK AS AreaLockRecord

PROCEDURE Main()
   LOCAL x
   ERRORBLOCK({|e| Report(e)})
   Say("-- without a table")
   DBSKIP()
   DBGOTOP()
   Say("flock " + Flag(FLOCK()) + " rlock " + Flag(RLOCK()) + " dbrlock " + Flag(DBRLOCK()))
   x := RDDNAME()
   Say("indexord " + Num(INDEXORD()))

   Say("-- arguments")
   DBUSEAREA(.T., "DBF", "customer.dbf", "Cust", .F., .F.)
   DBGOTO()
   DBGOTO(1, 2)
   DBSEEK({})
   DBEVAL("not a block")
   x := FIELDINFO("1", 1)
   x := DBINFO("30")
   x := DBORDERINFO("1")
   ORDLISTADD(5)
   ORDCREATE("bag", "tag")
   x := ORDNUMBER(5)
   x := ORDKEY({})
   x := ORDNAME("1")
   x := ORDFOR()
   x := ORDBAGNAME()

   Say("-- what the DBF driver does not do")
   BEGIN SEQUENCE
      DBSEEK("Ana")
   END SEQUENCE
   BEGIN SEQUENCE
      ORDLISTADD("cust")
   END SEQUENCE
   Say("bag extension [" + VALTYPE(ORDBAGEXT()) + "] table extension " + DBTABLEEXT() + " driver " + RDDNAME())
   Say("indexord " + Num(INDEXORD()) + " flock " + Flag(FLOCK()) + " rlock " + Flag(DBRLOCK(2)))
RETURN

STATIC FUNCTION Report(e)
   Say("error " + e:SubSystem + "/" + Num(e:SubCode) + " gen " + Num(e:GenCode) + " " + e:Description + ;
       " [" + e:Operation + "]")
   IF !e:CanDefault
      BREAK(e)
   ENDIF
RETURN .F.

STATIC FUNCTION Flag(l)
RETURN IIF(VALTYPE(l) == "L", IIF(l, ".T.", ".F."), VALTYPE(l))

STATIC FUNCTION Num(n)
RETURN IIF(VALTYPE(n) == "N", LTRIM(STR(n)), VALTYPE(n))

STATIC PROCEDURE Say(cText)
   OUTSTD(cText + CHR(10))
RETURN
