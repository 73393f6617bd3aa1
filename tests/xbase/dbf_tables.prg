// DBF tables with DBT memos through the DBF driver: create, append, change,
// read back after reopening, the phantom record past the end, a number too
// wide for its field, delete, recall, pack, sort and zap.
EXTERNAL OUTSTD AS StdOutParams
EXTERNAL TableCreate AS TableCreate
EXTERNAL AreaAppend AS AreaAppend
EXTERNAL AreaDeleteRecord AS AreaDeleteRecord
EXTERNAL AreaRecallRecord AS AreaRecallRecord
EXTERNAL AreaPack AS AreaPack
EXTERNAL AreaZap AS AreaZap
EXTERNAL AreaInfo AS AreaInfo
EXTERNAL AreaSortTo AS AreaSortTo
EXTERNAL CloseCurrentArea AS CloseCurrentArea
EXTERNAL SelectAreaParam AS SelectAreaParam
EXTERNAL MemUsed AS MemUsedNative

PROCEDURE Main()
   LOCAL aStruct := {{"NAME", "C", 20, 0}, {"AGE", "N", 3, 0}, {"BORN", "D", 8, 0}, ;
                     {"OK", "L", 1, 0}, {"NOTES", "M", 10, 0}, {"AMOUNT", "N", 8, 2}}
   LOCAL i, cLong := ""

   SET(4, "yyyy/mm/dd")
   RDDREGISTER("DBF", 1)
   ERRORBLOCK({|e| Report(e)})
   Say("created " + IIF(TableCreate("people", aStruct, "DBF"), "yes", "no"))
   DBUSEAREA(.T., "DBF", "people", "P", .F., .F.)
   Say("open " + IIF(USED(), "yes", "no") + " lastrec " + Num(LASTREC()) + " header " + ;
       Num(AreaInfo(3)) + " record " + Num(AreaInfo(7)))

   FOR i := 1 TO 40
      cLong += "line " + STR(i, 3) + " of a memo that runs over several blocks" + CHR(13) + CHR(10)
   NEXT
   AddPerson("Mu" + CHR(241) + "oz", 41, CTOD("1985/03/17"), .T., cLong, -12.5)
   AddPerson("Ames", 7, CTOD(""), .F., "short", 3)
   AddPerson("Zo" + CHR(235), -5, CTOD("2026/01/01"), .T., "", 99999.99)
   AddPerson("Ames", 7, CTOD("2000/02/29"), .F., "second Ames", -0.01)
   Say("lastrec " + Num(LASTREC()) + " recno " + Num(RECNO()))
   CloseCurrentArea()

   DBUSEAREA(.T., "DBF", "people", "P", .F., .F.)
   DO WHILE !EOF()
      Show()
      DBSKIP(1)
   ENDDO
   Say("memo length " + Num(LEN(FIELD->NOTES)) + " at eof")

   DBGOTO(1)
   Say("first memo " + IIF(FIELD->NOTES == cLong, "whole", "cut") + " " + Num(LEN(FIELD->NOTES)))
   FIELD->NOTES := "now short"
   DBGOTO(1)
   Say("rewritten " + FIELD->NOTES)
   FIELD->NOTES := REPLICATE("long memo ", 7000) + "end"
   DBGOTO(2)
   DBGOTO(1)
   Say("memo of " + Num(LEN(FIELD->NOTES)) + " bytes whole " + L(FIELD->NOTES == REPLICATE("long memo ", 7000) + "end"))

   DBGOTO(99)
   Say("past the end bof " + L(BOF()) + " eof " + L(EOF()) + " recno " + Num(RECNO()) + ;
       " name [" + FIELD->NAME + "]")
   FIELD->NAME := "nobody"
   Say("phantom name [" + FIELD->NAME + "] lastrec " + Num(LASTREC()))

   DBGOTO(2)
   FIELD->AGE := 12345
   Say("too wide age " + Num(FIELD->AGE))
   FIELD->AGE := 8

   DBGOTO(3)
   AreaDeleteRecord()
   Say("deleted " + L(DELETED()))
   AreaRecallRecord()
   Say("recalled " + L(!DELETED()))
   AreaDeleteRecord()
   DBGOTO(1)
   AreaDeleteRecord()
   AreaPack()
   Say("packed lastrec " + Num(LASTREC()) + " recno " + Num(RECNO()))
   DBGOTOP()
   DO WHILE !EOF()
      Show()
      DBSKIP(1)
   ENDDO
   AddPerson("Baez", 7, CTOD("1999/12/31"), .T., "third seven", -3)
   AddPerson("Cruz", 30, CTOD("1970/01/01"), .T., "", -250)
   AddPerson("Diaz", 7, CTOD("1960/01/01"), .F., "", 0)

   Say("sorted by age, ties in record order")
   TableCreate("sorted", aStruct, "DBF")
   DBUSEAREA(.T., "DBF", "sorted", "S", .F., .F.)
   SelectAreaParam("P")
   Say("sort " + IIF(AreaSortTo("S", {{2, 0}}), "done", "failed"))
   SelectAreaParam("S")
   DBGOTOP()
   DO WHILE !EOF()
      Show()
      DBSKIP(1)
   ENDDO
   Say("sorted by amount, downwards")
   AreaZap()
   SelectAreaParam("P")
   AreaSortTo("S", {{6, 4}})
   SelectAreaParam("S")
   DBGOTOP()
   DO WHILE !EOF()
      Show()
      DBSKIP(1)
   ENDDO
   Related()
   CloseCurrentArea()
   BigRecords()
   ShortKeys()
   MemoryFlat()
   CharStores()
   TextLengths()

   SelectAreaParam("P")
   i := LASTREC()
   AreaZap()
   Say("zapped recno " + Num(RECNO()) + " (was " + Num(i) + ") lastrec " + Num(LASTREC()))
   CloseCurrentArea()
   DBUSEAREA(.T., "DBF", "people", "P", .F., .F.)
   Say("reopened lastrec " + Num(LASTREC()) + " eof " + L(EOF()))
   CloseCurrentArea()
