// _NTXERR: a lock-error handler in front of the error block that was
// installed before it. A failed lock (generic code 41) answers .T., so the
// driver tries the lock again, as often as it fails; every other error goes
// to the previous block, and so does a lock error that cannot be retried
// (a refused unlock), which a retry answer would turn into the end of the
// program.
EXTERNAL ERRORBLOCK

FUNCTION _NTXERR()
RETURN NIL

STATIC FUNCTION LOCKERRHANDLER(e, bOld)
   IF e:GenCode == 41 .AND. e:CanRetry
      RETURN .T.
   ENDIF
RETURN EVAL(bOld, e)

INIT PROCEDURE INITHANDLER$()
   LOCAL bOld
   bOld := ERRORBLOCK({|e| LOCKERRHANDLER(e, bOld)})
RETURN
