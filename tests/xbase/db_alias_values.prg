// Aliases given as values and fields named through a macro, on a real
// table: (c)->NAME with c an area number in digits or an alias name, the
// same in macro text, and FIELD->&c read and assigned.
EXTERNAL OUTSTD AS StdOutParams

PROCEDURE Main()
   MEMVAR cDigits
   LOCAL c, n := 1, x
   PRIVATE cDigits := "1"

   DBUSEAREA(.T., "DBF", "customer.dbf", "Cust", .F., .F.)
   DBGOTO(2)
   Say("macro digits: " + &("('1')->NAME") + "|" + &("(' 1 ')->CITY") + "|" + &("(cDigits)->NAME"))
   c := "1"
   Say("compiled digits: " + (c)->NAME + "|" + (n)->NAME)
   c := "Cust"
   Say("compiled name: " + (c)->CITY)
   c := "1"
   (c)->AGE := 60
   Say("stored through digits: " + Num(Cust->AGE))
   &("('1')->AGE") := 61
   Say("stored through macro digits: " + Num(Cust->AGE))

   c := "CITY"
   FIELD->&c := "Lima"
   Say("field macro store: " + Cust->CITY + " read " + FIELD->&c + " " + FIELD->&("NA" + "ME"))
   c := "AGE"
   x := (FIELD->&c := 62)
   FIELD->&c += 1
   Say("field macro value " + Num(x) + ", compound " + Num(Cust->AGE))

   ERRORBLOCK({|e| Report(e)})
   c := "Nope"
   BEGIN SEQUENCE
      x := (c)->NAME
   END SEQUENCE
   c := "NOSUCH"
   BEGIN SEQUENCE
      FIELD->&c := 1
   END SEQUENCE
   BEGIN SEQUENCE
      x := &("('(1)')->NAME")
   END SEQUENCE
   Say("the table is as it was: " + Cust->NAME + " " + Cust->CITY + " " + Num(Cust->AGE))
RETURN

STATIC FUNCTION Report(e)
   Say("error " + e:SubSystem + "/" + Num(e:SubCode) + " " + e:Description)
   BREAK(e)
RETURN .F.

STATIC FUNCTION Num(n)
RETURN LTRIM(STR(n))

STATIC PROCEDURE Say(cText)
   OUTSTD(cText + CHR(10))
RETURN
