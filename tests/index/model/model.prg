// Names for the natives without one that the model test calls.
EXTERNAL TableCreate AS TableCreate
EXTERNAL DBCLOSEAREA AS CloseCurrentArea
EXTERNAL DBZAP AS AreaZap

FUNCTION MODELCREATE(cFile, aStruct, cDriver)
RETURN TableCreate(cFile, aStruct, cDriver)

EXTERNAL DBSETFILTER AS AreaSetFilter
EXTERNAL DBCLEARFILTER AS AreaClearFilter

// Writes the changed record (the area's GoCold) with every error answered
// by BREAK; .T. when one was.
FUNCTION MODELCOLD()
   LOCAL bOld := ERRORBLOCK({|e| BREAK(e)}), lBroken := .F.
   BEGIN SEQUENCE
      DBGOTO(RECNO())
   RECOVER
      lBroken := .T.
   END SEQUENCE
   ERRORBLOCK(bOld)
RETURN lBroken
