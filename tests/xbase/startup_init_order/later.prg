// The module linked after startup_init_order.prg.
EXTERNAL OUTSTD AS StdOutParams

STATIC s_state := "ready"

INIT PROCEDURE LaterInit()
   OUTSTD("later init: statics " + s_state + ", " + Which() + CHR(10))
RETURN

FUNCTION LaterWhich()
RETURN Which()

STATIC FUNCTION Which()
RETURN "later"
