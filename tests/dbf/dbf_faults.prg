// Tables under faults: a disk whose n-th write fails or falls short, for
// every n of a small workload; corrupt headers and descriptors; a create
// that fails beside someone's file; a change made before a second lock;
// changes and packs that the sharing rules refuse.
EXTERNAL OUTSTD AS StdOutParams
EXTERNAL TableCreate AS TableCreate
EXTERNAL AreaAppend AS AreaAppend
EXTERNAL AreaCommit AS AreaCommit
EXTERNAL AreaPack AS AreaPack
EXTERNAL AreaZap AS AreaZap
EXTERNAL AreaLockRecord AS AreaLockRecord
EXTERNAL AreaUnlock AS AreaUnlock
EXTERNAL CloseCurrentArea AS CloseCurrentArea
EXTERNAL TestWriteFault AS TestWriteFault
EXTERNAL TestWriteCount AS TestWriteCount
EXTERNAL TestPatchFile AS TestPatchFile
EXTERNAL TestWriteFile AS TestWriteFile
EXTERNAL TestFileBytes AS TestFileBytes
EXTERNAL TestHoldFile AS TestHoldFile
EXTERNAL TestReleaseFile AS TestReleaseFile

STATIC s_aErrors := {}

PROCEDURE Main()
   RDDREGISTER("DBF", 1)
   ERRORBLOCK({|e| Caught(e)})
   FailingDisk(.F.)
   FailingDisk(.T.)
   BadHeaders()
   FailedCreate()
   LockKeepsChange()
   SharedRules()
RETURN

STATIC FUNCTION Struct()
RETURN {{"NAME", "C", 10, 0}, {"QTY", "N", 6, 0}, {"NOTES", "M", 10, 0}}

// --- a failing disk ------------------------------------------------------------
// Two committed records, then a workload of appends, a change, memos, a
// flush and a close, with write n failing. Every run that reaches write n
// must report an error, and the committed records must read back.
STATIC PROCEDURE FailingDisk(lShort)
   LOCAL n := 0, nWrites, nSilent := 0, nLost := 0, nRuns := 0
   DO WHILE .T.
      n++
      TableCreate("disk", Struct(), "DBF")
      Try({|| DBUSEAREA(.T., "DBF", "disk", "DISK", .F., .F.)})
      Try({|| Add("kept 1", 1, "committed memo one")})
      Try({|| Add("kept 2", 2, REPLICATE("committed two ", 100))})
      Try({|| CloseCurrentArea()})
      s_aErrors := {}
      TestWriteFault(n, lShort)
      Try({|| DBUSEAREA(.T., "DBF", "disk", "DISK", .F., .F.)})
      Try({|| Add("new 3", 3, REPLICATE("new memo ", 80))})
      Try({|| Add("new 4", 4, "")})
      Try({|| DBGOTO(2), FIELD->QTY := 22, FIELD->NOTES := "rewritten in place"})
      Try({|| AreaCommit()})
      Try({|| Add("new 5", 5, "five")})
      Try({|| CloseCurrentArea()})
      nWrites := TestWriteCount()
      TestWriteFault(0)
      IF nWrites < n
         EXIT
      ENDIF
      nRuns++
      IF LEN(s_aErrors) == 0
         nSilent++
      ENDIF
      Try({|| DBUSEAREA(.T., "DBF", "disk", "DISK", .F., .F.)})
      IF !Committed(lShort)
         nLost++
         Say("lost at " + Num(n) + " " + ErrorList())
      ENDIF
      Try({|| CloseCurrentArea()})
   ENDDO
   Say(IIF(lShort, "short", "failed") + " writes: runs " + Num(nRuns) + ;
       " silent " + Num(nSilent) + " lost " + Num(nLost))
   Say("  sound run: " + ErrorList())
RETURN

