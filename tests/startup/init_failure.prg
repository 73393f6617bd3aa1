// A start that fails: the test runs this program with an allocator that
// refuses every block above 1 MB, and the evaluation stack is larger. The
// program ends with "Initialization errors" and exit code 1; neither its
// start procedure nor its INIT or EXIT procedure runs.
EXTERNAL OUTSTD AS StdOutParams

PROCEDURE Main()
   OUTSTD("main ran" + CHR(10))
RETURN

INIT PROCEDURE Prepare()
   OUTSTD("init ran" + CHR(10))
RETURN

EXIT PROCEDURE Finish()
   OUTSTD("exit ran" + CHR(10))
RETURN
