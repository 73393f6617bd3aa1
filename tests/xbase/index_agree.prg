// Index routes that must agree, under both index drivers: a build and an
// update make the same key for blank numbers and logicals; a record whose
// key update failed part way (error 1210 answered with BREAK) is held once;
// a descending FOR order steps from a record it leaves out; a hard seek
// whose first match is hidden by SET DELETED or a filter; and key numbers
// and key gotos under a filter, a top scope and SET DELETED count the same
// records, and a changed record is counted under its new key; a build's
// block cannot change the records it reads.
EXTERNAL OUTSTD AS StdOutParams
EXTERNAL TableCreate AS TableCreate
EXTERNAL AreaAppend AS AreaAppend
EXTERNAL AreaSeek AS AreaSeek
EXTERNAL AreaDeleteRecord AS AreaDeleteRecord
EXTERNAL CloseCurrentArea AS CloseCurrentArea
EXTERNAL DBSETFILTER AS AreaSetFilter
EXTERNAL DBCLEARFILTER AS AreaClearFilter
EXTERNAL DBCOMMIT AS AreaCommit
EXTERNAL DBRECALL AS AreaRecallRecord

STATIC s_cErrors := ""
STATIC s_bAnswer := NIL

PROCEDURE Main()
   LOCAL cDriver, aDrivers := {"DBFNTX", "DBFCDX"}, i
   ERRORBLOCK({|e| Caught(e)})
   FOR i := 1 TO 2
      cDriver := aDrivers[i]
      Say("--- " + cDriver)
      BlankKeys(cDriver)
      BrokenUpdate(cDriver)
      DescendingSkip(cDriver)
      HiddenSeek(cDriver)
      KeyGotoFiltered(cDriver)
      HotKeyNumber(cDriver)
      BuildBlockWrites(cDriver)
   NEXT
RETURN

// The error block: notes the error and answers as s_bAnswer says (default
// .F.); a BREAK unwinds to the caller's RECOVER.
STATIC FUNCTION Caught(e)
   s_cErrors += " " + e:SubSystem + "/" + LTRIM(STR(e:SubCode))
   IF s_bAnswer != NIL
      RETURN EVAL(s_bAnswer, e)
   ENDIF
RETURN .F.

STATIC PROCEDURE Say(c)
   OUTSTD(c + CHR(10))
RETURN

STATIC FUNCTION L(x)
RETURN IIF(x, ".T.", ".F.")

STATIC FUNCTION Num(n)
RETURN LTRIM(STR(n))

// The table name for a driver, and the bag (or order file) of one order.
STATIC FUNCTION Bag(cDriver, cName)
RETURN cName + IIF(cDriver == "DBFCDX", "c", "n")

STATIC PROCEDURE NewOrder(cDriver, cTable, cTag, cKey, lDescend, cFor)
   IF lDescend .OR. cFor != NIL
      ORDCONDSET(cFor, IIF(cFor == NIL, NIL, &("{|| " + cFor + "}")), NIL, NIL, NIL, NIL, NIL, NIL, NIL, ;
                 NIL, lDescend)
   ENDIF
   ORDCREATE(IIF(cDriver == "DBFCDX", cTable, cTable + cTag), cTag, cKey)
RETURN

// The records of the controlling order, in order, as "KEYrecno".
STATIC FUNCTION Walk(bShow)
   LOCAL c := "", n := 0
   DBGOTOP()
   DO WHILE !EOF() .AND. n < 50
      c += " " + EVAL(bShow) + Num(RECNO())
      n++
      DBSKIP(1)
   ENDDO
RETURN c

