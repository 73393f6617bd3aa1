// Every inline function gives the same value, type, width, decimals and
// error from compiled code and from macro text: each case is written once
// as a block and once as the block's text, and both are run.
EXTERNAL OUTSTD AS StdOutParams
EXTERNAL WIDTHOF AS ParamWidthNative

PROCEDURE Main()
   LOCAL nDiffer := 0, nCases := 0, i
   LOCAL aCases := { ;
      {"ABS(-3.25)", {|| ABS(-3.25)}}, {"ASC('A')", {|| ASC('A')}}, {"ASC(5)", {|| ASC(5)}}, ;
      {"AT('bc', 'abcbc')", {|| AT('bc', 'abcbc')}}, {"CDOW(CTOD('02/01/24'))", {|| CDOW(CTOD('02/01/24'))}}, ;
      {"CHR(65)", {|| CHR(65)}}, {"CMONTH(CTOD('02/01/24'))", {|| CMONTH(CTOD('02/01/24'))}}, ;
      {"CMON(CTOD('02/01/24'))", {|| CMON(CTOD('02/01/24'))}}, {"DTOC(CTOD('02/01/24'))", {|| DTOC(CTOD('02/01/24'))}}, ;
      {"DAY(CTOD('02/01/24'))", {|| DAY(CTOD('02/01/24'))}}, {"DOW(CTOD('02/01/24'))", {|| DOW(CTOD('02/01/24'))}}, ;
      {"DTOS(CTOD('02/01/24'))", {|| DTOS(CTOD('02/01/24'))}}, {"EMPTY('  ')", {|| EMPTY('  ')}}, ;
      {"EMPT(0)", {|| EMPT(0)}}, {"EXP(1)", {|| EXP(1)}}, {"INT(-2.7)", {|| INT(-2.7)}}, ;
      {"INT('x')", {|| INT('x')}}, {"LEFT('abcdef', 2)", {|| LEFT('abcdef', 2)}}, {"LEN('abcd')", {|| LEN('abcd')}}, ;
      {"LEN({1, 2})", {|| LEN({1, 2})}}, {"LEN(3)", {|| LEN(3)}}, {"LOG(10)", {|| LOG(10)}}, ;
      {"LOWER('AbC')", {|| LOWER('AbC')}}, {"LTRIM('  a ')", {|| LTRIM('  a ')}}, {"MAX(3, 7.5)", {|| MAX(3, 7.5)}}, ;
      {"MIN(2, 1.5)", {|| MIN(2, 1.5)}}, {"MIN('a', 1)", {|| MIN('a', 1)}}, {"MONTH(CTOD('02/01/24'))", {|| MONTH(CTOD('02/01/24'))}}, ;
      {"REPLICATE('ab', 3)", {|| REPLICATE('ab', 3)}}, {"REPL('ab', 2)", {|| REPL('ab', 2)}}, ;
      {"ROUND(2.345, 2)", {|| ROUND(2.345, 2)}}, {"ROUND(1234, -2)", {|| ROUND(1234, -2)}}, ;
      {"RTRIM('b  ')", {|| RTRIM('b  ')}}, {"TRIM(' a  ')", {|| TRIM(' a  ')}}, {"SPACE(3)", {|| SPACE(3)}}, ;
      {"SQRT(16)", {|| SQRT(16)}}, {"SQRT(2)", {|| SQRT(2)}}, {"STR(3.14159)", {|| STR(3.14159)}}, ;
      {"STR(3.14159, 6)", {|| STR(3.14159, 6)}}, {"STR(3.14159, 6, 2)", {|| STR(3.14159, 6, 2)}}, ;
      {"STR('x')", {|| STR('x')}}, {"SUBSTR('abcde', 2)", {|| SUBSTR('abcde', 2)}}, ;
      {"SUBSTR('abcde', 2, 3)", {|| SUBSTR('abcde', 2, 3)}}, {"SUBS('abcde', -2)", {|| SUBS('abcde', -2)}}, ;
      {"SUBSTR('abc', '1', 2)", {|| SUBSTR('abc', '1', 2)}}, ;
      {"TRANSFORM(1234.5, '9,999.99')", {|| TRANSFORM(1234.5, '9,999.99')}}, ;
      {"TRANSFORM(NIL, '999')", {|| TRANSFORM(NIL, '999')}}, {"UPPER('aBc')", {|| UPPER('aBc')}}, ;
      {"UPPE('x')", {|| UPPE('x')}}, {"VAL('12.50')", {|| VAL('12.50')}}, {"VAL('12')", {|| VAL('12')}}, ;
      {"VALTYPE({})", {|| VALTYPE({})}}, {"VALTYPE(NIL)", {|| VALTYPE(NIL)}}, {"WORD(7.9)", {|| WORD(7.9)}}, ;
      {"YEAR(CTOD('02/01/24'))", {|| YEAR(CTOD('02/01/24'))}}, {"AADD({1}, 2)", {|| AADD({1}, 2)}}, ;
      {"LEN(TIME())", {|| LEN(TIME())}}, {"VALTYPE(DATE())", {|| VALTYPE(DATE())}}, ;
      {"SECONDS() >= 0", {|| SECONDS() >= 0}}, {"ROW() + COL()", {|| ROW() + COL()}}, ;
      {"TYPE('1')", {|| TYPE('1')}}, {"EVAL({|a| a + 1}, 2)", {|| EVAL({|a| a + 1}, 2)}}, ;
      {"7 % 0", {|| 7 % 0}}, {"2 ^ 10", {|| 2 ^ 10}}, {"-7 % 3", {|| -7 % 3}}, {"'b' $ 'abc'", {|| 'b' $ 'abc'}}, ;
      {"1 / 3", {|| 1 / 3}}, {"10000 + 0.5", {|| 10000 + 0.5}}, {"32768 * 2", {|| 32768 * 2}}, ;
      {"-5", {|| -5}}, {"-2.75", {|| -2.75}}, {"123456789012", {|| 123456789012}} }

   ERRORBLOCK({|e| BREAK(e)})
   FOR i := 1 TO LEN(aCases)
      nCases++
      IF !Same(aCases[i][1], Outcome(aCases[i][2]), Outcome(aCases[i][1]))
         nDiffer++
      ENDIF
   NEXT
   OUTSTD(LTRIM(STR(nCases)) + " cases, " + LTRIM(STR(nDiffer)) + " differ" + CHR(10))
