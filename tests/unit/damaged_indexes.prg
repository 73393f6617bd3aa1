// The table beside the damaged indexes, and the use made of them: walks
// both ways, seeks, a key count, a key change and an append, in every
// order the file holds. Any error breaks out of the order at hand.
EXTERNAL TableCreate AS TableCreate
EXTERNAL AreaAppend AS AreaAppend
EXTERNAL CloseCurrentArea AS CloseCurrentArea
EXTERNAL DBSEEK AS AreaSeek

FUNCTION MakeIndexTable()
   LOCAL i, aNames := {"Mu" + CHR(241) + "oz", "ana", "Zoe", "Ana", "Mu", "Nora"}
   TableCreate("fz", {{"NAME", "C", 10, 0}, {"LONG", "C", 240, 0}, {"N", "N", 6, 2}}, "DBF")
   DBUSEAREA(.T., "DBF", "fz", "FZ", .F., .F.)
   FOR i := 1 TO LEN(aNames)
      AreaAppend()
      FIELD->NAME := aNames[i]
      FIELD->LONG := REPLICATE(CHR(64 + i), 10 * i) + REPLICATE("x", 200)
      FIELD->N := 7 - i * 2.5
   NEXT
   CloseCurrentArea()
RETURN NIL

// A sound index of the table, for the seeds.
FUNCTION MakeIndex(cDriver, cBag, cKey)
   DBUSEAREA(.T., cDriver, "fz", "FZ", .F., .F.)
   ORDCREATE(cBag, "T", cKey)
   CloseCurrentArea()
RETURN NIL

FUNCTION WalkIndex(cDriver, cBag)
   LOCAL nSeen := 0, nOrder
   LOCAL bOld := ERRORBLOCK({|e| BREAK(e)})
   BEGIN SEQUENCE
      DBUSEAREA(.T., cDriver, "fz", "FZ", .F., .F.)
      ORDLISTADD(cBag)
   END SEQUENCE
   FOR nOrder := 1 TO 3
      IF !USED()
         EXIT
      ENDIF
      BEGIN SEQUENCE
         ORDSETFOCUS(nOrder)
         nSeen += UseOrder()
      END SEQUENCE
   NEXT
   BEGIN SEQUENCE
      IF USED()
         CloseCurrentArea()
      ENDIF
   END SEQUENCE
   ERRORBLOCK(bOld)
RETURN nSeen

STATIC FUNCTION UseOrder()
   LOCAL n := 0
   DBGOTOP()
   DO WHILE !EOF() .AND. n < 100
      DBSKIP(1)
      n++
   ENDDO
   DBGOBOTTOM()
   DO WHILE !BOF() .AND. n < 200
      DBSKIP(-1)
      n++
   ENDDO
   DBSEEK("Mu")
   DBSEEK("Zz", .T.)
   DBSEEK(-3)
   DBSEEK("Ana", .F., .T.)
   n += DBORDERINFO(26)
   n += DBORDERINFO(3)
   DBORDERINFO(3, NIL, NIL, 3)
   DBGOTO(2)
   FIELD->NAME := "changed"
   FIELD->N := 1
   DBGOTO(1)
   AreaAppend()
   FIELD->NAME := "appended"
   FIELD->LONG := "Ana"
   DBGOTOP()
   DO WHILE !EOF() .AND. n < 300
      DBSKIP(1)
      n++
   ENDDO
RETURN n