// A numeric and a logical order over fields that are left blank, built
// over one record, two more appended: the build's keys are the update's,
// so a seek answers the same before and after a rebuild, and changing
// another field finds the old key.
STATIC PROCEDURE BlankKeys(cDriver)
   LOCAL cTable := Bag(cDriver, "blank"), i, cTag, aTags := {"OK", "AMOUNT"}
   FOR i := 1 TO 2
      cTag := aTags[i]
      TableCreate(cTable, {{"AMOUNT", "N", 9, 2}, {"OK", "L", 1, 0}, {"NOTE", "C", 4, 0}}, cDriver)
      DBUSEAREA(.T., cDriver, cTable, "TB", .F., .F.)
      AreaAppend()
      FIELD->AMOUNT := 5
      FIELD->OK := .T.
      NewOrder(cDriver, cTable, cTag, cTag, .F.)
      AreaAppend()
      AreaAppend()
      Say("blank " + cTag + ": seek " + IIF(i == 1, ".F. ", "0 ") + L(AreaSeek(IIF(i == 1, .F., 0))) + ;
          " on " + Num(RECNO()))
      DBREINDEX()
      Say("after the rebuild: " + L(AreaSeek(IIF(i == 1, .F., 0))) + " on " + Num(RECNO()))
      DBGOTO(2)
      FIELD->NOTE := "two"
      Say("another field changed:" + Walk({|| TRIM(TRANSFORM(FIELDGET(FIELDPOS(cTag)), "")) + "/"}) + " errors [" + ;
          s_cErrors + "]")
      s_cErrors := ""
      CloseCurrentArea()
   NEXT
RETURN

// A record's key removed behind the order's back, then the key changed:
// error 1210 answered with BREAK. Each order holds each record once
// whether the next write goes through or the record is changed again.
STATIC PROCEDURE BrokenUpdate(cDriver)
   LOCAL cTable := Bag(cDriver, "broken"), i, aKeys := {"A", "M", "C"}
   TableCreate(cTable, {{"K", "C", 2, 0}}, cDriver)
   DBUSEAREA(.T., cDriver, cTable, "TK", .F., .F.)
   FOR i := 1 TO 3
      AreaAppend()
      FIELD->K := aKeys[i]
   NEXT
   NewOrder(cDriver, cTable, "K", "K", .F.)
   DBGOTO(2)
   IF cDriver == "DBFCDX"
      ORDKEYDEL()
   ELSE
      // Changed while the order was closed: the order still says "M".
      ORDLISTCLEAR()
      FIELD->K := "Q"
      DBCOMMIT()
      ORDLISTADD(cTable + "K")
      DBGOTO(2)
   ENDIF
   s_bAnswer := {|e| BREAK(e)}
   BEGIN SEQUENCE
      FIELD->K := "N"
      DBGOTOP()
   RECOVER
      Say("1210 broken off:" + s_cErrors)
   END SEQUENCE
   s_bAnswer := NIL
   s_cErrors := ""
   DBGOTO(1)
   Say("walk:" + Walk({|| TRIM(FIELD->K)}) + " keys " + Num(ORDKEYCOUNT()))
   DBGOTO(2)
   FIELD->K := "P"
   DBGOTOP()
   Say("changed again:" + Walk({|| TRIM(FIELD->K)}) + " keys " + Num(ORDKEYCOUNT()) + " errors [" + ;
       s_cErrors + "]")
   s_cErrors := ""
   CloseCurrentArea()
RETURN

// FOR orders over A B BB C D E that leave out BB and E, descending and
// ascending: from BB a step goes where it would from BB's own place, and
// from E, past every key, to the first or the last.
STATIC PROCEDURE DescendingSkip(cDriver)
   LOCAL cTable := Bag(cDriver, "desc"), i, aKeys := {"A", "B", "BB", "C", "D", "E"}, c, n
   TableCreate(cTable, {{"K", "C", 2, 0}}, cDriver)
   DBUSEAREA(.T., cDriver, cTable, "TD", .F., .F.)
   FOR i := 1 TO 6
      AreaAppend()
      FIELD->K := aKeys[i]
   NEXT
   FOR i := 1 TO 2
      IF cDriver == "DBFNTX"
         NewOrder(cDriver, cTable, "K" + Num(i), "K", i == 1, 'K != "BB" .AND. K != "E"')
      ELSE
         ORDCONDSET('K != "BB" .AND. K != "E"', {|| FIELD->K != "BB" .AND. FIELD->K != "E"}, NIL, NIL, NIL, ;
                    NIL, NIL, NIL, NIL, NIL, i == 1, NIL, .T.)
         ORDCREATE(cTable, "K" + Num(i), "K")
      ENDIF
      c := IIF(i == 1, "descending", "ascending") + " FOR order:" + Walk({|| TRIM(FIELD->K)}) + ";"
      FOR n := -2 TO 2
         IF n != 0
            c += " BB" + IIF(n > 0, "+", "") + Num(n) + " " + Moved(3, n) + ","
            c += " E" + IIF(n > 0, "+", "") + Num(n) + " " + Moved(6, n) + ","
         ENDIF
      NEXT
      Say(c)
   NEXT
   CloseCurrentArea()
