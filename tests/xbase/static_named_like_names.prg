// A module's static functions and INIT procedures are private to it. The
// same name used in this module as a field, an alias, a memory variable
// or a name called through a macro means there what it means in every
// other module, while the module's own calls still reach its function.
// The module static_named_like_names/other.prg has a public function and
// a static function named like two of this module's static functions.
EXTERNAL OUTSTD AS StdOutParams
EXTERNAL TableCreate AS TableCreate
EXTERNAL AreaAppend AS AreaAppend
EXTERNAL CloseCurrentArea AS CloseCurrentArea

STATIC Stat := "static variable"

PROCEDURE Main()
   LOCAL Loc := "local variable"
   PRIVATE Priv := "private"
   PUBLIC Pub := "public"
   PRIVATE Setup := "memvar Setup"
   TableCreate("t", {{"C", "C", 5, 0}, {"L", "L", 1, 0}, {"NUMBERFIEL", "N", 3, 0}}, "DBF")
   DBUSEAREA(.T., "DBF", "t", "TAB", .F., .F.)
   AreaAppend()

   Try("FIELD-> write", {|| FIELD->C := "abc", FIELD->L := .T., FIELD->l})
   Try("FIELD-> read", {|| FIELD->L})
   Try("alias write", {|| TAB->L := .F., TAB->L})
   Try("alias read", {|| TAB->C + " " + A->C})
   Try("declared field", {|| Declared()})
   Try("undeclared name", {|| L})
   Try("field beyond ten letters", {|| FIELD->NUMBERFIEL := 7, FIELD->NUMBERFIEL++, ;
       LTRIM(STR(FIELD->NUMBERFIEL)) + " " + NumberFieldX()})
   Try("macro field", {|| &("FIELD->L")})
   Try("private", {|| Priv + " " + M->Priv + " " + &("Priv") + " " + OtherMemvar("PRIV")})
   Try("private assigned", {|| Priv := "changed", OtherMemvar("PRIV")})
   Try("public", {|| Pub + " " + M->Pub + " " + OtherMemvar("PUB")})
   Try("memvar declared", {|| Memvar()})
   Try("memvar by reference", {|| Append(@Pub), Pub += "?", OtherMemvar("PUB")})
   Try("parameters", {|| Params("passed")})
   Try("INIT name as memvar", {|| Setup + " " + OtherMemvar("SETUP")})
   Try("INIT ran", {|| Stat})
   Try("local and static variables", {|| Loc + " " + Loc() + " " + Stat + " " + Stat()})
   Try("own calls", {|| L(3) + " " + Tab() + " " + Twice(2) + " " + Priv() + " " + Pub() + " " + A()})
   Try("macro call", {|| &("Twice(2)") + " " + &("Twice")(5)})
   Try("other module", {|| OtherCalls()})
   Try("macro call of a static only", {|| &("Priv()")})
   CloseCurrentArea()
RETURN

STATIC PROCEDURE Try(cWhat, bCheck)
   LOCAL x, bOld := ERRORBLOCK({|e| BREAK(e)})
   BEGIN SEQUENCE
      x := EVAL(bCheck)
      x := IIF(VALTYPE(x) == "L", IIF(x, ".T.", ".F."), IIF(VALTYPE(x) == "N", LTRIM(STR(x)), x))
   RECOVER USING x
      x := "error " + x:SubSystem + "/" + LTRIM(STR(x:SubCode)) + " " + x:Description + ;
           IIF(EMPTY(x:Operation), "", ": " + x:Operation)
   END SEQUENCE
   ERRORBLOCK(bOld)
   OUTSTD(cWhat + ": " + x + CHR(10))
RETURN

STATIC FUNCTION Declared()
   FIELD C
RETURN C + " " + L(1)

STATIC FUNCTION Memvar()
   MEMVAR Pub
   Pub := "public changed"
RETURN OtherMemvar("PUB")

STATIC FUNCTION Params()
   PARAMETERS Params
RETURN Params + " " + OtherMemvar("PARAMS")

STATIC PROCEDURE Append(x)
   x += "!"
RETURN

STATIC FUNCTION L(x)
RETURN "static L" + LTRIM(STR(x))

STATIC FUNCTION Tab()
RETURN "static Tab"

STATIC FUNCTION Twice(n)
RETURN "static Twice" + LTRIM(STR(n))

STATIC FUNCTION Priv()
RETURN "static Priv"

STATIC FUNCTION Pub()
RETURN "static Pub"

STATIC FUNCTION A()
RETURN "static A"

STATIC FUNCTION NumberFieldX()
RETURN "static NumberFieldX"

STATIC FUNCTION Loc()
RETURN "static Loc"

STATIC FUNCTION Stat()
RETURN "static Stat"

INIT PROCEDURE Setup()
   Stat += " set up"
RETURN
