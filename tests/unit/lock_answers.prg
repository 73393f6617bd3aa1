// Error blocks for the lock-timeout tests: answer retry a given number of
// times, then break out, counting the calls.

STATIC s_nCalls := 0
STATIC s_nRetries := 0

FUNCTION RetryThenGiveUp(nRetries)
  s_nCalls := 0
  s_nRetries := nRetries
RETURN {|e| IIF(++s_nCalls <= s_nRetries, .T., BREAK(e))}

FUNCTION RetryCalls()
RETURN s_nCalls