RETURN

// Where DBSKIP(n) from record r lands: its key, or "bof"/"eof" with it.
STATIC FUNCTION Moved(r, n)
   DBGOTO(r)
   DBSKIP(n)
RETURN IIF(BOF(), "bof ", IIF(EOF(), "eof", "")) + IIF(EOF(), "", TRIM(FIELD->K))

// Keys A B B B C, the first B deleted under SET DELETED: a hard seek
// whose first match is hidden finds the next visible equal key, or fails
// at the phantom record; a seek for the last key, when that is hidden,
// finds the last visible one.
STATIC PROCEDURE HiddenSeek(cDriver)
   LOCAL cTable := Bag(cDriver, "hidden"), i, aKeys := {"A", "B", "B", "B", "C"}
   TableCreate(cTable, {{"K", "C", 2, 0}, {"N", "N", 2, 0}}, cDriver)
   DBUSEAREA(.T., cDriver, cTable, "TH", .F., .F.)
   FOR i := 1 TO 5
      AreaAppend()
      FIELD->K := aKeys[i]
      FIELD->N := i
   NEXT
   NewOrder(cDriver, cTable, "K", "K", .F.)
   DBGOTO(2)
   AreaDeleteRecord()
   SET(11, .T.)
   Hidden("N != 1 .AND. N != 3", "B", .F., .F.)
   Hidden("N != 1 .AND. N != 3", "A", .F., .F.)
   Hidden("N != 1 .AND. N != 3", "A", .T., .F.)
   Hidden("N != 4", "B", .F., .T.)
   Hidden("N != 4", "B", .T., .T.)
   Hidden("N != 3 .AND. N != 4", "B", .F., .F.)
   Hidden("N != 3 .AND. N != 4", "B", .F., .T.)
   Hidden("N != 3 .AND. N != 4", "B", .T., .T.)
   // Nothing visible: a seek of the last key, which looks back past the
   // first record, ends on the phantom record at eof (the skip before each
   // clears the flag that a move to the top leaves).
   DBSKIP(1)
   Hidden(".F.", "B", .F., .T.)
   DBSKIP(1)
   Hidden(".F.", "B", .T., .T.)
   DBCLEARFILTER()
   SET(11, .F.)
   CloseCurrentArea()
RETURN

STATIC PROCEDURE Hidden(cFilter, cKey, lSoft, lLast)
   DBSETFILTER(&("{|| " + cFilter + "}"), cFilter)
   Say("filter " + cFilter + ", " + IIF(lSoft, "soft", "hard") + " seek " + IIF(lLast, "last ", "") + cKey + ;
       ": " + L(AreaSeek(cKey, lSoft, lLast)) + " on " + Num(RECNO()) + " eof " + L(EOF()))
RETURN

