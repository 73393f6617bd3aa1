// An error block that answers .T. to an error that can be neither retried
// nor substituted (a condition that is not logical) ends the program with
// exit code 1.
EXTERNAL OUTSTD AS StdOutParams

PROCEDURE Main()
   LOCAL c := "not a logical"
   ERRORBLOCK({|e| .T.})
   OUTSTD("before" + CHR(10))
   IF c
      OUTSTD("then" + CHR(10))
   ENDIF
   OUTSTD("after" + CHR(10))
RETURN
