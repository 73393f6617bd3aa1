// Errors that the default handler does not settle: each case, named by the
// program's one parameter, ends the program with exit code 1 and leaves its
// message and call stack in Error.txt (compared by run-case).
EXTERNAL OUTSTD AS StdOutParams

PROCEDURE Main(cCase)
   DO CASE
   CASE cCase == "undefined"
      Outer()
   CASE cCase == "dbf"
      EVAL(ERRORBLOCK(), Described(2, "DBF", 1012, "Se detectó corrupción", "", "datos.dbf"))
   CASE cCase == "oscode"
      // An open error for another reason than sharing is not quiet.
      EVAL(ERRORBLOCK(), Described(2, "DBFNTX", 1001, NIL, "DBUSEAREA", "clientes.ntx", 21, 2))
   CASE cCase == "unknown"
      EVAL(ERRORBLOCK(), Loose(2))
   CASE cCase == "warning"
      EVAL(ERRORBLOCK(), Loose(1))
   CASE cCase == "einstvar"
      // The handler's answer is still of a wrong type.
      ERRORBLOCK({|e| 1})
      _EINSTVAR(Loose(2), "ALIAS", 5, "C", 6001)
   ENDCASE
   OUTSTD("not reached" + CHR(10))
RETURN

STATIC PROCEDURE Outer()
   Inner()
RETURN

STATIC PROCEDURE Inner()
   NoSuchFunction(1)
RETURN

STATIC FUNCTION Described(nSeverity, cSubSystem, nSubCode, cDescription, cOperation, cFile, nGenCode, nOsCode)
   LOCAL e := ERRORNEW()
   e:Severity := nSeverity
   IF nGenCode != NIL
      e:GenCode := nGenCode
      e:OsCode := nOsCode
   ENDIF
   e:SubSystem := cSubSystem
   e:SubCode := nSubCode
   IF cDescription != NIL
      e:Description := cDescription
   ENDIF
   e:Operation := cOperation
   e:FileName := cFile
RETURN e

// An object that answers the messages of an error, with no subsystem, a
// subcode that is not a number, and no file name.
STATIC FUNCTION Loose(nSeverity)
   STATIC s_class := 0
   LOCAL o
   IF s_class == 0
      s_class := __CLASSDEF("TLooseError", {|| NIL})
      __CLASSDAT(s_class, 0, 0, {"GenCode", "OsCode", "Severity", "SubSystem", "SubCode", "Description", ;
                                 "Operation", "FileName", "CanDefault"}, 0)
   ENDIF
   o := __CLASSOBJ(s_class)
   o:GenCode := 0
   o:OsCode := 0
   o:Severity := nSeverity
   o:SubCode := "x"
   o:Description := "Sin subsistema"
   o:Operation := "PRUEBA"
   o:CanDefault := .F.
RETURN o
