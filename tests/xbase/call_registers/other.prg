// A module with statics of its own, for call_registers.
STATIC s_other := "other's static", s_count := 0

FUNCTION OtherModule()
   s_count++
RETURN s_other + " " + LTRIM(STR(s_count))