// Under a filter that hides the first two keys, key goto 1 is the first
// visible record, and going to a record's own key number stays on it.
STATIC PROCEDURE KeyGotoFiltered(cDriver)
   LOCAL cTable := Bag(cDriver, "keygo"), i
   TableCreate(cTable, {{"K", "C", 2, 0}}, cDriver)
   DBUSEAREA(.T., cDriver, cTable, "TG", .F., .F.)
   FOR i := 1 TO 6
      AreaAppend()
      FIELD->K := CHR(70 - i)
   NEXT
   NewOrder(cDriver, cTable, "K", "K", .F.)
   DBSETFILTER({|| FIELD->K > "B"}, 'K > "B"')
   ORDKEYGOTO(1)
   Say("key goto 1 under a filter: " + TRIM(FIELD->K))
   Say("key goto of each key number:" + KeyGotoEach())
   DBCLEARFILTER()
   ORDSCOPE(0, "B")
   DBSETFILTER({|| FIELD->K != "D"}, 'K != "D"')
   Say("with a top scope too:" + KeyGotoEach())
   // SET DELETED hides the first key of the scope, and one after it:
   // ORDKEYGOTO counts deleted records like any other, and so must the
   // key numbers that lead to it.
   DBGOTO(4)
   AreaDeleteRecord()
   DBGOTO(2)
   AreaDeleteRecord()
   SET(11, .T.)
   Say("SET DELETED, scope and filter:" + KeyGotoEach())
   DBCLEARFILTER()
   Say("SET DELETED and scope:" + KeyGotoEach())
   ORDSCOPE(0, NIL)
   DBGOTO(6)
   AreaDeleteRecord()
   Say("SET DELETED alone:" + KeyGotoEach())
   SET(11, .F.)
   CloseCurrentArea()
RETURN

// The key number and key count of a record changed or appended and not
// yet written: its new key counts.
STATIC PROCEDURE HotKeyNumber(cDriver)
   LOCAL cTable := Bag(cDriver, "keyhot"), i
   TableCreate(cTable, {{"K", "C", 2, 0}}, cDriver)
   DBUSEAREA(.T., cDriver, cTable, "KH", .F., .F.)
   FOR i := 1 TO 4
      AreaAppend()
      FIELD->K := CHR(64 + i)
   NEXT
   NewOrder(cDriver, cTable, "K", "K", .F.)
   DBGOTO(1)
   FIELD->K := "E"
   Say("changed A to E: key number " + Num(ORDKEYNO()))
   AreaAppend()
   FIELD->K := "0"
   Say("appended 0: key number " + Num(ORDKEYNO()) + " of " + Num(ORDKEYCOUNT()))
   CloseCurrentArea()
RETURN

// An EVAL block of a build that changes the records the build reads: the
// changes are refused, and the order holds the records as they are.
STATIC PROCEDURE BuildBlockWrites(cDriver)
   LOCAL cTable := Bag(cDriver, "evalw"), i
   TableCreate(cTable, {{"K", "C", 3, 0}}, cDriver)
   DBUSEAREA(.T., cDriver, cTable, "EW", .F., .F.)
   FOR i := 1 TO 4
      AreaAppend()
      FIELD->K := CHR(69 - i)
   NEXT
   s_cErrors := ""
   ORDCONDSET(NIL, NIL, NIL, NIL, {|| FIELD->K := "z" + FIELD->K, AreaDeleteRecord(), .T.}, 1)
   ORDCREATE(IIF(cDriver == "DBFCDX", cTable, cTable + "K"), "K", "K")
   DBCOMMIT()
   Say("build whose EVAL block writes:" + Walk({|| TRIM(FIELD->K) + IIF(DELETED(), "*", "")}) + ;
       " keys " + Num(ORDKEYCOUNT()) + ", seek B " + L(AreaSeek("B")) + ", errors" + s_cErrors)
   s_cErrors := ""
   CloseCurrentArea()
RETURN

// Each visible record with its key number; a record that ORDKEYGOTO of
// its own key number leaves says where it went.
STATIC FUNCTION KeyGotoEach()
   LOCAL c := "", i, n
   DBGOTOP()
   DO WHILE !EOF()
      i := RECNO()
      n := ORDKEYNO()
      ORDKEYGOTO(n)
      c += " " + TRIM(FIELD->K) + Num(n) + IIF(RECNO() == i, "", "(moved to " + Num(RECNO()) + ")")
      DBGOTO(i)
      DBSKIP(1)
   ENDDO
RETURN c
