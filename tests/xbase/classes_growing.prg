// A class that gains messages after it has answered sends: every message
// added moves the entries of the table (and, past its capacity, the table
// itself), and each send still reaches its own method.
EXTERNAL OUTSTD AS StdOutParams
EXTERNAL CLASSNEW AS ClassCreate
EXTERNAL CLASSADD AS ClassAddMethod
EXTERNAL CLASSINST AS ClassEmptyInstance

PROCEDURE Main()
   LOCAL h, o, i, seen := ""
   h := CLASSNEW("TGrowing", 2)
   CLASSADD(h, "Zulu", "AnswerZulu")
   CLASSADD(h, "Alpha", "AnswerAlpha")
   o := CLASSINST(h)
   OUTSTD(o:Zulu() + " " + o:Alpha() + CHR(10))
   FOR i := 1 TO 150
      CLASSADD(h, "M" + LTRIM(STR(i)), "AnswerNumber")
      seen := o:Zulu() + o:Alpha()
      IF seen != "zulualpha"
         OUTSTD("wrong after " + LTRIM(STR(i)) + ": " + seen + CHR(10))
      ENDIF
   NEXT
   CLASSADD(h, "Zulu", "AnswerAlpha")
   OUTSTD(o:Zulu() + " " + o:Alpha() + " " + o:M1() + " " + o:M150() + CHR(10))
RETURN

FUNCTION AnswerZulu()
RETURN "zulu"

FUNCTION AnswerAlpha()
RETURN "alpha"

FUNCTION AnswerNumber()
RETURN "number"