RETURN

// The sorted table follows the people table by record number.
STATIC PROCEDURE Related()
   SelectAreaParam("P")
   DBSETRELATION("S", {|| 6 - RECNO()}, "6 - RECNO()")
   DBGOTOP()
   DO WHILE !EOF()
      Say("parent " + Num(RECNO()) + " " + RTRIM(FIELD->NAME) + " child " + Num(S->(RECNO())) + " " + ;
          RTRIM(S->NAME) + " eof " + L(S->(EOF())))
      DBSKIP(1)
   ENDDO
   SelectAreaParam("S")
RETURN

// A key whose flags call a field of one byte a 32-bit integer (128), or
// one of bytes too (160), in records of two bytes that fill a sorter page:
// the sort reads no byte beyond the record, and orders the field by its
// other flags.
STATIC PROCEDURE ShortKeys()
   LOCAL aShort := {{"K", "C", 1, 0}}, n, c, nFlags, aFlags := {128, 160}, i
   TableCreate("short", aShort, "DBF")
   TableCreate("shortsort", aShort, "DBF")
   DBUSEAREA(.T., "DBF", "short", "SHORT", .F., .F.)
   FOR n := 1 TO 8200
      AreaAppend()
      FIELD->K := CHR(65 + (n * 7) % 26)
   NEXT
   DBUSEAREA(.T., "DBF", "shortsort", "SHORTSORT", .F., .F.)
   FOR i := 1 TO 2
      nFlags := aFlags[i]
      SelectAreaParam("SHORTSORT")
      AreaZap()
      SelectAreaParam("SHORT")
      AreaSortTo("SHORTSORT", {{1, nFlags}})
      SelectAreaParam("SHORTSORT")
      DBGOTOP()
      c := ""
      DO WHILE !EOF()
         IF !(Rt(c, 1) == FIELD->K)
            c += FIELD->K
         ENDIF
         DBSKIP(1)
      ENDDO
      Say("one-byte key, flags " + Num(nFlags) + ": " + Num(LASTREC()) + " " + c)
   NEXT
   CloseCurrentArea()
   SelectAreaParam("SHORT")
   CloseCurrentArea()
RETURN

STATIC FUNCTION Rt(c, n)
RETURN SUBSTR(c, LEN(c) - n + 1)

// Records longer than a sorter page still sort.
STATIC PROCEDURE BigRecords()
   LOCAL aBig := {{"PAD", "C", 20000, 0}, {"K", "N", 5, 1}}, n
   TableCreate("big", aBig, "DBF")
   TableCreate("bigsort", aBig, "DBF")
   DBUSEAREA(.T., "DBF", "big", "BIG", .F., .F.)
   FOR n := 1 TO 5
      AreaAppend()
      FIELD->PAD := REPLICATE(CHR(64 + n), 20000)
      FIELD->K := (3 - n) * 1.5
   NEXT
   DBUSEAREA(.T., "DBF", "bigsort", "BIGSORT", .F., .F.)
   SelectAreaParam("BIG")
   AreaSortTo("BIGSORT", {{2, 0}})
   SelectAreaParam("BIGSORT")
   DBGOTOP()
   n := ""
   DO WHILE !EOF()
      n += LEFT(FIELD->PAD, 1) + STR(FIELD->K, 5, 1) + IIF(SUBSTR(FIELD->PAD, 20000, 1) == LEFT(FIELD->PAD, 1), "", "!") + " "
      DBSKIP(1)
   ENDDO
   Say("big records sorted: " + n)
   CloseCurrentArea()
   SelectAreaParam("BIG")
   CloseCurrentArea()
