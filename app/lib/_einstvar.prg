// _EINSTVAR checks a value that is about to be assigned to an instance
// variable of a class written in xBase: the class's setter calls
//
//   xValue := _EINSTVAR(Self, "ALIAS", xValue, "C", 6001)
//
// with the type letters (as VALTYPE answers them) the variable accepts and,
// for numbers, an optional lower and upper bound. A value that does not fit
// raises an argument error whose subsystem is "CLASS:VARIABLE"; the error
// block's answer, when it has an accepted type, is assigned in its place.

FUNCTION _EINSTVAR(oSelf, cVar, xValue, cTypes, nSubCode, nMin, nMax)
   LOCAL lBad, e

   lBad := !(VALTYPE(xValue) $ cTypes)
   IF !lBad
      lBad := (nMin != NIL .AND. xValue < nMin) .OR. (nMax != NIL .AND. xValue > nMax)
   ENDIF
   IF lBad
      e := ERRORNEW()
      e:GenCode := 1
      e:Severity := 2
      e:SubSystem := oSelf:ClassName + ":" + cVar
      IF VALTYPE(nSubCode) == "N"
         e:SubCode := nSubCode
      ENDIF
      e:Args := {xValue}
      e:CanSubstitute := .T.
      xValue := EVAL(ERRORBLOCK(), e)
      IF !(VALTYPE(xValue) $ cTypes)
         ERRORINHANDLE()
      ENDIF
   ENDIF
RETURN xValue
