// Names longer than the 260-character path limit name no file: neither a
// file test nor an open may take the file that their first 260 characters
// name. A name within the limit, or one padded with blanks beyond it,
// still finds its file.
EXTERNAL OUTSTD AS StdOutParams
EXTERNAL FILEEXISTS AS FileExistsNative
EXTERNAL DBCLOSEAREA AS CloseCurrentArea

PROCEDURE Main()
   // 254 characters of "./", so that the name stdout ends at 260.
   LOCAL cDir := REPLICATE("./", 127)
   OUTSTD("260:", FILEEXISTS(cDir + "stdout"), FILEEXISTS(cDir + "stdout" + SPACE(40)), CHR(10))
   OUTSTD("261:", FILEEXISTS(cDir + "stdout" + "x"), FILEEXISTS(cDir + "stdout.old" + SPACE(3)), CHR(10))

   ERRORBLOCK({|e| BREAK(e)})
   // customer.dbf ends at 260 here.
   cDir := REPLICATE("./", 124)
   Open(cDir + "customer.dbf")
   Open(cDir + "customer.dbf" + SPACE(20))
   Open(cDir + "customer.dbf.old")
   // Without an extension, customer ends at 260 and takes ".dbf".
   cDir := REPLICATE("./", 126)
   Open(cDir + "customer")
   Open(cDir + "customer2")
RETURN

STATIC PROCEDURE Open(cName)
   LOCAL e
   BEGIN SEQUENCE
      DBUSEAREA(.T., "DBF", cName, "Cust", .T., .T.)
      OUTSTD("opened", LEN(RTRIM(cName)), CHR(10))
      DBCLOSEAREA()
   RECOVER USING e
      OUTSTD("refused", LEN(cName), e:SubSystem, e:GenCode, CHR(10))
   END SEQUENCE
RETURN