RETURN

// The value of a block or of a text, described: type, width, STR text, or
// the error's subsystem, subcode and operation.
STATIC FUNCTION Outcome(x)
   LOCAL v, e, cOut
   BEGIN SEQUENCE
      IF VALTYPE(x) == "B"
         v := EVAL(x)
      ELSE
         v := &x
      ENDIF
      cOut := VALTYPE(v) + " " + LTRIM(STR(WIDTHOF(v)))
      IF VALTYPE(v) == "N"
         cOut += " [" + STR(v) + "]"
      ELSEIF VALTYPE(v) $ "CDL"
         cOut += " [" + TRANSFORM(v, "") + "]"
      ELSEIF VALTYPE(v) == "A"
         cOut += " " + LTRIM(STR(LEN(v)))
      ENDIF
   RECOVER USING e
      cOut := "error " + e:SubSystem + "/" + LTRIM(STR(e:SubCode)) + " " + e:Operation + " " + LTRIM(STR(LEN(e:Args)))
   END SEQUENCE
RETURN cOut

STATIC FUNCTION Same(cText, cCompiled, cMacro)
   IF cCompiled == cMacro
      RETURN .T.
   ENDIF
   OUTSTD(cText + ": compiled " + cCompiled + ", macro " + cMacro + CHR(10))
RETURN .F.
