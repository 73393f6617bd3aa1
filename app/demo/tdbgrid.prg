// TDBGRID: the string grid made data-aware. The native grid asks its xBase
// object for rows through the data-source messages (DataFirst, DataNext,
// GetData ...); this class answers them from the records of the work area
// that its Alias names, in that area's controlling order. Every database
// call runs inside that area, so the caller's current area stays as it
// was, and an alias that names no open area gives an empty grid.
//
// With an order the index answers positions (ORDKEYNO, ORDKEYGOTO,
// ORDKEYCOUNT); without one a position is counted from the top.

STATIC s_class := 0

FUNCTION TDBGRID()
   IF s_class == 0
      s_class := __CLASSDEF("TDBGRID", {|| TDBGRID()}, TSTRINGGRID())
      __CLASSDAT(s_class, 0, 0, {"FAlias"}, "")
      __CLASSDAT(s_class, 0, 0, {"FFields"}, {})
      __CLASSDAT(s_class, 0, 0, {"FFieldCount"}, 0)
      __CLASSMET(s_class, 1, 1, "SetAlias", {|| NIL}, "TDBGRID:SETALIAS")
      __CLASSMET(s_class, 1, 1, "GetFields", {|| NIL}, "TDBGRID:GETFIELDS")
      __CLASSMET(s_class, 1, 1, "SetFields", {|| NIL}, "TDBGRID:SETFIELDS")
      __CLASSMET(s_class, 1, 0, "DataEof", {|| NIL}, "TDBGRID:DATAEOF")
      __CLASSMET(s_class, 1, 0, "DataFirst", {|| NIL}, "TDBGRID:DATAFIRST")
      __CLASSMET(s_class, 1, 0, "DataLast", {|| NIL}, "TDBGRID:DATALAST")
      __CLASSMET(s_class, 1, 0, "DataMoveBy", {|| NIL}, "TDBGRID:DATAMOVEBY")
      __CLASSMET(s_class, 1, 0, "DataMoveTo", {|| NIL}, "TDBGRID:DATAMOVETO")
      __CLASSMET(s_class, 1, 0, "DataNext", {|| NIL}, "TDBGRID:DATANEXT")
      __CLASSMET(s_class, 1, 0, "DataPrev", {|| NIL}, "TDBGRID:DATAPREV")
      __CLASSMET(s_class, 1, 0, "DataRecordCount", {|| NIL}, "TDBGRID:DATARECORDCOUNT")
      __CLASSMET(s_class, 1, 0, "GetData", {|| NIL}, "TDBGRID:GETDATA")
      __CLASSMET(s_class, 1, 0, "GetBookmark", {|| NIL}, "TDBGRID:GETBOOKMARK")
      __CLASSMET(s_class, 1, 0, "SetBookmark", {|| NIL}, "TDBGRID:SETBOOKMARK")
      __CLASSPTY(s_class, 0, "Alias", "FALIAS", 1, "SETALIAS", 0)
      __CLASSPTY(s_class, 0, "Fields", "GETFIELDS", 0, "SETFIELDS", 0)
   ENDIF
RETURN __CLASSOBJ(s_class)

// Whether the grid's alias names an open work area.
STATIC FUNCTION IsOpen(cAlias)
RETURN SELECT(cAlias) != 0

// Whether the area's controlling order is an index order.
STATIC FUNCTION HasOrder(cAlias)
   LOCAL n := (cAlias)->(ORDNUMBER())
RETURN !EMPTY(n)

METHOD TDBGRID:SetAlias(x)
   LOCAL oSelf := Self, oSuper := Super
   oSelf:FAlias := _EINSTVAR(oSelf, "ALIAS", x, "C", 1001)
RETURN NIL

METHOD TDBGRID:GetFields()
   LOCAL oSelf := Self, oSuper := Super
RETURN oSelf:FFields

METHOD TDBGRID:SetFields(a)
   LOCAL oSelf := Self, oSuper := Super
   a := _EINSTVAR(oSelf, "FIELDS", a, "A", 1001)
   AEVAL(a, {|x| _EINSTVAR(oSelf, "FIELDS", x, "CBO", 1001)})
   oSelf:FFields := a
   oSelf:FFieldCount := LEN(a)
RETURN NIL

METHOD TDBGRID:DataEof()
   LOCAL oSelf := Self, oSuper := Super, cAlias := oSelf:FAlias
   IF !IsOpen(cAlias)
      RETURN .T.
   ENDIF
RETURN (cAlias)->(EOF())

METHOD TDBGRID:DataFirst()
   LOCAL oSelf := Self, oSuper := Super, cAlias := oSelf:FAlias
   IF IsOpen(cAlias)
      (cAlias)->(DBGOTOP())
   ENDIF
RETURN 1

METHOD TDBGRID:DataLast()
   LOCAL oSelf := Self, oSuper := Super, cAlias := oSelf:FAlias
   IF IsOpen(cAlias)
      (cAlias)->(DBGOBOTTOM())
   ENDIF
RETURN oSelf:DataRecordCount()

