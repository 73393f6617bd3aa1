// Names longer than the 260-character path limit name no file: neither a
// file test, nor an open, nor an index bag's creation or open may take the
// file that their first 260 characters name. A name within the limit, or
// one padded with blanks beyond it, still finds its file.
EXTERNAL OUTSTD AS StdOutParams
EXTERNAL FILEEXISTS AS FileExistsNative
EXTERNAL DBCLOSEAREA AS CloseCurrentArea
EXTERNAL TableCreate AS TableCreate
EXTERNAL AreaAppend AS AreaAppend
EXTERNAL ORDBAGNAME AS OrderBagName

PROCEDURE Main()
   LOCAL e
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
   // Without an extension: customer ends at 260.
   cDir := REPLICATE("./", 126)
   Open(cDir + "customer2")

   // keep.dbf, with three records, ends at 260 in the bag name below.
   TableCreate("keep", {{"N", "N", 3, 0}}, "DBFCDX")
   DBUSEAREA(.T., "DBFCDX", "keep", "KEEP", .F., .F.)
   AreaAppend()
   AreaAppend()
   AreaAppend()
   DBCLOSEAREA()
   TableCreate("tags", {{"N", "N", 3, 0}}, "DBFCDX")
   DBUSEAREA(.T., "DBFCDX", "tags", "TAGS", .F., .F.)
   Bag({|| ORDCREATE(cDir + "keep.dbf" + ".cdx", "T1", "N")}, "created")
   ORDCREATE("others", "T2", "N")
   ORDLISTCLEAR()
   // others.cdx ends at 260.
   cDir := REPLICATE("./", 125)
   Bag({|| ORDLISTADD(cDir + "others.cdx")}, "added")
   ORDLISTCLEAR()
   Bag({|| ORDLISTADD(cDir + "others.cdx" + "x")}, "added")
   DBCLOSEAREA()
   DBUSEAREA(.T., "DBFCDX", "keep", "KEEP", .F., .F.)
   OUTSTD("kept", LASTREC(), CHR(10))
   DBCLOSEAREA()

   // A table whose full name, SET DEFAULT in front, passes the limit is
   // not created: the memo file would take its name from the table's name
   // cut at 260, here that of memo.dbt.
   TableCreate("memo", {{"M", "M", 10, 0}}, "DBF")
   DBUSEAREA(.T., "DBF", "memo", "MEMO", .F., .F.)
   AreaAppend()
   FIELD->M := "kept text"
   DBCLOSEAREA()
   SET(7, REPLICATE("./", 125) + ".")
   BEGIN SEQUENCE
      TableCreate("memo.dbtx", {{"M", "M", 10, 0}}, "DBF")
      OUTSTD("created", CHR(10))
   RECOVER USING e
      OUTSTD("refused", e:SubSystem, e:GenCode, CHR(10))
   END SEQUENCE
   // A SET DEFAULT beyond the limit is not cut to a folder that holds
   // customer.dbf.
   SET(7, REPLICATE("./", 130) + "none")
   Open("customer")
   SET(7, "")
   DBUSEAREA(.T., "DBF", "memo", "MEMO", .F., .F.)
   OUTSTD("memo [" + FIELD->M + "]", CHR(10))
   DBCLOSEAREA()
RETURN

STATIC PROCEDURE Bag(bDo, cDone)
   LOCAL e
   BEGIN SEQUENCE
      EVAL(bDo)
      OUTSTD(cDone, ORDBAGNAME(1), CHR(10))
   RECOVER USING e
      OUTSTD("refused", e:SubSystem, e:GenCode, CHR(10))
   END SEQUENCE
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