// Record 1 is untouched by the workload. Record 2 is changed by it, so it
// holds the old or the new values; a write that falls short tears the
// bytes it covers (the memo rewritten in place among them), so then only
// its name is checked.
STATIC FUNCTION Committed(lShort)
   LOCAL lOk := USED() .AND. LASTREC() >= 2
   IF lOk
      DBGOTO(1)
      lOk := RTRIM(FIELD->NAME) == "kept 1" .AND. FIELD->QTY == 1 .AND. FIELD->NOTES == "committed memo one"
      DBGOTO(2)
      lOk := lOk .AND. RTRIM(FIELD->NAME) == "kept 2"
      IF lOk .AND. !lShort
         lOk := (FIELD->QTY == 2 .OR. FIELD->QTY == 22) .AND. ;
                (FIELD->NOTES == REPLICATE("committed two ", 100) .OR. FIELD->NOTES == "rewritten in place")
      ENDIF
   ENDIF
RETURN lOk

STATIC PROCEDURE Add(cName, nQty, cNotes)
   AreaAppend()
   FIELD->NAME := cName
   FIELD->QTY := nQty
   FIELD->NOTES := cNotes
RETURN

// --- corrupt files -------------------------------------------------------------------
STATIC PROCEDURE BadHeaders()
   LOCAL aCases := { ;
      {"version 30h", 0, CHR(48)}, ;
      {"header too short", 8, CHR(40) + CHR(0)}, ;
      {"record length", 10, CHR(99) + CHR(0)}, ;
      {"unknown type", 43, "X"}, ;
      {"zero length", 48, CHR(0)}, ;
      {"header past the end", 8, CHR(0) + CHR(8)}}, i, cBefore, cAfter
   FOR i := 1 TO LEN(aCases)
      TableCreate("bad", {{"NAME", "C", 10, 0}, {"QTY", "N", 6, 0}}, "DBF")
      TestPatchFile("bad.dbf", aCases[i][2], aCases[i][3])
      cBefore := TestFileBytes("bad.dbf")
      s_aErrors := {}
      Try({|| DBUSEAREA(.T., "DBF", "bad", "BAD", .F., .F.)})
      cAfter := TestFileBytes("bad.dbf")
      Say(aCases[i][1] + ": " + ErrorList() + " used " + L(USED()) + " untouched " + L(cBefore == cAfter))
      CloseCurrentArea()
   NEXT
   TestPatchFile("bad.dbf", 0, "")
   TableCreate("bad", Struct(), "DBF")
   DBUSEAREA(.T., "DBF", "bad", "BAD", .F., .F.)
   Add("memo", 1, "text")
   FIELD->NOTES := "text"
   CloseCurrentArea()
   TestPatchFile("bad.dbf", 130 + 1 + 10 + 6, "9999999999")
   s_aErrors := {}
   DBUSEAREA(.T., "DBF", "bad", "BAD", .F., .F.)
   Try({|| LEN(FIELD->NOTES)})
   Say("memo block beyond 4 GB: " + ErrorList())
   CloseCurrentArea()
RETURN

// --- a create that fails ------------------------------------------------------------
STATIC PROCEDURE FailedCreate()
   LOCAL cTheirs := "someone else's memo file"
   TestWriteFile("victim.dbt", cTheirs)
   TestHoldFile("victim.dbt")
   s_aErrors := {}
   Say("create beside a held memo file: " + L(TableCreate("victim", Struct(), "DBF")) + " " + ErrorList())
   TestReleaseFile()
   Say("  their memo file kept " + L(TestFileBytes("victim.dbt") == cTheirs) + ;
       ", half-made table left " + L(TestFileBytes("victim.dbf") != NIL))
   s_aErrors := {}
   Try({|| TableCreate("huge", {{"A", "C", 65535, 0}, {"B", "C", 9, 0}}, "DBF")})
   Say("record of 65,545 bytes: " + ErrorList() + " file left " + L(TestFileBytes("huge.dbf") != NIL))
   // A numeric length and decimals take one byte of the descriptor, a
   // character length two, the field count 16 bits: what does not fit
   // makes no table.
   Edge("N 255", "edge1", {{"N", "N", 255, 0}})
   Say("  its length byte " + HexByte(ASC(SUBSTR(TestFileBytes("edge1.dbf"), 49, 1))))
   Edge("N 256", "edge2", {{"N", "N", 256, 0}})
   Edge("N with 256 decimals", "edge3", {{"N", "N", 10, 256}})
   Edge("C 65534", "edge4", {{"C", "C", 65534, 0}})
   Edge("C 65536", "edge5", {{"C", "C", 65536, 0}})
   Edge("C -1", "edge6", {{"C", "C", -1, 0}})
   Edge("65537 fields", "edge7", Many(65537))
