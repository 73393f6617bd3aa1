// Native code that pushes at the evaluation stack's limit: a built-in that
// calls back into xBase (AEVAL), an error raised there (native code makes
// its object and evaluates its block) and a block that native code
// evaluates (DBEVAL). Each ends the program with the fatal error 667, and
// nothing is written beyond the stack.
//
// Run as CASE SHIFT. Deep fills the stack 32 items a level (its locals let
// the evaluation stack run out before the native one). From level 4,080
// (130,560 of the stack's 131,170 items; the program starts far below the
// 610 left) on, Scan tries the case 16 times at each level, each time 2
// items higher. So the stack passes its limit at the case's deepest item or
// at the one below it, as the stack's start decides; a SHIFT of 1 moves the
// case up by one item, and one of the two runs passes the limit inside the
// native pushes.
EXTERNAL OUTSTD AS StdOutParams
EXTERNAL DBEVAL AS AreaEval

STATIC s_case, s_shift, s_left, s_x, s_level := 0
STATIC s_array := {1}, s_block := {|| NIL}

PROCEDURE Main(cCase, cShift)
   s_case := cCase
   s_shift := cShift == "1"
   OUTSTD("start" + CHR(10))
   IF s_case == "block"
      DBUSEAREA(.T., "DBF", "customer.dbf", "Cust", .T., .T.)
   ELSEIF s_case == "error"
      ERRORBLOCK({|e| NIL})
   ENDIF
   Deep()
   OUTSTD("not reached" + CHR(10))
RETURN

STATIC PROCEDURE Deep()
   LOCAL l1, l2, l3, l4, l5, l6, l7, l8, l9, l10, l11, l12, l13, l14, l15
   LOCAL l16, l17, l18, l19, l20, l21, l22, l23, l24, l25, l26, l27, l28, l29, l30
   s_level := s_level + 1
   IF s_level >= 4080
      s_left := 16
      Scan()
   ENDIF
   Deep()
RETURN

// Two items a level: no parameter and no local.
STATIC PROCEDURE Scan()
   DO CASE
   CASE s_case == "aeval" .AND. s_shift
      AEVAL(s_array, s_block, NIL)
   CASE s_case == "aeval"
      AEVAL(s_array, s_block)
   CASE s_case == "error" .AND. s_shift
      s_x := {NIL, 1 + "a"}
   CASE s_case == "error"
      s_x := 1 + "a"
   CASE s_case == "block" .AND. s_shift
      DBEVAL(s_block, NIL, NIL, 1, NIL)
   CASE s_case == "block"
      DBEVAL(s_block, NIL, NIL, 1)
   ENDCASE
   s_left := s_left - 1
   IF s_left > 0
      Scan()
   ENDIF
RETURN
