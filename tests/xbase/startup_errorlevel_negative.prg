// ERRORLEVEL(-1) ends the process with all bits of the exit code set,
// which a POSIX parent sees as 255.
PROCEDURE Main()
   ERRORLEVEL(-1)
RETURN
