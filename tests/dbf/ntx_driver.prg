// The DBFNTX driver as a program sees it: orders of character, numeric,
// date and logical keys, ascending and descending, unique and conditional;
// seeks (partial, soft, last), walks, key numbers and counts, scopes that
// hold exactly the keys inside them (Ñ after N, FFh bytes), key upkeep on
// appends and changes, a second order closing the first, reopening,
// focus, a key text too long for the header refused (the open orders
// kept), rebuilds after PACK and ZAP, and a disk whose n-th write fails at
// every point of a key change: an error every time, and a rebuild then
// gives a sound order; order files whose header cannot serve are refused
// when they open, and an order lock held elsewhere is retried through
// _NTXERR until it is free, or broken off, leaving the change to a later
// commit (under DBFCDX as well).
EXTERNAL OUTSTD AS StdOutParams
EXTERNAL TableCreate AS TableCreate
EXTERNAL AreaAppend AS AreaAppend
EXTERNAL AreaCommit AS AreaCommit
EXTERNAL AreaPack AS AreaPack
EXTERNAL AreaZap AS AreaZap
EXTERNAL AreaDeleteRecord AS AreaDeleteRecord
EXTERNAL DBSEEK AS AreaSeek
EXTERNAL CloseCurrentArea AS CloseCurrentArea
EXTERNAL TestWriteFault AS TestWriteFault
EXTERNAL TestFileBytes AS TestFileBytes
EXTERNAL TestWriteCount AS TestWriteCount
EXTERNAL TestPatchFile AS TestPatchFile
EXTERNAL TestLockByte AS TestLockByte
EXTERNAL AreaLockRecord AS AreaLockRecord

STATIC s_cError := ""
STATIC s_bStartBlock := NIL

PROCEDURE Main()
   s_bStartBlock := ERRORBLOCK()  // _NTXERR's handler in front of the default one
   SET(4, "yyyy/mm/dd")
   ERRORBLOCK({|e| Caught(e)})
   Say("default driver " + RDDSETDEFAULT())
   Step({|| Keys()})
   Step({|| Names()})
   Step({|| Scopes()})
   Step({|| Upkeep()})
   Step({|| Orders()})
   Step({|| FailingDisk()})
   Step({|| Damaged()})
   Step({|| HeldLock()})
   Step({|| Geometry()})
   Step({|| LockedUpdate("DBFNTX", "lockntx.ntx", 1000000000)})
   Step({|| LockedUpdate("DBFCDX", "lockcdx.cdx", 2147483646)})
RETURN

// Numbers, dates and logicals as keys.
STATIC PROCEDURE Keys()
   LOCAL aAmounts := {12.5, -12.5, 0, -123, 7, -0.25}
   LOCAL aDays := {"2026/01/02", "", "1999/12/31", "2026/01/01", "", "2000/02/29"}
   LOCAL i
   TableCreate("amounts", {{"AMOUNT", "N", 9, 2}, {"DAY", "D", 8, 0}, {"OK", "L", 1, 0}})
   DBUSEAREA(.T., NIL, "amounts", "AMT", .F., .F.)
   FOR i := 1 TO LEN(aAmounts)
      AreaAppend()
      FIELD->AMOUNT := aAmounts[i]
      FIELD->DAY := CTOD(aDays[i])
      FIELD->OK := i % 2 == 0
   NEXT
   ORDCREATE("byamount", NIL, "AMOUNT")
   Walk("amounts", {|| STR(FIELD->AMOUNT, 8, 2)})
   Say("seek -12.5 " + L(DBSEEK(-12.5)) + " recno " + Num(RECNO()))
   Say("soft seek 1 " + L(DBSEEK(1, .T.)) + " at " + STR(FIELD->AMOUNT, 6, 2))
   ORDCREATE("byday", NIL, "DAY")
   Walk("days", {|| DTOS(FIELD->DAY) + "/" + Num(RECNO())})
   ORDCREATE("byok", NIL, "OK")
   Walk("logicals", {|| L(FIELD->OK) + Num(RECNO())})
   Say("seek .T. " + L(DBSEEK(.T.)) + " recno " + Num(RECNO()))
   CloseCurrentArea()
   Say("empty-table order: " + Header("byempty", "amounts"))
