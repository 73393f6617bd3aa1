// Field variables through every opcode form: declared fields, aliased
// fields, undeclared names that fall back to memory variables, and the
// pointer forms that macros compile to; FIELDGET, FIELDPOS, FIELDNAME and
// the typed values of each field type; writes read back.
EXTERNAL OUTSTD AS StdOutParams
EXTERNAL FIELDPUT AS AreaFieldPut
EXTERNAL FIELDINFO AS AreaFieldInfo
EXTERNAL DBINFO AS AreaInfo
EXTERNAL CloseCurrentArea AS CloseCurrentArea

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
   Say("without a table: fieldput " + VALTYPE(FIELDPUT(1, "x")) + " fieldget " + VALTYPE(FIELDGET(1)))
   x := NOSUCHFIELD
   Say("after no variable: " + VALTYPE(x))
RETURN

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
