// The bytes of the files: a new table's header and terminator, the first
// record over the 1Ah, the end mark at close, the header's date, and what
// zap leaves of both files; and the event blocks that one open takes.
EXTERNAL OUTSTD AS StdOutParams
EXTERNAL TableCreate AS TableCreate
EXTERNAL AreaAppend AS AreaAppend
EXTERNAL AreaZap AS AreaZap
EXTERNAL AreaInfo AS AreaInfo
EXTERNAL CloseCurrentArea AS CloseCurrentArea
EXTERNAL TestFileBytes AS TestFileBytes
EXTERNAL TestPendingEvent AS TestPendingEvent

STATIC s_cEvents := ""

PROCEDURE Main()
   LOCAL c
   RDDREGISTER("DBF", 1)
   TableCreate("layout", {{"name", "C", 20, 0}, {"AGE", "N", 3, 0}}, "DBF")
   c := TestFileBytes("layout.dbf")
   Say("new table: " + Num(LEN(c)) + " bytes, version " + Hex(c, 1, 1) + ", count " + Hex(c, 5, 4) + ;
       ", header length " + Hex(c, 9, 2) + ", record length " + Hex(c, 11, 2))
   Say("  descriptors: [" + Printable(SUBSTR(c, 33, 32)) + "] [" + Printable(SUBSTR(c, 65, 32)) + "]")
   Say("  end: " + Hex(c, 97, 3) + ", zero bytes 12-31: " + L(SUBSTR(c, 13, 20) == REPLICATE(CHR(0), 20)))
   Say("  date bytes are today: " + L(Hex(c, 2, 3) == ToBytes(YEAR(DATE()) % 100, MONTH(DATE()), DAY(DATE()))))

   DBUSEAREA(.T., "DBF", "layout", "LAYOUT", .F., .F.)
   Say("  last update is today: " + L(AreaInfo(4) == DATE()) + ", extension " + AreaInfo(9) + ;
       ", version " + AreaInfo(101))
   AreaAppend()
   FIELD->NAME := "Ana"
   FIELD->AGE := -7
   CloseCurrentArea()
   c := TestFileBytes("layout.dbf")
   Say("one record: " + Num(LEN(c)) + " bytes, count " + Hex(c, 5, 4) + ", record [" + SUBSTR(c, 99, 24) + ;
       "], last byte " + Hex(c, LEN(c), 1))

   TableCreate("zapped", {{"NOTES", "M", 10, 0}}, "DBF")
   Say("memo table: version " + Hex(TestFileBytes("zapped.dbf"), 1, 1) + ", memo file " + ;
       Num(LEN(TestFileBytes("zapped.dbt"))) + " bytes, next free " + Hex(TestFileBytes("zapped.dbt"), 1, 4))
   DBUSEAREA(.T., "DBF", "zapped", "ZAPPED", .F., .F.)
   AreaAppend()
   FIELD->NOTES := REPLICATE("x", 2000)
   AreaAppend()
   FIELD->NOTES := "five."
   CloseCurrentArea()
   Say("  two memos: memo file " + Num(LEN(TestFileBytes("zapped.dbt"))) + " bytes, next free " + ;
       Hex(TestFileBytes("zapped.dbt"), 1, 4) + ", links [" + SUBSTR(TestFileBytes("zapped.dbf"), 68, 10) + ;
       "] [" + SUBSTR(TestFileBytes("zapped.dbf"), 79, 10) + "]")
   DBUSEAREA(.T., "DBF", "zapped", "ZAPPED", .F., .F.)
   AreaZap()
   CloseCurrentArea()
   Say("  zapped: table " + Num(LEN(TestFileBytes("zapped.dbf"))) + " bytes, memo file " + ;
       Num(LEN(TestFileBytes("zapped.dbt"))) + " bytes, next free " + Hex(TestFileBytes("zapped.dbt"), 1, 4))
   Events()
RETURN

// Blocks 1-8: after open, close, append, GoCold, delete, read, write, GoTo.
STATIC PROCEDURE Events()
   LOCAL i, aNames := {"open", "close", "append", "cold", "delete", "read", "write", "goto"}
   FOR i := 1 TO 8
      TestPendingEvent(i, Note(aNames[i]))
   NEXT
   TestPendingEvent(5, NIL)
   DBUSEAREA(.T., "DBF", "layout", "LAYOUT", .F., .F.)
   Say("events of open: " + s_cEvents)
   s_cEvents := ""
   AreaAppend()
   FIELD->NAME := "Bo"
   DBGOTO(1)
   FIELD->NAME := "Ana Maria"
   DBGOTO(2)
   Say("events of append, goto, change, goto: " + s_cEvents)
   s_cEvents := ""
   CloseCurrentArea()
   Say("events of close: " + s_cEvents)
   s_cEvents := ""
   DBUSEAREA(.T., "DBF", "layout", "LAYOUT", .F., .F.)
   CloseCurrentArea()
   Say("events of the next open and close: [" + s_cEvents + "]")
RETURN

STATIC FUNCTION Note(cName)
RETURN {|| s_cEvents += cName + " "}

// The bytes from position n on, as hexadecimal pairs.
STATIC FUNCTION Hex(c, n, nCount)
   LOCAL cOut := "", i
   FOR i := n TO n + nCount - 1
      cOut += IIF(i > n, " ", "") + HexByte(ASC(SUBSTR(c, i, 1)))
   NEXT
RETURN cOut

STATIC FUNCTION ToBytes(a, b, c)
RETURN HexByte(a) + " " + HexByte(b) + " " + HexByte(c)

STATIC FUNCTION HexByte(n)
RETURN SUBSTR("0123456789ABCDEF", INT(n / 16) + 1, 1) + SUBSTR("0123456789ABCDEF", n % 16 + 1, 1)

// NUL bytes as dots.
STATIC FUNCTION Printable(c)
   LOCAL cOut := "", i
   FOR i := 1 TO LEN(c)
      cOut += IIF(ASC(SUBSTR(c, i, 1)) < 32, ".", SUBSTR(c, i, 1))
   NEXT
RETURN cOut

STATIC FUNCTION L(lFlag)
RETURN IIF(lFlag, ".T.", ".F.")

STATIC FUNCTION Num(n)
RETURN LTRIM(STR(n))

STATIC PROCEDURE Say(cText)
   OUTSTD(cText + CHR(10))
RETURN