RETURN

// An order over an empty table: the bytes of its file.
STATIC FUNCTION Header(cBag, cTable)
   LOCAL c
   DBUSEAREA(.T., NIL, cTable, "EMPTY", .F., .F.)
   AreaZap()
   ORDCREATE(cBag, NIL, "AMOUNT")
   CloseCurrentArea()
   c := TestFileBytes(cBag + ".ntx")
RETURN "size " + Num(LEN(c)) + " flags " + Num(Le16(c, 1)) + " version " + Num(Le16(c, 3)) + ;
       " root " + Num(Le16(c, 5) + 65536 * Le16(c, 7)) + " free " + Num(Le16(c, 9)) + ;
       " key size " + Num(Le16(c, 15)) + " max " + Num(Le16(c, 19)) + " half " + Num(Le16(c, 21)) + ;
       " expression " + SUBSTR(c, 23, 6) + " root keys " + Num(Le16(c, 1025))

STATIC FUNCTION Le16(c, n)
RETURN ASC(SUBSTR(c, n, 1)) + 256 * ASC(SUBSTR(c, n + 1, 1))

// Names ascending and descending, seeks of beginnings, key numbers.
STATIC PROCEDURE Names()
   LOCAL aNames := {"Nolan", "Muñoz", "Núñez", "Nadal", "Olmo", "Nolasco", "Abad", "nolan"}
   LOCAL i
   TableCreate("names", {{"NAME", "C", 10, 0}, {"AGE", "N", 3, 0}})
   DBUSEAREA(.T., NIL, "names", "N", .F., .F.)
   FOR i := 1 TO LEN(aNames)
      AreaAppend()
      FIELD->NAME := aNames[i]
      FIELD->AGE := 20 + 5 * i
   NEXT
   ORDCREATE("byname", NIL, "NAME")
   Walk("names", {|| TRIM(FIELD->NAME)})
   Say("seek Nol " + L(DBSEEK("Nol")) + " " + TRIM(FIELD->NAME) + ;
       ", last " + L(DBSEEK("Nol", .F., .T.)) + " " + TRIM(FIELD->NAME))
   Say("seek Nox " + L(DBSEEK("Nox")) + " eof " + L(EOF()) + " recno " + Num(RECNO()) + ;
       " keyno " + Num(DBORDERINFO(3)))
   Say("soft Nox " + L(DBSEEK("Nox", .T.)) + " " + TRIM(FIELD->NAME))
   Say("soft zzz " + L(DBSEEK("zzz", .T.)) + " eof " + L(EOF()))
   DBSEEK("Núñez")
   Say("keyno of Núñez " + Num(DBORDERINFO(3)) + " count " + Num(DBORDERINFO(26)))
   DBORDERINFO(3, NIL, NIL, 3)
   Say("key goto 3 " + TRIM(FIELD->NAME))
   DBORDERINFO(3, NIL, NIL, 99)
   Say("key goto 99 eof " + L(EOF()))
   Try({|| DBGOTO("two")})
   Say("goto text: " + s_cError)
   s_cError := ""
   ORDCONDSET(NIL, NIL, NIL, NIL, NIL, NIL, NIL, NIL, NIL, NIL, .T.)
   ORDCREATE("namedesc", NIL, "NAME")
   Walk("descending", {|| TRIM(FIELD->NAME)})
   Say("descending seek N " + L(DBSEEK("N")) + " " + TRIM(FIELD->NAME))
   ORDCONDSET("AGE > 40", {|| FIELD->AGE > 40})
   ORDCREATE("older", NIL, "NAME")
   Walk("FOR AGE > 40", {|| TRIM(FIELD->NAME)})
   Say("FOR text " + ORDFOR() + " key " + ORDKEY())
   Try({|| ORDCREATE("toolong", NIL, "NAME" + SPACE(253))})
   Say("key text of 257 characters: " + s_cError + ", order " + ORDKEY())
   s_cError := ""
   CloseCurrentArea()
