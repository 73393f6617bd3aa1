// BEGIN SEQUENCE, BREAK and RECOVER: a BREAK in a called function reaches
// the caller's RECOVER with its value; an error block that breaks with the
// error reaches the RECOVER of the function that raised it; a retry answer
// runs the failing operation again; fifteen sequences nest; a BREAK out of
// WITH OBJECT leaves no target current; loops and sequences leave the
// evaluation stack as they found it.
EXTERNAL OUTSTD AS StdOutParams

STATIC s_tries := 0
STATIC s_marker := 0

PROCEDURE Main()
   LOCAL v, e, a := {1, 2}, i, total := 0

   BEGIN SEQUENCE
      Deep(3)
      Say("not reached")
   RECOVER USING v
      Say("break value " + v)
   END SEQUENCE

   ERRORBLOCK({|o| BREAK(o)})
   BEGIN SEQUENCE
      v := a[3]
   RECOVER USING e
      Say("error " + LTRIM(STR(e:SubCode)) + " " + e:Operation)
   END SEQUENCE

   ERRORBLOCK({|o| Retry(o)})
   i := 0
   BEGIN SEQUENCE
      a[i] := 5
   RECOVER USING e
      Say("retried " + LTRIM(STR(s_tries)) + " times, then " + LTRIM(STR(e:SubCode)))
   END SEQUENCE
   ERRORBLOCK(NIL)

   Say("nested " + LTRIM(STR(Nest(1))))

   v := TMarker():New("outer")
   WITH OBJECT v
      BEGIN SEQUENCE
         WITH OBJECT TMarker():New("inner")
            BREAK(:Label)
         END WITH
      RECOVER USING e
         Say("broke out of " + e + ", target now " + :Label)
      END SEQUENCE
   END WITH

   FOR i := 1 TO 1000
      BEGIN SEQUENCE
         IF i % 2 == 0
            BREAK(i)
         ENDIF
         total += 1
      RECOVER USING v
         total += v
      END SEQUENCE
   NEXT
   Say("loop total " + LTRIM(STR(total)))
RETURN

PROCEDURE Deep(n)
   IF n == 0
      BREAK("from the bottom")
   ENDIF
   Deep(n - 1)
RETURN

FUNCTION Retry(o)
   s_tries++
   IF s_tries < 3
      RETURN .T.
   ENDIF
RETURN BREAK(o)

// Fifteen levels, each RECOVER passing the value on, one higher.
FUNCTION Nest(level)
   LOCAL v
   BEGIN SEQUENCE
      IF level == 15
         BREAK(1)
      ENDIF
      Nest(level + 1)
   RECOVER USING v
      IF level > 1
         BREAK(v + 1)
      ENDIF
   END SEQUENCE
RETURN v

FUNCTION TMarker()
   IF s_marker == 0
      s_marker := __CLASSDEF("TMarker", {|| NIL})
      __CLASSDAT(s_marker, 0, 0, {"Label"}, "")
      __CLASSMET(s_marker, 0, 0, "New", {|| NIL}, "TMARKER:NEW")
   ENDIF
RETURN __CLASSOBJ(s_marker)

METHOD TMarker:New(text)
   ::Label := text
RETURN Self

PROCEDURE Say(text)
   OUTSTD(text + CHR(10))
RETURN