RETURN

// Walking a table holds no more memory at its end than after its start
// (numbers only: strings read are the collector's until it runs).
STATIC PROCEDURE MemoryFlat()
   LOCAL n, nStart
   TableCreate("many", {{"N", "N", 8, 0}, {"NOTES", "M", 10, 0}}, "DBF")
   DBUSEAREA(.T., "DBF", "many", "MANY", .F., .F.)
   FOR n := 1 TO 3000
      AreaAppend()
      FIELD->N := n
      FIELD->NOTES := "memo " + STR(n)
   NEXT
   DBGOTOP()
   DO WHILE !EOF()
      n := FIELD->N + IIF(DELETED(), 1, 0)
      DBSKIP(1)
      IF RECNO() == 1000
         nStart := MemUsed()
      ENDIF
   ENDDO
   // A byte per record would show as 2,000.
   Say("memory over the last 2,000 of 3,000 records grew by less than 1 KB " + L(MemUsed() - nStart < 1024))
   CloseCurrentArea()
RETURN

// Texts of every length from 0 to 70 into character fields of 3, 17, 40
// and 70 bytes, each followed by a shorter text into the widest, read back
// in the record just appended and again after reopening against the text
// cut or padded to its field.
STATIC PROCEDURE TextLengths()
   LOCAL cAll := "", i, n, nBad := 0, nAfter := 0
   FOR i := 1 TO 70
      cAll += CHR(IIF(i <= 26, 64 + i, IIF(i <= 52, 70 + i, i - 5)))
   NEXT
   TableCreate("lengths", {{"A", "C", 3, 0}, {"B", "C", 17, 0}, {"C", "C", 40, 0}, {"D", "C", 70, 0}}, "DBF")
   DBUSEAREA(.T., "DBF", "lengths", "LN", .F., .F.)
   FOR n := 0 TO 70
      AreaAppend()
      FIELD->A := LEFT(cAll, n)
      FIELD->B := LEFT(cAll, n)
      FIELD->C := LEFT(cAll, n)
      FIELD->D := SUBSTR(cAll, n + 1) + LEFT(cAll, n)
      FIELD->D := LEFT(cAll, n)
      nBad += LengthsWrong(cAll, n)
   NEXT
   CloseCurrentArea()
   DBUSEAREA(.T., "DBF", "lengths", "LN", .F., .F.)
   DO WHILE !EOF()
      nAfter += LengthsWrong(cAll, RECNO() - 1)
      DBSKIP(1)
   ENDDO
   Say("lengths " + Num(LASTREC()) + " wrong " + Num(nBad) + " after reopening " + Num(nAfter) + ;
       " [" + FIELD->A + "]")
   DBGOTO(18)
   Say("seventeen [" + FIELD->A + "|" + FIELD->B + "|" + TRIM(FIELD->C) + "|" + TRIM(FIELD->D) + "]")
   CloseCurrentArea()
RETURN

STATIC FUNCTION LengthsWrong(cAll, n)
   LOCAL nWrong := 0
   nWrong += IIF(FIELD->A == Fitted(cAll, n, 3), 0, 1)
   nWrong += IIF(FIELD->B == Fitted(cAll, n, 17), 0, 1)
   nWrong += IIF(FIELD->C == Fitted(cAll, n, 40), 0, 1)
   nWrong += IIF(FIELD->D == Fitted(cAll, n, 70), 0, 1)
RETURN nWrong

STATIC FUNCTION Fitted(cAll, n, nLen)
RETURN IIF(n >= nLen, LEFT(cAll, nLen), LEFT(cAll, n) + SPACE(nLen - n))