RETURN

STATIC FUNCTION ORDFOR()
RETURN DBORDERINFO(1)

// Scopes: exactly the keys that compare inside them.
STATIC PROCEDURE Scopes()
   LOCAL aNames := {"N1", "Ñ1", "O1", "NZ", "A" + CHR(255) + "2", "A" + CHR(255) + "1", "B", "M"}
   LOCAL i
   TableCreate("scoped", {{"NAME", "C", 4, 0}})
   DBUSEAREA(.T., NIL, "scoped", "S", .F., .F.)
   FOR i := 1 TO LEN(aNames)
      AreaAppend()
      FIELD->NAME := aNames[i]
   NEXT
   ORDCREATE("scoped", NIL, "NAME")
   Scoped("N to N", "N", "N")
   Scoped("M to N", "M", "N")
   Scoped("Ñ to Ñ", "Ñ", "Ñ")
   Scoped("FFh", "A" + CHR(255), "A" + CHR(255))
   Scoped("none left", "P", "Z")
   Scoped("crossed", "O", "M")
   DBORDERINFO(41)
   DBORDERINFO(42)
   DBGOTOP()
   Say("scopes cleared: top " + TRIM(FIELD->NAME))
   ORDCONDSET(NIL, NIL, NIL, NIL, NIL, NIL, NIL, NIL, NIL, NIL, .T.)
   ORDCREATE("scodesc", NIL, "NAME")
   Scoped("descending N to N", "N", "N")
   Scoped("descending O to M", "O", "M")
   CloseCurrentArea()
RETURN

STATIC PROCEDURE Scoped(cWhat, cTop, cBottom)
   LOCAL cTopKey, cBottomKey
   DBORDERINFO(39, NIL, NIL, cTop)
   DBORDERINFO(40, NIL, NIL, cBottom)
   DBGOTOP()
   cTopKey := IIF(EOF(), "eof", TRIM(FIELD->NAME))
   DBGOBOTTOM()
   cBottomKey := IIF(EOF(), "eof", TRIM(FIELD->NAME))
   Say("scope " + cWhat + ": top " + cTopKey + " bottom " + cBottomKey)
RETURN

// Keys follow appends and changes; a unique order takes a new key only
// when no equal one is there.
STATIC PROCEDURE Upkeep()
   TableCreate("people", {{"NAME", "C", 8, 0}, {"CITY", "C", 8, 0}})
   DBUSEAREA(.T., NIL, "people", "P", .F., .F.)
   AddPerson("Ana", "Lugo")
   AddPerson("Bea", "Soria")
   AddPerson("Ana", "Vigo")
   ORDCREATE("pcity", NIL, "CITY", NIL, .T.)
   ORDCREATE("pname", NIL, "NAME", NIL, .T.)
   Say("unique built over " + Num(LASTREC()) + " records: " + Num(DBORDERINFO(26)) + " keys")
   AddPerson("Cid", "Lugo")
   Say("new name appended: " + Num(DBORDERINFO(26)) + " keys, seek Cid " + L(DBSEEK("Cid")) + ;
       " recno " + Num(RECNO()))
   AddPerson("Bea", "Jaca")
   Say("equal name appended: " + Num(DBORDERINFO(26)) + " keys, seek Bea recno " + ;
       IIF(DBSEEK("Bea"), Num(RECNO()), "none"))
   DBGOTO(2)
   FIELD->NAME := "Dora"
   Say("changed to a new name: seek Dora " + L(DBSEEK("Dora")) + " recno " + Num(RECNO()) + ;
       ", " + Num(DBORDERINFO(26)) + " keys")
   DBGOTO(1)
   FIELD->NAME := "Eva"
   AreaCommit()
   Walk("unique names", {|| TRIM(FIELD->NAME) + Num(RECNO())})
   ORDLISTCLEAR()
   ORDLISTADD("pcity")
   ORDLISTADD("pname")
   Say("reopened: orders " + ORDNAME(1) + " " + ORDNAME(2) + " focus " + ORDSETFOCUS("PNAME") + ;
       " then " + ORDSETFOCUS(2))
   Walk("by city", {|| TRIM(FIELD->CITY)}, 1)
   CloseCurrentArea()
