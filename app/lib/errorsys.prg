// The default error handler. ERRORSYS installs a block that hands every
// runtime error to DEFERROR. DEFERROR settles the few errors a program is
// expected to survive (a division by zero yields 0; an open or append that
// fails on a shared file sets NETERR and fails quietly) and ends the program
// on any other: the message and the call stack go to the error output
// (Error.txt beside the program, and a message box), and the exit code is 1.
//
// The message reads, line by line:
//
//   Error DBFNTX/1001  Error de apertura: clientes.ntx (DOS Error 2)
//
//   - Llamado desde ABRIR(12)
//   - Llamado desde MAIN(5)

FUNCTION ERRORSYS()
   ERRORBLOCK({|e| DEFERROR(e)})
RETURN NIL

STATIC FUNCTION DEFERROR(e)
   LOCAL cMessage, i

   DO CASE
   CASE e:GenCode == 5
      // Division by zero: the quotient is 0 and the program goes on.
      RETURN 0
   CASE e:GenCode == 21 .AND. e:OsCode == 32 .AND. e:CanDefault
      // The file is held by another process: the open fails quietly.
      NETERR(.T.)
      RETURN .F.
   CASE e:GenCode == 40 .AND. e:CanDefault
      NETERR(.T.)
      RETURN .F.
   ENDCASE

   cMessage := ERRORMESSAGE(e)
   IF !EMPTY(e:OsCode)
      cMessage += " (DOS Error " + LTRIM(STR(e:OsCode)) + ") "
   ENDIF
   cMessage += CHR(13) + CHR(10)
   // Level 0 is this function and level 1 the handler's block; the call
   // stack of the error starts at level 2.
   i := 2
   DO WHILE !EMPTY(PROCNAME(i))
      cMessage += CHR(13) + CHR(10) + "- Llamado desde " + TRIM(PROCNAME(i)) + ;
                  "(" + LTRIM(STR(PROCLINE(i))) + ")  "
      i++
   ENDDO
   OUTERR(cMessage)
   ERRORLEVEL(1)
   __QUIT()
RETURN .F.

// "Error " or "Warning ", subsystem "/" subcode, the description, and the
// file name (or else the operation) concerned.
STATIC FUNCTION ERRORMESSAGE(e)
   LOCAL cMessage

   cMessage := IIF(e:Severity > 1, "Error ", "Warning ")
   IF VALTYPE(e:SubSystem) == "C"
      cMessage += e:SubSystem
   ELSE
      cMessage += "???"
   ENDIF
   IF VALTYPE(e:SubCode) == "N"
      cMessage += "/" + LTRIM(STR(e:SubCode))
   ELSE
      cMessage += "/???"
   ENDIF
   IF VALTYPE(e:Description) == "C"
      cMessage += "  " + e:Description
   ENDIF
   IF !EMPTY(e:FileName)
      cMessage += ": " + e:FileName
   ELSEIF !EMPTY(e:Operation)
      cMessage += ": " + e:Operation
   ENDIF
RETURN cMessage
