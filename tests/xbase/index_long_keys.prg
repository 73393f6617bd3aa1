// Keys of the greatest length in two orders of one table (for CDX, two
// tags of one bag, whose pages come from one free list), appended one by
// one after a build over 60 records: CDX inner pages then hold two entries
// and NTX pages two keys, so appends split pages all the way up. Every
// hundred appends a walk of each order meets every record once, and the
// key count agrees.
EXTERNAL OUTSTD AS StdOutParams
EXTERNAL TableCreate AS TableCreate
EXTERNAL AreaAppend AS AreaAppend
EXTERNAL CloseCurrentArea AS CloseCurrentArea

PROCEDURE Main()
   Grow("DBFNTX", "longntx", 256)
   Grow("DBFCDX", "longcdx", 240)
   Uneven("DBFNTX")
   Uneven("DBFCDX")
RETURN

// One leaf of long keys that compress unevenly: seven equal keys, cheap
// after the first, then seven that share only their first 201 bytes with
// the one before. An eighth of those splits the leaf in the middle, where
// the right half loses the compression of its first key: the halves must
// still hold every key.
STATIC PROCEDURE Uneven(cDriver)
   LOCAL i, n := 0, cEqual := REPLICATE("y", 160)
   TableCreate("uneven", {{"K", "C", 240, 0}}, cDriver)
   DBUSEAREA(.T., cDriver, "uneven", "U", .F., .F.)
   ORDCREATE("uneven", "T", "K")
   FOR i := 1 TO 15
      AreaAppend()
      FIELD->K := IIF(i <= 7, cEqual, cEqual + SPACE(41) + CHR(58 + i) + REPLICATE("q", 37))
   NEXT
   DBGOTOP()
   DO WHILE !EOF() .AND. n <= 15
      n++
      DBSKIP(1)
   ENDDO
   OUTSTD(cDriver + " uneven leaf: the walk meets " + LTRIM(STR(n)) + " of 15, the key count is " + ;
          LTRIM(STR(DBORDERINFO(26))) + CHR(10))
   CloseCurrentArea()
RETURN

STATIC PROCEDURE Grow(cDriver, cTable, nLen)
   LOCAL i, n, nOrder, nSeed := 7, cBad := ""
   TableCreate(cTable, {{"K", "C", nLen, 0}, {"C", "C", 3, 0}}, cDriver)
   DBUSEAREA(.T., cDriver, cTable, "R", .F., .F.)
   FOR i := 1 TO 60
      AreaAppend()
      FIELD->K := Key(@nSeed)
      FIELD->C := STR(i % 7, 3)
   NEXT
   IF cDriver == "DBFCDX"
      ORDCREATE(cTable, "LONG", "K")
      ORDCONDSET(NIL, NIL, NIL, NIL, NIL, NIL, NIL, NIL, NIL, NIL, NIL, NIL, .T.)
      ORDCREATE(cTable, "CODE", "C")
   ELSE
      ORDCREATE(cTable + "1", "LONG", "K")
      ORDCREATE(cTable + "2", "CODE", "C")
      ORDLISTCLEAR()
      ORDLISTADD(cTable + "1")
      ORDLISTADD(cTable + "2")
   ENDIF
   FOR i := 61 TO 1600
      AreaAppend()
      FIELD->K := Key(@nSeed)
      FIELD->C := STR(i % 7, 3)
      IF i % 100 == 0
         FOR nOrder := 1 TO 2
            ORDSETFOCUS(nOrder)
            DBGOTOP()
            n := 0
            DO WHILE !EOF() .AND. n <= i
               n++
               DBSKIP(1)
            ENDDO
            IF EMPTY(cBad) .AND. (n != i .OR. DBORDERINFO(26) != i)
               cBad := " order " + LTRIM(STR(nOrder)) + " wrong after " + LTRIM(STR(i)) + ;
                       " appends: the walk meets " + LTRIM(STR(n)) + ", the key count is " + ;
                       LTRIM(STR(DBORDERINFO(26)))
            ENDIF
         NEXT
      ENDIF
   NEXT
   OUTSTD(cDriver + " keys of " + LTRIM(STR(nLen)) + ":" + IIF(EMPTY(cBad), " 1600 records walked", cBad) + CHR(10))
   CloseCurrentArea()
RETURN

// Long keys that share beginnings of many lengths, with tails of any
// length, as names and addresses do.
STATIC FUNCTION Key(nSeed)
   LOCAL cKey, n
   nSeed := (nSeed * 16807) % 2147483647
   cKey := REPLICATE("x", 150 + nSeed % 50)
   nSeed := (nSeed * 16807) % 2147483647
   FOR n := 1 TO nSeed % 41
      nSeed := (nSeed * 16807) % 2147483647
      cKey += CHR(97 + nSeed % 26)
   NEXT
RETURN cKey