RETURN

STATIC FUNCTION ORDNAME(n)
RETURN DBORDERINFO(5, NIL, n)

STATIC PROCEDURE AddPerson(cName, cCity)
   AreaAppend()
   FIELD->NAME := cName
   FIELD->CITY := cCity
RETURN

// A second order closes the first; PACK and ZAP rebuild.
STATIC PROCEDURE Orders()
   LOCAL i
   TableCreate("items", {{"CODE", "N", 4, 0}})
   DBUSEAREA(.T., NIL, "items", "ITEMS", .F., .F.)
   FOR i := 1 TO 10
      AreaAppend()
      FIELD->CODE := 11 - i
   NEXT
   ORDCREATE("icode", NIL, "CODE")
   ORDCREATE("icode2", NIL, "-CODE")
   Say("after a second ORDCREATE: " + ORDNAME(1) + "/" + ORDNAME(2) + " key " + ORDKEY() + ;
       " path " + SUBSTR(DBORDERINFO(7), LEN(DBORDERINFO(7)) - 9) + " ext " + DBORDERINFO(8))
   ORDLISTADD("icode")
   ORDSETFOCUS("ICODE")
   DBGOTO(3)
   AreaDeleteRecord()
   DBGOTO(4)
   AreaDeleteRecord()
   AreaPack()
   Walk("packed", {|| Num(FIELD->CODE)})
   Walk("packed, the other order", {|| Num(FIELD->CODE)}, 1)
   AreaZap()
   Say("zapped: count " + Num(DBORDERINFO(26)) + " eof " + L(EOF()))
   AreaAppend()
   FIELD->CODE := 42
   DBGOTOP()
   Say("after zap: " + Num(FIELD->CODE) + " count " + Num(DBORDERINFO(26)))
   CloseCurrentArea()
RETURN

// The n-th write fails during a key change, for every n that the change
// makes: each failure is an error, and a rebuild makes a sound order.
STATIC PROCEDURE FailingDisk()
   LOCAL n := 0, nErrors := 0, nSound := 0, nWrites, i, cName, cSeen := ""
   TableCreate("disk", {{"NAME", "C", 250, 0}})
   DBUSEAREA(.T., NIL, "disk", "DISK", .F., .F.)
   FOR i := 1 TO 12
      AreaAppend()
      FIELD->NAME := CHR(64 + i)
   NEXT
   ORDCREATE("disk", NIL, "NAME")
   DO WHILE .T.
      n++
      s_cError := ""
      cName := "z" + Num(n)
      DBGOTO((n - 1) % 12 + 1)
      FIELD->NAME := cName
      TestWriteFault(n)
      Try({|| AreaCommit()})
      nWrites := TestWriteCount()
      TestWriteFault(0)
      IF nWrites < n
         EXIT
      ENDIF
      IF !EMPTY(s_cError)
         nErrors++
         IF !(s_cError $ cSeen)
            cSeen += IIF(EMPTY(cSeen), "", ", ") + s_cError
         ENDIF
      ENDIF
      s_cError := ""
      Try({|| ORDLISTREBUILD()})
      IF DBORDERINFO(26) == 12 .AND. DBSEEK(cName)
         nSound++
      ENDIF
   ENDDO
   n--
   s_cError := ""
   Say("failing writes: " + Num(nErrors) + " errors of " + Num(n) + " (" + cSeen + ")" + ;
       "; sound after rebuild " + Num(nSound) + " of " + Num(n))
   CloseCurrentArea()
RETURN