// Stores of text into a character field: into the record just appended,
// into one read but not yet changed, at the phantom record, into a child
// whose relation has not moved it yet, into a shared table without the
// record's lock, of other types and into other field types, and into a
// field that is not there; each value read back after reopening.
STATIC PROCEDURE CharStores()
   LOCAL bOld, i
   TableCreate("stores", {{"TXT", "C", 5, 0}, {"FLAG", "L", 1, 0}, {"NOTE", "M", 10, 0}}, "DBF")
   DBUSEAREA(.T., "DBF", "stores", "ST", .T., .F.)
   FOR i := 1 TO 3
      AreaAppend()
      FIELD->TXT := "abcdefgh"
      Say("appended " + Num(i) + " cut [" + FIELD->TXT + "]")
      FIELD->TXT := SUBSTR("xyz", i)
      Say("padded [" + FIELD->TXT + "]")
   NEXT
   bOld := ERRORBLOCK({|e| Report(e), BREAK(e)})
   BEGIN SEQUENCE
      FIELD->TXT := 12
   END SEQUENCE
   BEGIN SEQUENCE
      FIELD->FLAG := "T"
   END SEQUENCE
   FIELD->NOTE := "a memo"
   FIELD->TXT := "12345"
   Say("after the errors [" + FIELD->TXT + "] " + L(FIELD->FLAG) + " " + FIELD->NOTE)
   DBGOTO(1)
   Say("read first [" + FIELD->TXT + "]")
   BEGIN SEQUENCE
      FIELD->TXT := "nolck"
   END SEQUENCE
   Say("without the lock [" + FIELD->TXT + "] rlock " + L(RLOCK()))
   FIELD->TXT := "cold"
   FIELD->TXT := FIELD->TXT + "!"
   Say("read, then stored twice [" + FIELD->TXT + "]")
   DBGOTO(9)
   FIELD->TXT := "ghost"
   Say("phantom [" + FIELD->TXT + "] eof " + L(EOF()))
   TableCreate("kids", {{"TXT", "C", 5, 0}}, "DBF")
   DBUSEAREA(.T., "DBF", "kids", "KID", .F., .F.)
   FOR i := 1 TO 3
      AreaAppend()
   NEXT
   SelectAreaParam("ST")
   DBSETRELATION("KID", {|| 4 - RECNO()}, "4 - RECNO()")
   DBGOTO(2)
   KID->TXT := "two"
   DBGOTO(1)
   KID->TXT := "three"
   Say("child " + Num(KID->(RECNO())) + " [" + KID->TXT + "]")
   KID->TXT := "again"
   DBGOTO(3)
   KID->TXT := "one"
   Say("child " + Num(KID->(RECNO())) + " [" + KID->TXT + "]")
   BEGIN SEQUENCE
      FIELD->NOSUCH := "x"
   END SEQUENCE
   BEGIN SEQUENCE
      i := FIELD->NOSUCH
   END SEQUENCE
   ERRORBLOCK(bOld)
   SelectAreaParam("KID")
   CloseCurrentArea()
   SelectAreaParam("ST")
   CloseCurrentArea()
   DBUSEAREA(.T., "DBF", "stores", "ST", .F., .F.)
   DO WHILE !EOF()
      Say("reopened " + Num(RECNO()) + " [" + FIELD->TXT + "] " + L(FIELD->FLAG) + " [" + FIELD->NOTE + "]")
      DBSKIP(1)
   ENDDO
   CloseCurrentArea()
   DBUSEAREA(.T., "DBF", "kids", "KID", .F., .F.)
   DO WHILE !EOF()
      Say("child reopened " + Num(RECNO()) + " [" + FIELD->TXT + "]")
      DBSKIP(1)
   ENDDO
   CloseCurrentArea()
RETURN

STATIC PROCEDURE AddPerson(cName, nAge, dBorn, lOk, cNotes, nAmount)
   AreaAppend()
   FIELD->NAME := cName
   FIELD->AGE := nAge
   FIELD->BORN := dBorn
   FIELD->OK := lOk
   FIELD->NOTES := cNotes
   FIELD->AMOUNT := nAmount
RETURN

STATIC PROCEDURE Show()
   Say(Num(RECNO()) + " [" + FIELD->NAME + "] " + Num(FIELD->AGE) + " " + DTOS(FIELD->BORN) + " " + ;
       L(FIELD->OK) + " " + Num(LEN(FIELD->NOTES)) + " " + STR(FIELD->AMOUNT, 9, 2) + ;
       IIF(DELETED(), " deleted", ""))
RETURN

STATIC FUNCTION Report(e)
   Say("error " + e:SUBSYSTEM + "/" + Num(e:SUBCODE) + " gen " + Num(e:GENCODE) + " " + e:OPERATION)
RETURN .F.

STATIC FUNCTION L(lFlag)
RETURN IIF(lFlag, ".T.", ".F.")

STATIC FUNCTION Num(n)
RETURN LTRIM(STR(n))

STATIC PROCEDURE Say(cText)
   OUTSTD(cText + CHR(10))
RETURN
