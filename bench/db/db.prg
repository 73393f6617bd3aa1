// The database workloads on our side: one run does one step on the table
// "t" in the current folder, opened exclusive, with the driver named.
//   bench_db DRIVER STEP N
// append: creates t.dbf and appends N records (KEY C20, DATA C40);
// build: creates the order on KEY (t.ntx, or the tag KEY in t.cdx);
// seek: 200,000 seeks (or N, if fewer) of keys of random records, reading DATA;
// walk: reads DATA of every record in key order.
// Keys are made from the record number by the same arithmetic as the peer's
// (bench/db/peer.c), so that both print the same answer.
EXTERNAL OUTSTD AS StdOutParams
EXTERNAL TableCreate AS TableCreate
EXTERNAL AreaAppend AS AreaAppend
EXTERNAL AreaSeek AS AreaSeek
EXTERNAL CloseCurrentArea AS CloseCurrentArea

STATIC s_cPairs

PROCEDURE Main(cDriver, cStep, cSize)
   LOCAL n := VAL(cSize)
   LOCAL i
   s_cPairs := ""
   FOR i := 0 TO 675
      s_cPairs += CHR(65 + INT(i / 26)) + CHR(65 + i % 26)
   NEXT
   DO CASE
   CASE cStep == "append"
      Append(cDriver, n)
   CASE cStep == "build"
      Build(cDriver)
   CASE cStep == "seek"
      Seek(cDriver, n)
   CASE cStep == "walk"
      Walk(cDriver)
   ENDCASE
RETURN

// The key of record i: ten letter pairs from four steps of a linear
// congruential generator started at i; every number stays below 2^53.
STATIC FUNCTION KeyOf(i)
   LOCAL x := (i * 69069 + 1013904223) % 4294967296
   LOCAL cKey := "", k
   FOR k := 1 TO 4
      cKey += SUBSTR(s_cPairs, x % 676 * 2 + 1, 2)
      cKey += SUBSTR(s_cPairs, INT(x / 676) % 676 * 2 + 1, 2)
      IF k < 4
         cKey += SUBSTR(s_cPairs, INT(x / 456976) % 676 * 2 + 1, 2)
      ENDIF
      x := (x * 69069 + 1) % 4294967296
   NEXT
RETURN cKey

STATIC PROCEDURE Open(cDriver)
   DBUSEAREA(.T., cDriver, "t", "T", .F., .F.)
   ORDLISTADD("t")
RETURN

STATIC PROCEDURE Append(cDriver, n)
   LOCAL i
   TableCreate("t", {{"KEY", "C", 20, 0}, {"DATA", "C", 40, 0}}, cDriver)
   DBUSEAREA(.T., cDriver, "t", "T", .F., .F.)
   FOR i := 1 TO n
      AreaAppend()
      FIELD->KEY := KeyOf(i)
      FIELD->DATA := STR(i, 10) + "abcdefghijklmnopqrstuvwxyz0123"
   NEXT
   Say(LTRIM(STR(RECNO())) + " " + FIELD->KEY)
   CloseCurrentArea()
RETURN

STATIC PROCEDURE Build(cDriver)
   LOCAL cFirst
   DBUSEAREA(.T., cDriver, "t", "T", .F., .F.)
   IF cDriver == "DBFNTX"
      ORDCREATE("t", NIL, "KEY")
   ELSE
      ORDCREATE(NIL, "KEY", "KEY")
   ENDIF
   DBGOTOP()
   cFirst := FIELD->KEY
   DBGOBOTTOM()
   Say(cFirst + " " + FIELD->KEY)
   CloseCurrentArea()
RETURN

// Record numbers to seek come from a second generator, the same in the peer.
STATIC PROCEDURE Seek(cDriver, n)
   LOCAL r := 12345, i, nFound := 0, nSum := 0
   Open(cDriver)
   FOR i := 1 TO MIN(200000, n)
      r := (r * 69069 + 1) % 4294967296
      IF AreaSeek(KeyOf(r % n + 1))
         nFound++
         nSum += VAL(LEFT(FIELD->DATA, 10))
      ENDIF
   NEXT
   Say(LTRIM(STR(nFound)) + " " + LTRIM(STR(nSum, 20, 0)))
   CloseCurrentArea()
RETURN

STATIC PROCEDURE Walk(cDriver)
   LOCAL nCount := 0, nSum := 0
   Open(cDriver)
   DBGOTOP()
   DO WHILE !EOF()
      nCount++
      nSum := (nSum * 31 + VAL(LEFT(FIELD->DATA, 10))) % 1000000007
      DBSKIP()
   ENDDO
   Say(LTRIM(STR(nCount)) + " " + LTRIM(STR(nSum, 20, 0)))
   CloseCurrentArea()
RETURN

STATIC PROCEDURE Say(c)
   OUTSTD(c + CHR(10))
RETURN
