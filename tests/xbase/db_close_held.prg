// A table cannot be closed by a block that an operation on it runs: the
// scope loop of DBEVAL, a filter, a sort's FOR and WHILE, a relation's key,
// an index build's key, FOR and EVAL blocks, an index key evaluated when a
// record is written, a block scope and an event block. DBCLOSEAREA, a USE
// of another table in that area and DBCLOSEALL are refused with error 30
// of the area's driver; the handler's default lets the operation go on to
// its end, and a BREAK leaves it with the area still open. The areas that
// the operation also uses (a sort's target, both ends of a relation) are
// held too, while an area the operation does not use may still be closed.
// Nor can such a block rework the orders, records or relations that the
// operation reads (ORDLISTCLEAR, ORDLISTADD, ORDCREATE, ORDLISTREBUILD,
// destroying an order, PACK, DBCLEARRELATION): each order still holds
// each record once afterwards. While an order is built, its blocks cannot
// set the next ORDCONDSET condition or build an order in another area.
//
// Run with a case's number to run that case alone.
EXTERNAL OUTSTD AS StdOutParams
EXTERNAL TableCreate AS TableCreate
EXTERNAL AreaAppend AS AreaAppend
EXTERNAL AreaEval AS AreaEval
EXTERNAL AreaSortTo AS AreaSortTo
EXTERNAL AreaSetFilter AS AreaSetFilter
EXTERNAL AreaCommit AS AreaCommit
EXTERNAL CloseCurrentArea AS CloseCurrentArea
EXTERNAL DBCLOSEALL AS CloseAllAreas
EXTERNAL SelectAreaParam AS SelectAreaParam
EXTERNAL AreaAliasName AS AreaAliasName
EXTERNAL SetEventBlocks AS SetEventBlocks
EXTERNAL AreaPack AS AreaPack
EXTERNAL OrderDestroy AS OrderDestroy
EXTERNAL AreaClearRelations AS AreaClearRelations

STATIC s_close := .F.   // the blocks below close when this is set
STATIC s_how            // "own", "use", "all" or an alias to close

PROCEDURE Main(cCase)
   LOCAL aCases := { ;
      {"eval closes its area", {|| EvalCase("own")}}, ;
      {"eval uses another table in its area", {|| EvalCase("use")}}, ;
      {"eval closes all areas", {|| EvalCase("all")}}, ;
      {"eval closes an area it does not use", {|| EvalCase("LOOK")}}, ;
      {"eval breaks out of the refusal", {|| EvalBreak()}}, ;
      {"filter closes its area", {|| FilterCase()}}, ;
      {"sort FOR closes its area", {|| SortCase("own", .T.)}}, ;
      {"sort WHILE closes its area", {|| SortCase("own", .F.)}}, ;
      {"sort FOR closes its target", {|| SortCase("DST", .T.)}}, ;
      {"relation key closes the child", {|| RelationCase("CHILD")}}, ;
      {"relation key closes the parent", {|| RelationCase("PARENT")}}, ;
      {"DBFNTX build key closes its area", {|| BuildCase(1)}, "DBFNTX"}, ;
      {"DBFNTX build FOR closes its area", {|| BuildCase(2)}, "DBFNTX"}, ;
      {"DBFNTX build EVAL closes its area", {|| BuildCase(3)}, "DBFNTX"}, ;
      {"DBFNTX key closes its area on write", {|| WriteCase("own")}, "DBFNTX"}, ;
      {"DBFCDX build key closes its area", {|| BuildCase(1)}, "DBFCDX"}, ;
      {"DBFCDX build FOR closes its area", {|| BuildCase(2)}, "DBFCDX"}, ;
      {"DBFCDX build EVAL closes its area", {|| BuildCase(3)}, "DBFCDX"}, ;
      {"DBFCDX key closes its area on write", {|| WriteCase("own")}, "DBFCDX"}, ;
      {"DBFCDX block scope closes its area", {|| ScopeCase()}, "DBFCDX"}, ;
      {"event block closes its area", {|| EventCase()}}, ;
      {"DBFNTX key clears the orders on write", {|| WriteCase("orders")}, "DBFNTX"}, ;
      {"DBFCDX key clears the orders on write", {|| WriteCase("orders")}, "DBFCDX"}, ;
      {"DBFCDX key adds an order bag on write", {|| WriteCase("add")}, "DBFCDX"}, ;
      {"DBFNTX key creates an order on write", {|| WriteCase("create")}, "DBFNTX"}, ;
      {"DBFCDX key creates an order on write", {|| WriteCase("create")}, "DBFCDX"}, ;
      {"DBFNTX key rebuilds the orders on write", {|| WriteCase("rebuild")}, "DBFNTX"}, ;
      {"DBFCDX key rebuilds the orders on write", {|| WriteCase("rebuild")}, "DBFCDX"}, ;
      {"DBFCDX key destroys its order on write", {|| WriteCase("destroy")}, "DBFCDX"}, ;
      {"DBFNTX key packs on write", {|| WriteCase("pack")}, "DBFNTX"}, ;
      {"relation key clears the relation", {|| RelationCase("relations")}}, ;
      {"DBFNTX build EVAL sets the next condition", {|| BuildCase(3, "condset")}, "DBFNTX"}, ;
      {"DBFCDX build EVAL sets the next condition", {|| BuildCase(3, "condset")}, "DBFCDX"}, ;
      {"DBFNTX build EVAL builds in another area", {|| BuildCase(3, "elsewhere")}, "DBFNTX"}}
   LOCAL i
   RDDREGISTER("DBF", 1)
   ERRORBLOCK({|e| Refused(e)})
   FOR i := 1 TO LEN(aCases)
      IF cCase == NIL .OR. VAL(cCase) == i
         Say("-- " + aCases[i][1])
         Fill(IIF(LEN(aCases[i]) > 2, aCases[i][3], "DBF"))
         EVAL(aCases[i][2])
         s_close := .F.
         DBCLOSEALL()
         Say("open after it:" + Opened())
      ENDIF
   NEXT