// Moves n rows and answers how many were really moved. Long moves under an
// order jump through the index, and stop on the first or the last key.
METHOD TDBGRID:DataMoveBy(n)
   LOCAL oSelf := Self, oSuper := Super, cAlias := oSelf:FAlias
   LOCAL k, nTarget, nCount, nMoved := 0
   IF !IsOpen(cAlias)
      RETURN 0
   ENDIF
   IF HasOrder(cAlias) .AND. ABS(n) > 100
      k := (cAlias)->(ORDKEYNO())
      nTarget := n + k
      IF nTarget < 1
         (cAlias)->(DBGOTOP())
         RETURN 1 - k
      ENDIF
      nCount := (cAlias)->(ORDKEYCOUNT())
      IF nTarget > nCount
         nTarget := nCount
      ENDIF
      (cAlias)->(ORDKEYGOTO(nTarget))
      RETURN nTarget - k
   ENDIF
   IF n > 0
      DO WHILE nMoved < n
         (cAlias)->(DBSKIP())
         IF (cAlias)->(EOF())
            (cAlias)->(DBSKIP(-1))
            EXIT
         ENDIF
         nMoved++
      ENDDO
   ELSEIF n < 0
      DO WHILE nMoved > n
         (cAlias)->(DBSKIP(-1))
         IF (cAlias)->(BOF())
            EXIT
         ENDIF
         nMoved--
      ENDDO
   ELSE
      (cAlias)->(DBSKIP(0))
   ENDIF
RETURN nMoved

METHOD TDBGRID:DataMoveTo(n)
   LOCAL oSelf := Self, oSuper := Super, cAlias := oSelf:FAlias
   IF !IsOpen(cAlias)
      RETURN 0
   ENDIF
   IF HasOrder(cAlias)
      (cAlias)->(ORDKEYGOTO(n))
      RETURN (cAlias)->(ORDKEYNO())
   ENDIF
   (cAlias)->(DBGOTO(n))
RETURN (cAlias)->(RECNO())

METHOD TDBGRID:DataNext()
   LOCAL oSelf := Self, oSuper := Super, cAlias := oSelf:FAlias
   IF IsOpen(cAlias)
      (cAlias)->(DBSKIP())
   ENDIF
RETURN NIL

METHOD TDBGRID:DataPrev()
   LOCAL oSelf := Self, oSuper := Super, cAlias := oSelf:FAlias
   IF IsOpen(cAlias)
      (cAlias)->(DBSKIP(-1))
   ENDIF
RETURN NIL

METHOD TDBGRID:DataRecordCount()
   LOCAL oSelf := Self, oSuper := Super, cAlias := oSelf:FAlias
   LOCAL nRecno, nCount := 0
   IF !IsOpen(cAlias)
      RETURN 0
   ENDIF
   IF HasOrder(cAlias)
      RETURN (cAlias)->(ORDKEYCOUNT())
   ENDIF
   nRecno := (cAlias)->(RECNO())
   (cAlias)->(DBGOTOP())
   DO WHILE !(cAlias)->(EOF())
      nCount++
      (cAlias)->(DBSKIP())
   ENDDO
   (cAlias)->(DBGOTO(nRecno))
RETURN nCount

METHOD TDBGRID:GetData(nCol)
   LOCAL oSelf := Self, oSuper := Super, cAlias := oSelf:FAlias
   LOCAL xSource, nPos
   IF nCol > oSelf:FFieldCount .OR. !IsOpen(cAlias)
      RETURN ""
   ENDIF
   xSource := oSelf:FFields[nCol]
   IF VALTYPE(xSource) == "C"
      nPos := (cAlias)->(FIELDPOS(xSource))
      IF nPos == 0
         RETURN NIL
      ENDIF
      RETURN (cAlias)->(FIELDGET(nPos))
   ELSEIF VALTYPE(xSource) == "B"
      RETURN (cAlias)->(EVAL(xSource))
   ENDIF
RETURN xSource

METHOD TDBGRID:GetBookmark()
   LOCAL oSelf := Self, oSuper := Super, cAlias := oSelf:FAlias
   LOCAL nRecno, nPos := 1
   IF !IsOpen(cAlias)
      RETURN oSuper:GetBookmark()
   ENDIF
   IF (cAlias)->(EOF())
      (cAlias)->(DBGOBOTTOM())
   ENDIF
   IF HasOrder(cAlias)
      RETURN (cAlias)->(ORDKEYNO())
   ENDIF
   nRecno := (cAlias)->(RECNO())
   (cAlias)->(DBGOTOP())
   DO WHILE !(cAlias)->(EOF()) .AND. (cAlias)->(RECNO()) != nRecno
      nPos++
      (cAlias)->(DBSKIP())
   ENDDO
RETURN nPos

METHOD TDBGRID:SetBookmark(n)
   LOCAL oSelf := Self, oSuper := Super, cAlias := oSelf:FAlias, nAt
   IF IsOpen(cAlias)
      IF HasOrder(cAlias)
         (cAlias)->(ORDKEYGOTO(n))
      ELSE
         // The grid gets the position the walk reached: n, or one past the
         // last record when the table ends first.
         (cAlias)->(DBGOTOP())
         nAt := 1
         DO WHILE nAt < n .AND. !(cAlias)->(EOF())
            (cAlias)->(DBSKIP())
            nAt++
         ENDDO
         n := nAt
      ENDIF
   ENDIF
RETURN oSuper:SetBookmark(n)
