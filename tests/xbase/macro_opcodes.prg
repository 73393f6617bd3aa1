// The "&" operator and TYPE() as compiled code uses them: names and
// expressions held in strings, substitution inside strings, assignment
// through a name, macro function names, memory-variable aliases, and the
// errors of texts that do not compile, with the stack as it was.
EXTERNAL OUTSTD AS StdOutParams

PROCEDURE Main()
   MEMVAR cName, cExpr, nVal, cFunc, cSelf, cLoop1, cLoop2, aList, cAlias
   PRIVATE cName := "nVal", cExpr := "nVal * 2 + 1", nVal := 20, cFunc := "Twice"
   PRIVATE cSelf := "<" + "&" + "cSelf>", cLoop1 := "&" + "cLoop2", cLoop2 := "&" + "cLoop1"
   PRIVATE aList := {10, 20, 30}, cAlias := "M"
   LOCAL x, e

   Say("&name " + Num(&cName))
   Say("&(expr) " + Num(&("M->nVal + 1")) + " " + Num(&(cName)))
   Say("text [value &cName. and &cName.s and &nosuch.]")
   Say("self [&cSelf] loop [&cLoop1]")
   &cName := 7
   Say("stored " + Num(nVal))
   &("M->aList[2]") := 99
   &("aList[3]") := 77
   Say("element " + Num(aList[2]) + " " + Num(aList[3]) + " " + Num(&("aList[1] + aList[3]")))
   Say("names " + Num(&cExpr) + " " + Num(&("EVAL({|n| n + nVal}, 1)")))
   &("{|x| nVal := x}"):Eval(3)
   Say("block store " + Num(nVal))
   nVal := 7
   &("M->nVal") := 8
   Say("memvar alias " + Num(nVal) + " " + Num(&("MEMVAR->nVal")) + " " + Num(&("&cAlias->nVal")))
   &("&cAlias->nVal") := 9
   Say("macro alias store " + Num(nVal))
   Say("call " + Num(&cFunc(4)) + " " + Num(&("Twice(5)")) + " " + Num(&("Tw&cFunc.(1)")))
   Say("block " + Num(EVAL(&("{|a, b| a * b + M->nVal}"), 3, 4)))
   Say("array " + Num(LEN(&("{1, 'two', {3}}"))))
   Say("iif " + &("IIF(M->nVal > 5, 'big', 'small')"))
   Say("long iif " + Num(LEN(&('IIF(M->nVal > 5, "' + REPLICATE("x", 30000) + '", 1)'))))
   Say("list " + Num(&("(M->nVal := 12, M->nVal + 1)")) + " " + Num(nVal))
   // "&M" names no variable, so the alias is taken at run time.
   Say("& alias " + Num(&("&M->nVal + 1")) + " " + Num(&("('M')->nVal * 2")))
   &("(&M->nVal := 14)")
   Say("& alias store " + Num(nVal))

   Say("TYPE " + TYPE("M->nVal") + TYPE("'a'") + TYPE("{1}") + TYPE("{|| 1}") + TYPE("DATE()") + ;
       TYPE(".T.") + TYPE("NIL") + TYPE("nosuchvar") + TYPE("1 +") + TYPE("ERRORNEW()") + ;
       TYPE("nosuchfunc()") + TYPE("1 / 'a'") + TYPE("BREAK(1)") + TYPE("cName"))

   ERRORBLOCK({|e| Report(e)})
   x := &("1 +")
   Say("substituted " + Num(x))
   x := &("   ")
   Say("substituted " + Num(x))
   x := &(5)
   Say("substituted " + Num(x))
   // A branch too long for the jump over it does not compile.
   x := &('IIF(.T., 1, "' + REPLICATE("x", 40000) + '")')
   Say("substituted " + Num(x))
   x := &('IIF(.F., "' + REPLICATE("x", 40000) + '", 1)')
   Say("substituted " + Num(x))
   x := TYPE(5)
   Say("substituted " + Num(x))

   ERRORBLOCK({|e| BREAK(e)})
   BEGIN SEQUENCE
      x := 1 + &("2 * ")
   RECOVER USING e
      Say("recovered " + e:SubSystem + "/" + Num(e:SubCode) + " " + e:Description)
   END SEQUENCE
   BEGIN SEQUENCE
      x := 1 + &("BREAK('out')")
   RECOVER USING e
      Say("break inside the text: " + e)
   END SEQUENCE
   BEGIN SEQUENCE
      x := &("&NoSuchArea->x")
   RECOVER USING e
      Say("no alias " + e:SubSystem + "/" + Num(e:SubCode) + " " + e:Description)
   END SEQUENCE
   cFunc := "1 + 1"
   BEGIN SEQUENCE
      x := &cFunc(4)
   RECOVER USING e
      Say("function name " + e:SubSystem + "/" + Num(e:SubCode) + " subst " + Lg(e:CanSubstitute))
   END SEQUENCE
   Say("stack kept " + Num(Depth(1, 2, 3)))
RETURN

FUNCTION Twice(n)
RETURN n * 2

FUNCTION TwTwice(n)
RETURN n * 3

STATIC FUNCTION Depth(a, b, c)
   LOCAL t := TYPE("BREAK(1)") + TYPE("1 +") + TYPE("nosuch()")
RETURN a + b + c + LEN(t)

STATIC FUNCTION Report(e)
   Say("error " + e:SubSystem + "/" + Num(e:SubCode) + " " + e:Operation + " gen " + Num(e:GenCode) + " args " + Num(LEN(e:Args)) + " subst " + Lg(e:CanSubstitute))
RETURN 99

STATIC FUNCTION Num(n)
RETURN LTRIM(STR(n))

STATIC FUNCTION Lg(l)
RETURN IIF(l, "T", "F")

STATIC PROCEDURE Say(cText)
   OUTSTD(cText + CHR(10))
RETURN
