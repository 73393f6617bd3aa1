// Opens the table fz.dbf (with its memo file, when the driver has one) read
// only and walks it, reading every field of every record; any error breaks
// out of the walk.
EXTERNAL CloseCurrentArea AS CloseCurrentArea

FUNCTION WalkTable(cDriver)
   LOCAL i, x, nSeen := 0
   LOCAL bOld := ERRORBLOCK({|e| BREAK(e)})
   BEGIN SEQUENCE
      DBUSEAREA(.T., cDriver, "fz", "FZ", .F., .T.)
      DO WHILE USED() .AND. !EOF() .AND. nSeen < 200
         FOR i := 1 TO FCOUNT()
            x := FIELDGET(i)
         NEXT
         DBSKIP(1)
         nSeen++
      ENDDO
   END SEQUENCE
   BEGIN SEQUENCE
      IF USED()
         CloseCurrentArea()
      ENDIF
   END SEQUENCE
   ERRORBLOCK(bOld)
RETURN nSeen
