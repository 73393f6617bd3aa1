// INIT procedures run after every module's static variables are set, the
// module linked later first, each calling its own static function of a
// name that the other module uses too (see startup_init_order/later.prg).
EXTERNAL OUTSTD AS StdOutParams

STATIC s_state := "ready"

PROCEDURE Main()
   OUTSTD("main: " + Which() + " " + LaterWhich() + CHR(10))
RETURN

INIT PROCEDURE EarlierInit()
   OUTSTD("earlier init: statics " + s_state + ", " + Which() + CHR(10))
RETURN

STATIC FUNCTION Which()
RETURN "earlier"