// Order files whose header cannot serve are error 1012 when they open.
STATIC PROCEDURE Damaged()
   LOCAL aCases := {{22, "{1}" + CHR(0)}, {22, "NAME +" + CHR(0)}, {0, CHR(0) + CHR(0)}, ;
                    {14, CHR(0) + CHR(2)}, {282, "NAME" + CHR(0)}}
   LOCAL i
   FOR i := 1 TO LEN(aCases)
      DBUSEAREA(.T., NIL, "names", "NAMES", .F., .F.)
      ORDCREATE("damaged", NIL, "NAME")
      CloseCurrentArea()
      TestPatchFile("damaged.ntx", aCases[i][1], aCases[i][2])
      DBUSEAREA(.T., NIL, "names", "NAMES", .F., .F.)
      s_cError := ""
      Try({|| ORDLISTADD("damaged")})
      Say("damaged at " + Num(aCases[i][1]) + ": " + s_cError + ", orders " + Num(DBORDERINFO(26)) + ;
          " " + ORDKEY())
      s_cError := ""
      CloseCurrentArea()
   NEXT
RETURN

// A shared order whose lock another process holds: the lock error goes
// to _NTXERR's handler, which answers retry, and the change goes in once
// the lock is free.
STATIC PROCEDURE HeldLock()
   LOCAL bChain := s_bStartBlock, nCalls := 0, bMine
   DBUSEAREA(.T., NIL, "names", "NAMES", .T., .F.)
   ORDLISTADD("byname")
   DBGOTO(1)
   AreaLockRecord(1)
   FIELD->NAME := "Aaron"
   Say("lock byte held elsewhere " + L(TestLockByte("byname.ntx", 1000000000, .T.)))
   bMine := {|e| nCalls++, s_cError := e:SubSystem + "/" + Num(e:SubCode) + " gen " + Num(e:GenCode), ;
                 IIF(nCalls == 2, TestLockByte("byname.ntx", 1000000000, .F.), NIL), EVAL(bChain, e)}
   ERRORBLOCK(bMine)
   AreaCommit()
   ERRORBLOCK({|e| Caught(e)})
   Say("lock errors " + Num(nCalls) + " (" + s_cError + "), then seek Aaron " + L(DBSEEK("Aaron")) + ;
       " recno " + Num(RECNO()))
   s_cError := ""
   CloseCurrentArea()
RETURN

// The header of an order made with a scope condition, after its build
// and after shared updates; and an order whose header gives fewer keys a
// page than its key size allows, which grows with pages of that size.
STATIC PROCEDURE Geometry()
   LOCAL c, i, n := 0, nPage
   TableCreate("geom", {{"NAME", "C", 10, 0}})
   DBUSEAREA(.T., NIL, "geom", "GEOM", .F., .F.)
   ORDCREATE("geosmall", NIL, "NAME")
   ORDCONDSET(NIL, NIL, .T.)
   ORDCREATE("geoscope", NIL, "NAME")
   CloseCurrentArea()
   Say("scoped order built: flags " + Num(Le16(TestFileBytes("geoscope.ntx"), 1)))
   TestPatchFile("geosmall.ntx", 18, CHR(4) + CHR(0) + CHR(2) + CHR(0))
   DBUSEAREA(.T., NIL, "geom", "GEOM", .T., .F.)
   ORDLISTADD("geosmall")
   ORDLISTADD("geoscope")
   FOR i := 1 TO 30
      AreaAppend()
      FIELD->NAME := CHR(65 + (i * 7) % 26) + Num(i)
      AreaCommit()
   NEXT
   CloseCurrentArea()
   Say("after shared updates: flags " + Num(Le16(TestFileBytes("geoscope.ntx"), 1)))
   c := TestFileBytes("geosmall.ntx")
   FOR nPage := 1 TO INT(LEN(c) / 1024) - 1
      n := MAX(n, Le16(c, 1024 * nPage + 1))
   NEXT
   DBUSEAREA(.T., NIL, "geom", "GEOM", .F., .F.)
   ORDLISTADD("geosmall")
   Say("four keys a page: " + Num(INT(LEN(c) / 1024) - 1) + " pages, at most " + Num(n) + " keys in one, " + ;
       Num(DBORDERINFO(26)) + " keys")
   Walk("in order", {|| TRIM(FIELD->NAME)})
   CloseCurrentArea()
