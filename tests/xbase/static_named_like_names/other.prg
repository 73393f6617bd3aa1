// The other module of static_named_like_names: a public Twice, a static Tab
// of its own, and the reads of memory variables by name.
FUNCTION OtherMemvar(cName)
RETURN &(cName)

FUNCTION OtherCalls()
RETURN Twice(1) + " " + Tab()

FUNCTION Twice(n)
RETURN "public Twice" + LTRIM(STR(n * 2))

STATIC FUNCTION Tab()
RETURN "other static Tab"