RETURN

// The handler's default: the close is not done and the operation goes on.
STATIC FUNCTION Refused(e)
   Say("  refused: " + e:SUBSYSTEM + "/" + LTRIM(STR(e:GENCODE)) + " " + e:DESCRIPTION + ;
       " (" + e:OPERATION + ") in " + AreaAliasName())
RETURN .F.

// When s_close is set, closes the area or all areas, uses another table in
// the area, reworks its orders, records or relations, or closes the area
// of the alias s_how, as s_how says; answers .T.
STATIC FUNCTION Closing()
   LOCAL nWas
   IF s_close
      s_close := .F.
      DO CASE
      CASE s_how == "own"
         CloseCurrentArea()
      CASE s_how == "use"
         DBUSEAREA(.F., "DBF", "look", "LOOK2", .F., .F.)
      CASE s_how == "all"
         DBCLOSEALL()
      CASE s_how == "add"
         ORDLISTADD("tk")
      CASE s_how == "create"
         ORDCREATE("t2", "T2", "NAME")
      CASE s_how == "rebuild"
         ORDLISTREBUILD()
      CASE s_how == "destroy"
         OrderDestroy("TK")
      CASE s_how == "condset"
         ORDCONDSET()
      CASE s_how == "elsewhere"
         nWas := SELECT()
         SelectAreaParam("DST")
         ORDCREATE("dk", "DK", "K", {|| FIELD->K})
         SelectAreaParam(nWas)
      CASE s_how == "orders"
         ORDLISTCLEAR()
      CASE s_how == "pack"
         AreaPack()
      CASE s_how == "relations"
         AreaClearRelations()
      OTHERWISE
         nWas := SELECT()
         SelectAreaParam(s_how)
         CloseCurrentArea()
         SelectAreaParam(nWas)
      ENDCASE
   ENDIF
RETURN .T.

// Three records K = 3, 1, 2 in T (driver cDriver), an empty DST with T's
// fields, and LOOK, a table no operation uses.
STATIC PROCEDURE Fill(cDriver)
   LOCAL aStruct := {{"K", "N", 3, 0}, {"NAME", "C", 6, 0}}
   LOCAL aKeys := {3, 1, 2}, i
   TableCreate("t", aStruct, cDriver)
   TableCreate("dst", aStruct, cDriver)
   TableCreate("look", aStruct, "DBF")
   DBUSEAREA(.T., "DBF", "look", "LOOK", .F., .F.)
   DBUSEAREA(.T., cDriver, "dst", "DST", .F., .F.)
   DBUSEAREA(.T., cDriver, "t", "T", .F., .F.)
   FOR i := 1 TO 3
      AreaAppend()
      FIELD->K := aKeys[i]
      FIELD->NAME := "rec " + LTRIM(STR(i))
   NEXT
   DBGOTOP()
RETURN

STATIC PROCEDURE EvalCase(cHow)
   LOCAL nSeen := 0
   s_how := cHow
   AreaEval({|| nSeen++, s_close := RECNO() == 2, Closing()})
   Say("  eval saw " + LTRIM(STR(nSeen)) + " records in " + AreaAliasName() + "; open:" + Opened())
RETURN

STATIC PROCEDURE EvalBreak()
   LOCAL nSeen := 0, x
   s_how := "own"
   ERRORBLOCK({|e| BREAK(e:SUBSYSTEM + "/" + LTRIM(STR(e:GENCODE)))})
   BEGIN SEQUENCE
      AreaEval({|| nSeen++, s_close := RECNO() == 2, Closing()})
      x := "returned"
   RECOVER USING x
      x := "recovered " + x
   END SEQUENCE
   ERRORBLOCK({|e| Refused(e)})
   Say("  " + x + " after " + LTRIM(STR(nSeen)) + " records at " + LTRIM(STR(RECNO())) + " in " + AreaAliasName())
RETURN

