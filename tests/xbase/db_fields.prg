// Field variables through every opcode form: declared fields, aliased
// fields, undeclared names that fall back to memory variables, and the
// pointer forms that macros compile to; FIELDGET, FIELDPOS, FIELDNAME and
// the typed values of each field type; writes read back.
EXTERNAL OUTSTD AS StdOutParams
EXTERNAL FIELDPUT AS AreaFieldPut
EXTERNAL FIELDINFO AS AreaFieldInfo
EXTERNAL DBINFO AS AreaInfo
EXTERNAL CloseCurrentArea AS CloseCurrentArea
EXTERNAL TableCreate AS TableCreate
EXTERNAL AreaAppend AS AreaAppend

PROCEDURE Main()
   FIELD NAME, AGE
   LOCAL x
   PUBLIC pv := "memvar"

   DBUSEAREA(.T., "DBF", "customer.dbf", "Cust", .T., .F.)
   DBGOTO(2)
   Say("declared: " + NAME + " " + Num(AGE) + " aliased: " + Cust->CITY + " " + DTOS(Cust->SINCE) + ;
       " " + Flag(Cust->ACTIVE))
   Say("undeclared: " + Undeclared())
   Say("types " + VALTYPE(NAME) + VALTYPE(AGE) + VALTYPE(Cust->SINCE) + VALTYPE(Cust->ACTIVE) + ;
       " len " + Num(LEN(NAME)) + " str " + STR(AGE))
   Say("macro: " + &("Cust->NAME") + " " + &("FIELD->CITY") + " " + Num(&("AGE")) + " " + &("pv"))

   Say("rlock " + Flag(RLOCK()))
   NAME := "Bruna"
   Cust->AGE := 52
   Say("written: " + NAME + " " + Num(Cust->AGE))
   DBGOTO(4)
   x := NAME
   DBGOTO(2)
   Say("moved away and back: " + x + "/" + NAME + " " + Num(AGE))
   Say("rlock " + Flag(RLOCK()))
   &("Cust->CITY") := "Tumbes"
   Say("macro write: " + Cust->CITY)
   x := &("{|| FIELD->CITY := 'Tacna', Cust->AGE := 53}")
   Say("macro assignments: " + Num(EVAL(x)) + " read back " + Cust->CITY + " " + Num(AGE))

   Say("fcount " + Num(FCOUNT()) + " fieldname " + FIELDNAME(1) + "," + FIELDNAME(5) + ",[" + ;
       FIELDNAME(6) + "] fieldpos " + Num(FIELDPOS(" city ")) + " " + Num(FIELDPOS("NOPE")))
   Say("fieldget " + FIELDGET(1) + " " + Num(FIELDGET(3)) + " 0:" + VALTYPE(FIELDGET(0)) + ;
       " 6:" + VALTYPE(FIELDGET(6)))
   Say("fieldput " + FIELDPUT(1, "Beto") + " refused types: " + VALTYPE(FIELDPUT(1, {|| 1})) + ;
       VALTYPE(FIELDPUT(9, "x")) + " now " + FIELDGET(1))
   Say("fieldinfo " + FIELDINFO(1, 2) + FIELDINFO(2, 3) + FIELDINFO(2, 4) + FIELDINFO(2, 5) + " " + ;
       Num(FIELDINFO(3, 3)) + " " + FIELDINFO(1, 5))
   Say("dbinfo fields " + Num(DBINFO(30)) + " alias " + DBINFO(33) + " bof " + Flag(DBINFO(26)) + ;
       " unknown " + VALTYPE(DBINFO(999)))

   Say("recno width " + Num(LEN(STR(RECNO()))))
   ERRORBLOCK({|e| Report(e)})
   x := FIELDNAME("1")
   Say("fieldname of a string [" + x + "]")
   CloseCurrentArea()
   Stores()
   Say("without a table: fieldput " + VALTYPE(FIELDPUT(1, "x")) + " fieldget " + VALTYPE(FIELDGET(1)))
   x := NOSUCHFIELD
   Say("after no variable: " + VALTYPE(x))
RETURN

// FIELD->NAME stored and read in a loop, with the errors of both: a field
// of no open table (BASE/1003), retried once the error block has opened
// it, and a value of the wrong type, which the error block breaks out of;
// the line each error names.
STATIC PROCEDURE Stores()
   LOCAL i, x, nTries := 0
   LOCAL bOld := ERRORBLOCK({|e| Retry(e, @nTries)})
   TableCreate("stores", {{"KEY", "C", 6, 0}, {"N", "N", 5, 0}}, "DBF")
   FIELD->KEY := "first"
   Say("stored after opening: " + FIELD->KEY + " recno " + Num(RECNO()))
   FOR i := 1 TO 3
      AreaAppend()
      FIELD->KEY := STR(i, 2) + "k"
      FIELD->N := i * 10
      x := FIELD->KEY
      Say("record " + Num(RECNO()) + " " + x + Num(FIELD->N))
   NEXT
   BEGIN SEQUENCE
      FIELD->N := "text"
      Say("the store went on after its error")
   END SEQUENCE
   Say("after the wrong type: " + Num(FIELD->N) + " tries " + Num(nTries))
   CloseCurrentArea()
   x := FIELD->KEY
   Say("read after opening: " + x + " recno " + Num(RECNO()))
   CloseCurrentArea()
   ERRORBLOCK(bOld)
RETURN

STATIC FUNCTION Retry(e, nTries)
   Say("error " + e:SubSystem + "/" + Num(e:SubCode) + " " + e:Operation + " at " + PROCNAME(2) + " " + ;
       Num(PROCLINE(2)) + " retry " + Flag(e:CanRetry))
   IF e:SubCode == 1003
      DBUSEAREA(.T., "DBF", "stores", "S", .F., .F.)
      IF LASTREC() == 0
         AreaAppend()
      ENDIF
      RETURN .T.
   ENDIF
   nTries++
   BREAK
RETURN .F.

// A name declared nowhere: a field of the current area, or a memory
// variable when the area has no such field.
STATIC FUNCTION Undeclared()
RETURN CITY + " " + pv

STATIC FUNCTION Report(e)
   Say("error " + e:SubSystem + "/" + Num(e:SubCode) + " " + e:Description + " " + e:Operation)
   IF e:SubCode == 1003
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
