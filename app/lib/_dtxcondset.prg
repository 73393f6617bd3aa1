// _DTXCONDSET: the index functions that programs call by their familiar
// names, each a thin wrapper over the ORD functions and DBORDERINFO of
// the current work area's driver. The DBORDERINFO codes are the index
// drivers' (12 descending, 13 unique, 26 key count, 3 key number or key
// goto, 36 and 37 add and delete a key, 38 key value, 39 and 40 set the
// top and bottom scope, 41 and 42 clear them, 46 skip to another key).
// A wrapper that calls DBORDERINFO answers what it answers.
EXTERNAL ORDCONDSET
EXTERNAL ORDCREATE
EXTERNAL ORDLISTADD
EXTERNAL ORDLISTCLEAR
EXTERNAL ORDLISTREBUILD
EXTERNAL ORDSETFOCUS
EXTERNAL ORDBAGEXT
EXTERNAL ORDKEY
EXTERNAL DBORDERINFO
EXTERNAL DBSETRELATION
EXTERNAL USED
EXTERNAL SET

// The order condition of the next ORDCREATE. The seventh parameter is not
// passed on: the eighth and later ones move down one place.
FUNCTION _DTXCONDSET(p1, p2, p3, p4, p5, p6, p7, p8, p9, p10, p11)
RETURN ORDCONDSET(p1, p2, p3, p4, p5, p6, p8, p9, p10, p11)

FUNCTION DBCREATEINDEX(cFile, cKey, bKey, lUnique, cTag)
   ORDCREATE(cFile, cTag, cKey, bKey, lUnique)
RETURN NIL

FUNCTION DBSETINDEX(cBag)
   ORDLISTADD(cBag)
RETURN NIL

FUNCTION DBCLEARINDEX()
   ORDLISTCLEAR()
RETURN NIL

FUNCTION DBREINDEX()
   ORDLISTREBUILD()
RETURN NIL

// A text of digits selects the order of that number, any other text the
// order of that name.
FUNCTION DBSETORDER(xOrder)
   IF VALTYPE(xOrder) == "C" .AND. VAL(xOrder) != 0
      xOrder := VAL(xOrder)
   ENDIF
   ORDSETFOCUS(xOrder)
RETURN NIL

FUNCTION INDEXEXT()
RETURN ORDBAGEXT()

// An order given by number has no key without a table; by name (or not
// given) the question goes to the area as it is.
FUNCTION INDEXKEY(xOrder)
   IF VALTYPE(xOrder) == "N" .AND. !USED()
      RETURN ""
   ENDIF
RETURN ORDKEY(xOrder)

FUNCTION ORDDESCEND(xOrder, cBag, lNew)
RETURN DBORDERINFO(12, cBag, xOrder, lNew)

FUNCTION ORDKEYADD(xOrder, cBag, xKey)
RETURN DBORDERINFO(36, cBag, xOrder, xKey)

FUNCTION ORDISUNIQUE(xOrder, cBag)
RETURN DBORDERINFO(13, cBag, xOrder)

FUNCTION ORDKEYCOUNT(xOrder, cBag)
RETURN DBORDERINFO(26, cBag, xOrder)

FUNCTION ORDKEYDEL(xOrder, cBag, xKey)
RETURN DBORDERINFO(37, cBag, xOrder, xKey)

// Goes to the nKey-th key of the controlling order; deleted records count
// like any other while it does.
FUNCTION ORDKEYGOTO(nKey)
   LOCAL lDeleted
   IF VALTYPE(nKey) != "N"
      RETURN .F.
   ENDIF
   lDeleted := SET(11, .F.)
   DBORDERINFO(3, NIL, NIL, nKey)
   SET(11, lDeleted)
RETURN .T.

FUNCTION ORDKEYNO(xOrder, cBag)
RETURN DBORDERINFO(3, cBag, xOrder)

FUNCTION ORDKEYVAL()
RETURN DBORDERINFO(38)

// nWhich 0 is the top scope, 1 the bottom one (other numbers are clamped,
// anything else is 0). An explicit NIL value clears the scope; a value, or
// none at all, sets it and answers the old one.
FUNCTION ORDSCOPE(nWhich, xValue)
   IF VALTYPE(nWhich) != "N" .OR. nWhich < 0
      nWhich := 0
   ELSEIF nWhich > 1
      nWhich := 1
   ENDIF
   IF PCOUNT() >= 2 .AND. VALTYPE(xValue) == "U"
      RETURN DBORDERINFO(41 + nWhich)
   ENDIF
RETURN DBORDERINFO(39 + nWhich, NIL, NIL, xValue)

// Moves to the next (nDirection 1 or not given) or previous (-1) key
// that differs from the current one. The direction is the setting.
FUNCTION ORDSKIPUNIQUE(nDirection)
RETURN DBORDERINFO(46, NIL, NIL, nDirection)

// A relation whose child area is held, by both its scopes, to the keys
// that equal the relation's key: the scopes take the key block itself,
// which the child's scopes evaluate as the relation's key in the parent's
// area whenever they are used.
FUNCTION ORDSETRELATION(xArea, bKey, cKey)
   DBSETRELATION(xArea, bKey, cKey)
   (xArea)->(ORDSCOPE(0, bKey))
   (xArea)->(ORDSCOPE(1, bKey))
RETURN NIL