STATIC PROCEDURE FilterCase()
   LOCAL nSeen := 0
   s_how := "own"
   AreaSetFilter({|| IIF(RECNO() == 2, s_close := .T., NIL), Closing()})
   DBGOTOP()
   DO WHILE !EOF()
      nSeen++
      DBSKIP(1)
   ENDDO
   Say("  the filter showed " + LTRIM(STR(nSeen)) + " records in " + AreaAliasName())
RETURN

// A block answers .T. and closes at record 2: as FOR (lFor) or as WHILE.
STATIC PROCEDURE SortCase(cHow, lFor)
   LOCAL bBlock := {|| IIF(RECNO() == 2, s_close := .T., NIL), Closing()}
   s_how := cHow
   IF lFor
      AreaSortTo("DST", {{1, 0}}, bBlock)
   ELSE
      AreaSortTo("DST", {{1, 0}}, NIL, bBlock)
   ENDIF
   Say("  sorted into DST:" + Keys("DST"))
RETURN

// PARENT (in T's area) relates into CHILD (in DST's, the same table) by
// record number; the key block closes cWhich when PARENT moves to record 2.
STATIC PROCEDURE RelationCase(cWhich)
   LOCAL c := ""
   DBUSEAREA(.F., "DBF", "t", "PARENT", .T., .F.)
   SelectAreaParam("DST")
   DBUSEAREA(.F., "DBF", "t", "CHILD", .T., .F.)
   SelectAreaParam("PARENT")
   s_how := cWhich
   DBSETRELATION("CHILD", {|| IIF(RECNO() == 2, s_close := .T., NIL), Closing(), RECNO()})
   DBGOTOP()
   DO WHILE !EOF()
      c += " " + LTRIM(STR(FIELD->K)) + "=" + LTRIM(STR(CHILD->K))
      DBSKIP(1)
   ENDDO
   Say("  parent and child:" + c)
RETURN

// An order over K whose key (1), FOR (2) or EVAL (3) block closes the
// area at record 2, or does there what cHow says.
STATIC PROCEDURE BuildCase(nBlock, cHow)
   LOCAL bClose := {|| IIF(RECNO() == 2, s_close := .T., NIL), Closing()}
   s_how := IIF(cHow == NIL, "own", cHow)
   DO CASE
   CASE nBlock == 1
      ORDCREATE("tk", "TK", "K", {|| KeyThen(bClose)})
   CASE nBlock == 2
      ORDCONDSET("K > 0", bClose)
      ORDCREATE("tk", "TK", "K", {|| FIELD->K})
   OTHERWISE
      ORDCONDSET(NIL, NIL, NIL, NIL, bClose, 1)
      ORDCREATE("tk", "TK", "K", {|| FIELD->K})
   ENDCASE
   Say("  in order:" + Keys("T"))
RETURN

// An order whose key block closes the area, or reworks its orders or its
// records as cHow says, when a changed record is written.
STATIC PROCEDURE WriteCase(cHow)
   s_how := cHow
   ORDCREATE("tk", "TK", "K", {|| KeyThen({|| Closing()})})
   DBGOTOP()
   FIELD->K := 7
   s_close := .T.
   AreaCommit()
   Say("  in order:" + Keys("T"))
RETURN

// A top scope given as a block that closes the area when it is next
// evaluated (when the area moves in key order).
STATIC PROCEDURE ScopeCase()
   s_how := "own"
   ORDCREATE("tk", "TK", "K", {|| FIELD->K})
   DBORDERINFO(39, NIL, NIL, {|| Closing(), 2})
   s_close := .T.
   DBGOTOP()
   Say("  in scope:" + Keys("T"))
RETURN

// An after-goto event block of T that closes T.
STATIC PROCEDURE EventCase()
   CloseCurrentArea()
   SetEventBlocks(NIL, NIL, NIL, NIL, NIL, NIL, NIL, {|| Closing()})
   DBUSEAREA(.F., "DBF", "t", "T", .F., .F.)
   s_how := "own"
   s_close := .T.
   DBGOTO(2)
   Say("  at " + LTRIM(STR(RECNO())) + " in " + AreaAliasName())
RETURN

// The record's K after running bThen (which may close the area).
STATIC FUNCTION KeyThen(bThen)
   LOCAL n := FIELD->K
   EVAL(bThen)
RETURN n

// The K values of the area's records in its order, from the top.
STATIC FUNCTION Keys(cAlias)
   LOCAL nWas := SELECT(), c := ""
   SelectAreaParam(cAlias)
   IF !USED()
      c := " not open"
   ELSE
      DBGOTOP()
      DO WHILE !EOF()
         c += " " + LTRIM(STR(FIELD->K))
         DBSKIP(1)
      ENDDO
   ENDIF
   SelectAreaParam(nWas)
RETURN c

// The aliases of the open areas.
STATIC FUNCTION Opened()
   LOCAL c := "", i
   FOR i := 1 TO 10
      IF !EMPTY(AreaAliasName(i))
         c += " " + AreaAliasName(i)
      ENDIF
   NEXT
RETURN IIF(EMPTY(c), " none", c)

STATIC PROCEDURE Say(c)
   OUTSTD(c + CHR(10))
RETURN


