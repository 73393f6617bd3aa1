// An error that ends the program while the shutdown closes the work areas
// enters the shutdown again, and so on: three tables each hold a changed
// record whose index key fails when the shutdown writes it, and the error
// block is gone by then (the EXIT step removes it). Each failure writes "No
// ERRORBLOCK() for error at:" and shuts down again from the start; the
// fourth entry gives up with "Aborted during termination" and exit code 1.
EXTERNAL OUTSTD AS StdOutParams
EXTERNAL TableCreate AS TableCreate
EXTERNAL AreaAppend AS AreaAppend

STATIC s_fail := .F.

PROCEDURE Main()
   LOCAL i, cName
   FOR i := 1 TO 3
      cName := "t" + STR(i, 1)
      TableCreate(cName, {{"NAME", "C", 8, 0}})
      DBUSEAREA(.T., "DBFNTX", cName, NIL, .F., .F.)
      AreaAppend()
      FIELD->NAME := "a"
      ORDCREATE(cName, "K", "Key(NAME)", {|| Key(FIELD->NAME)})
      FIELD->NAME := "b"
   NEXT
   s_fail := .T.
   OUTSTD("end of main" + CHR(10))
RETURN

FUNCTION Key(c)
   IF s_fail
      OUTSTD("the key fails" + CHR(10))
      RETURN 1 + "a"
   ENDIF
RETURN c