RETURN

// A key change of a shared table whose order lock another process holds,
// the lock error answered with BREAK: the record stays unwritten and the
// order as it was; once the lock is free the change goes in, the record
// held once under its new key (under both index drivers).
STATIC PROCEDURE LockedUpdate(cDriver, cFile, nOffset)
   LOCAL cTable := LEFT(cFile, AT(".", cFile) - 1), i, lBroken := .F.
   TableCreate(cTable, {{"NAME", "C", 6, 0}}, cDriver)
   DBUSEAREA(.T., cDriver, cTable, "LOCKED", .F., .F.)
   FOR i := 1 TO 3
      AreaAppend()
      FIELD->NAME := {"Alba", "Mora", "Cano"}[i]
   NEXT
   ORDCREATE(cTable, "NAME", "NAME")
   CloseCurrentArea()
   DBUSEAREA(.T., cDriver, cTable, "LOCKED", .T., .F.)
   ORDLISTADD(cTable)
   DBGOTO(2)
   AreaLockRecord(2)
   FIELD->NAME := "Nieto"
   TestLockByte(cFile, nOffset, .T.)
   ERRORBLOCK({|e| s_cError := e:SubSystem + "/" + Num(e:SubCode), BREAK(e)})
   BEGIN SEQUENCE
      AreaCommit()
   RECOVER
      lBroken := .T.
   END SEQUENCE
   ERRORBLOCK({|e| Caught(e)})
   TestLockByte(cFile, nOffset, .F.)
   Say(cDriver + " lock refused: broken off " + L(lBroken) + " (" + s_cError + ")")
   s_cError := ""
   AreaCommit()
   Walk(cDriver + " then", {|| TRIM(FIELD->NAME) + Num(RECNO())})
   Say(cDriver + " keys " + Num(DBORDERINFO(26)) + ", seek Nieto " + L(DBSEEK("Nieto")) + " recno " + ;
       Num(RECNO()) + ", seek Mora " + L(DBSEEK("Mora")))
   CloseCurrentArea()
RETURN

// Every key in order (of order n, else the controlling one).
STATIC PROCEDURE Walk(cWhat, bShow, nOrder)
   LOCAL c := "", nOld := 0
   IF nOrder != NIL
      nOld := DBORDERINFO(6)
      ORDSETFOCUS(nOrder)
   ENDIF
   DBGOTOP()
   DO WHILE !EOF()
      c += IIF(EMPTY(c), "", " ") + EVAL(bShow)
      DBSKIP(1)
   ENDDO
   IF nOrder != NIL
      ORDSETFOCUS(nOld)
   ENDIF
   Say(cWhat + ": " + c)
RETURN

STATIC FUNCTION Caught(e)
   s_cError := e:SubSystem + "/" + Num(e:SubCode) + " gen " + Num(e:GenCode)
   IF e:CanDefault
      RETURN .F.
   ENDIF
   BREAK(e)
RETURN NIL

// A part of the test; an error that ends it is shown.
STATIC PROCEDURE Step(bPart)
   s_cError := ""
   Try(bPart)
   IF !EMPTY(s_cError)
      Say("error " + s_cError + " in " + PROCNAME(1))
   ENDIF
RETURN

STATIC PROCEDURE Try(bStep)
   BEGIN SEQUENCE
      EVAL(bStep)
   END SEQUENCE
RETURN

STATIC PROCEDURE Say(c)
   OUTSTD(c + CHR(10))
RETURN

STATIC FUNCTION Num(n)
RETURN LTRIM(STR(n))

STATIC FUNCTION L(x)
RETURN IIF(x, ".T.", ".F.")
