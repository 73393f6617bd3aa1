// Processes sharing one indexed table. "init" creates it with 200 records
// and two orders (names ascending, amounts descending); four "worker"s
// each change the keys of their own records and append some, under
// record locks, while a "walker" walks both orders from end to end again
// and again; "check" then opens the table alone and shows that each order
// holds exactly the table's keys: every record once, in key order, each
// found again by a seek of its own key, and a key count equal to the
// record count.
//
//   index_share DRIVER init | worker N | walker | check
EXTERNAL OUTSTD AS StdOutParams
EXTERNAL TableCreate AS TableCreate
EXTERNAL AreaAppend AS AreaAppend
EXTERNAL AreaLockRecord AS AreaLockRecord
EXTERNAL AreaUnlock AS AreaUnlock
EXTERNAL CloseCurrentArea AS CloseCurrentArea
EXTERNAL DBSEEK AS AreaSeek

STATIC s_nSeed := 1
STATIC s_cDriver := ""

PROCEDURE Main(cDriver, cRole, cWho)
   s_cDriver := cDriver
   DO CASE
   CASE cRole == "init"
      Init()
   CASE cRole == "worker"
      Work(VAL(cWho))
   CASE cRole == "walker"
      Walk()
   CASE cRole == "check"
      Check()
   ENDCASE
RETURN

// Park and Miller's generator: the same numbers on every build.
STATIC FUNCTION Random(n)
   s_nSeed := (s_nSeed * 16807) % 2147483647
RETURN s_nSeed % n

STATIC FUNCTION RandomName()
   LOCAL aPool := {"Ana", "ana", "Ángel", "Álvaro", "Íñigo", "Ñandú", "Nora", "Núñez", "Óscar", ;
                   "Zoe", "zurdo", "Emilia", "Éter", "Muñoz", "Mu", "Munoz", "M"}
RETURN aPool[1 + Random(LEN(aPool))] + IIF(Random(3) == 0, CHR(65 + Random(26)), "")

STATIC PROCEDURE Open(lShared)
   DBUSEAREA(.T., s_cDriver, "share", "S", lShared, .F.)
   IF s_cDriver == "DBFCDX"
      ORDLISTADD("share")
   ELSE
      ORDLISTADD("byname")
      ORDLISTADD("byamount")
   ENDIF
RETURN

STATIC PROCEDURE Init()
   LOCAL i
   TableCreate("share", {{"NAME", "C", 10, 0}, {"AMOUNT", "N", 8, 2}, {"WHO", "N", 2, 0}}, s_cDriver)
   DBUSEAREA(.T., s_cDriver, "share", "S", .F., .F.)
   s_nSeed := 99
   FOR i := 1 TO 200
      AreaAppend()
      FIELD->NAME := RandomName()
      FIELD->AMOUNT := Random(20000) / 100 - 100
      FIELD->WHO := (i - 1) % 4 + 1
   NEXT
   IF s_cDriver == "DBFCDX"
      ORDCREATE("share", "BYNAME", "NAME")
      ORDCONDSET(NIL, NIL, NIL, NIL, NIL, NIL, NIL, NIL, NIL, NIL, .T., NIL, .T.)
      ORDCREATE("share", "BYAMOUNT", "AMOUNT")
   ELSE
      ORDCREATE("byname", "BYNAME", "NAME")
      ORDCONDSET(NIL, NIL, NIL, NIL, NIL, NIL, NIL, NIL, NIL, NIL, .T.)
      ORDCREATE("byamount", "BYAMOUNT", "AMOUNT")
   ENDIF
   CloseCurrentArea()
RETURN

// 1,000 changes of this worker's records (those it was given and those it
// appended), one append in ten.
STATIC PROCEDURE Work(nWho)
   LOCAL i, aMine := {}, nRec
   s_nSeed := nWho * 1000 + 7
   Open(.T.)
   FOR i := nWho TO 200 STEP 4
      AADD(aMine, i)
   NEXT
   FOR i := 1 TO 1000
      IF i % 10 == 0
         AreaAppend()
         FIELD->WHO := nWho
         AADD(aMine, RECNO())
      ELSE
         nRec := aMine[1 + Random(LEN(aMine))]
         DBGOTO(nRec)
         DO WHILE !AreaLockRecord()
         ENDDO
      ENDIF
      FIELD->NAME := RandomName()
      FIELD->AMOUNT := Random(20000) / 100 - 100
      AreaUnlock()
   NEXT
   CloseCurrentArea()
RETURN

// Walks both orders 25 times while the workers change them. A walk must
// end: it may meet a moving record twice, never a thousand times.
STATIC PROCEDURE Walk()
   LOCAL i, nOrder, nSteps, nEnded := 0
   Open(.T.)
   FOR i := 1 TO 25
      FOR nOrder := 1 TO 2
         ORDSETFOCUS(nOrder)
         DBGOTOP()
         nSteps := 0
         DO WHILE !EOF() .AND. nSteps < 5000
            nSteps++
            DBSKIP(1)
         ENDDO
         IF EOF()
            nEnded++
         ENDIF
      NEXT
   NEXT
   Say("walks ended " + Num(nEnded))
   CloseCurrentArea()
RETURN

STATIC PROCEDURE Check()
   LOCAL nOrder, aSeen, nVisits, lSorted, lOnce, lFound, xPrev, xKey, nRec, i
   Open(.F.)
   Say("records " + Num(LASTREC()))
   FOR nOrder := 1 TO 2
      ORDSETFOCUS(nOrder)
      aSeen := {}
      FOR i := 1 TO LASTREC()
         AADD(aSeen, 0)
      NEXT
      nVisits := 0
      lSorted := .T.
      xPrev := NIL
      DBGOTOP()
      DO WHILE !EOF() .AND. nVisits <= LASTREC()
         nVisits++
         aSeen[RECNO()]++
         xKey := IIF(nOrder == 1, FIELD->NAME, FIELD->AMOUNT)
         IF xPrev != NIL .AND. IIF(nOrder == 1, xKey < xPrev, xKey > xPrev)
            lSorted := .F.
         ENDIF
         xPrev := xKey
         DBSKIP(1)
      ENDDO
      lOnce := nVisits == LASTREC()
      FOR i := 1 TO LASTREC()
         IF aSeen[i] != 1
            lOnce := .F.
         ENDIF
      NEXT
      lFound := .T.
      FOR nRec := 1 TO LASTREC()
         DBGOTO(nRec)
         xKey := IIF(nOrder == 1, FIELD->NAME, FIELD->AMOUNT)
         DBSEEK(xKey)
         IF !FOUND() .OR. !(IIF(nOrder == 1, FIELD->NAME == xKey, FIELD->AMOUNT == xKey))
            lFound := .F.
         ENDIF
      NEXT
      Say(ORDSETFOCUS() + ": sorted " + Flag(lSorted) + ", every record once " + Flag(lOnce) + ;
          ", each key found " + Flag(lFound) + ", key count " + Num(ORDKEYCOUNT()))
   NEXT
   CloseCurrentArea()
RETURN

STATIC FUNCTION Flag(l)
RETURN IIF(l, ".T.", ".F.")

STATIC FUNCTION Num(n)
RETURN LTRIM(STR(n))

STATIC PROCEDURE Say(cText)
   OUTSTD(cText + CHR(10))
RETURN
