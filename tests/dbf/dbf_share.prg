// Processes sharing one table. "init" creates it with a counter record;
// each "worker" appends 1,000 records with memos and raises the counter
// under a record lock; "check" reads everything back exclusively and shows
// that a second exclusive open is refused.
EXTERNAL OUTSTD AS StdOutParams
EXTERNAL TableCreate AS TableCreate
EXTERNAL AreaAppend AS AreaAppend
EXTERNAL AreaLockRecord AS AreaLockRecord
EXTERNAL AreaUnlock AS AreaUnlock
EXTERNAL AreaInfo AS AreaInfo
EXTERNAL OsErrorCode AS OsErrorCode
EXTERNAL CloseCurrentArea AS CloseCurrentArea

PROCEDURE Main(cRole, cWho)
   LOCAL nRecords := 1000
   RDDREGISTER("DBF", 1)
   DO CASE
   CASE cRole == "init"
      TableCreate("share", {{"WHO", "C", 8, 0}, {"N", "N", 6, 0}, {"COUNT", "N", 8, 0}, ;
                            {"NOTES", "M", 10, 0}}, "DBF")
      DBUSEAREA(.T., "DBF", "share", "S", .F., .F.)
      AreaAppend()
      FIELD->WHO := "counter"
      FIELD->COUNT := 0
      CloseCurrentArea()
   CASE cRole == "worker"
      Work(cWho, nRecords)
   CASE cRole == "check"
      Check(VAL(cWho), nRecords)
   ENDCASE
RETURN

STATIC PROCEDURE Work(cWho, nRecords)
   LOCAL i
   DBUSEAREA(.T., "DBF", "share", "S", .T., .F.)
   FOR i := 1 TO nRecords
      AreaAppend()
      FIELD->WHO := cWho
      FIELD->N := i
      FIELD->NOTES := MemoText(cWho, i)
      DBGOTO(1)
      DO WHILE !AreaLockRecord()
      ENDDO
      FIELD->COUNT := FIELD->COUNT + 1
      AreaUnlock()
   NEXT
   CloseCurrentArea()
RETURN

STATIC PROCEDURE Check(nWorkers, nRecords)
   LOCAL aSeen := {}, i, nBad := 0, nPos
   FOR i := 1 TO nWorkers
      AADD(aSeen, 0)
   NEXT
   DBUSEAREA(.T., "DBF", "share", "S", .F., .F.)
   Say("records " + Num(LASTREC()) + " counter " + Num(FIELD->COUNT))
   DBSKIP(1)
   DO WHILE !EOF()
      nPos := VAL(FIELD->WHO)
      IF nPos < 1 .OR. nPos > nWorkers .OR. FIELD->N != aSeen[nPos] + 1 .OR. ;
         !(FIELD->NOTES == MemoText(RTRIM(FIELD->WHO), FIELD->N))
         nBad++
      ELSE
         aSeen[nPos]++
      ENDIF
      DBSKIP(1)
   ENDDO
   FOR i := 1 TO nWorkers
      Say("worker " + Num(i) + " " + Num(aSeen[i]))
   NEXT
   Say("bad " + Num(nBad))
   DBUSEAREA(.T., "DBF", "share", "T", .F., .F.)
   Say("second exclusive open used " + IIF(USED(), ".T.", ".F.") + " neterr " + ;
       IIF(NETERR(), ".T.", ".F.") + " os " + Num(OsErrorCode()))
RETURN

STATIC FUNCTION MemoText(cWho, n)
RETURN "memo of " + cWho + " number " + Num(n) + " " + REPLICATE(cWho, 300 + n % 500)

STATIC FUNCTION Num(n)
RETURN LTRIM(STR(n))

STATIC PROCEDURE Say(cText)
   OUTSTD(cText + CHR(10))
RETURN