RETURN

STATIC PROCEDURE Edge(cWhat, cFile, aStruct)
   LOCAL lMade := .F.
   s_aErrors := {}
   Try({|| lMade := TableCreate(cFile, aStruct, "DBF")})
   Say(cWhat + ": made " + L(lMade) + " " + ErrorList() + " file " + L(TestFileBytes(cFile + ".dbf") != NIL))
RETURN

// n rows that are one array: a build that collects at every allocation
// would otherwise mark tens of thousands of rows for each new one.
STATIC FUNCTION Many(n)
   LOCAL a := {}, row := {"F", "C", 1, 0}, i
   FOR i := 1 TO n
      AADD(a, row)
   NEXT
RETURN a

STATIC FUNCTION HexByte(n)
RETURN SUBSTR("0123456789ABCDEF", INT(n / 16) + 1, 1) + SUBSTR("0123456789ABCDEF", n % 16 + 1, 1)

// --- a second lock must not lose the change before it ---------------------------------
STATIC PROCEDURE LockKeepsChange()
   TableCreate("locks", Struct(), "DBF")
   DBUSEAREA(.T., "DBF", "locks", "LOCKS", .T., .F.)
   Add("one", 1, "")
   Add("two", 2, "")
   AreaUnlock()
   DBGOTO(1)
   AreaLockRecord()
   FIELD->NAME := "changed"
   Say("lock another record: " + L(AreaLockRecord(2)) + " name now " + RTRIM(FIELD->NAME))
   CloseCurrentArea()
   DBUSEAREA(.T., "DBF", "locks", "LOCKS", .F., .F.)
   Say("  after reopening " + RTRIM(FIELD->NAME) + " lock on an exclusive table " + L(AreaLockRecord()))
   CloseCurrentArea()
RETURN

// --- what shared mode refuses -----------------------------------------------------------
STATIC PROCEDURE SharedRules()
   DBUSEAREA(.T., "DBF", "locks", "LOCKS", .T., .F.)
   s_aErrors := {}
   Try({|| FIELD->NAME := "unlocked"})
   Try({|| AreaPack()})
   Try({|| AreaZap()})
   Say("shared: " + ErrorList() + " name " + RTRIM(FIELD->NAME) + " lastrec " + Num(LASTREC()))
   Say("  lock twice " + L(AreaLockRecord()) + L(AreaLockRecord()))
   CloseCurrentArea()
RETURN

// --- errors -------------------------------------------------------------------------------
// Records the error; answers the default where it is allowed, else leaves
// the step.
STATIC FUNCTION Caught(e)
   AADD(s_aErrors, e:SUBSYSTEM + "/" + Num(e:SUBCODE) + "/" + Num(e:GENCODE) + ;
        IIF(EMPTY(e:FILENAME), "", " " + e:FILENAME) + IIF(e:OSCODE != 0, " os " + Num(e:OSCODE), ""))
   IF e:CANDEFAULT
      RETURN .F.
   ENDIF
   BREAK(e)
RETURN NIL

STATIC PROCEDURE Try(bStep)
   BEGIN SEQUENCE
      EVAL(bStep)
   END SEQUENCE
RETURN

STATIC FUNCTION ErrorList()
   LOCAL cText := "", i
   FOR i := 1 TO LEN(s_aErrors)
      cText += IIF(i > 1, ", ", "") + s_aErrors[i]
   NEXT
RETURN IIF(cText == "", "no error", cText)

STATIC FUNCTION L(lFlag)
RETURN IIF(lFlag, ".T.", ".F.")

STATIC FUNCTION Num(n)
RETURN LTRIM(STR(n))

STATIC PROCEDURE Say(cText)
   OUTSTD(cText + CHR(10))
RETURN
