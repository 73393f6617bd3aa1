// Names for the natives without one that the model test calls.
EXTERNAL TableCreate AS TableCreate
EXTERNAL DBCLOSEAREA AS CloseCurrentArea
EXTERNAL DBZAP AS AreaZap

FUNCTION MODELCREATE(cFile, aStruct, cDriver)
RETURN TableCreate(cFile, aStruct, cDriver)
