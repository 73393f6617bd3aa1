// Error blocks for the native tests of the database drivers: one that
// answers retry a given number of times and then breaks out, counting the
// calls, and one that keeps the error and breaks out.

STATIC s_nCalls := 0
STATIC s_nRetries := 0
STATIC s_oLast := NIL

FUNCTION RetryThenGiveUp(nRetries)
  s_nCalls := 0
  s_nRetries := nRetries
RETURN {|e| IIF(++s_nCalls <= s_nRetries, .T., BREAK(e))}

FUNCTION RetryCalls()
RETURN s_nCalls

FUNCTION KeepErrorBlock()
  s_oLast := NIL
RETURN {|e| s_oLast := e, BREAK(e)}

// "subsystem gencode subcode filename" of the kept error, "" for none.
FUNCTION LastError()
  IF ValType(s_oLast) != "O"
    RETURN ""
  ENDIF
RETURN Text(s_oLast:SubSystem) + " " + Text(s_oLast:GenCode) + " " + ;
       Text(s_oLast:SubCode) + " " + Text(s_oLast:FileName)

STATIC FUNCTION Text(x)
  IF ValType(x) == "C"
    RETURN x
  ELSEIF ValType(x) == "N"
    RETURN LTrim(Str(x))
  ENDIF
RETURN "<" + ValType(x) + ">"
