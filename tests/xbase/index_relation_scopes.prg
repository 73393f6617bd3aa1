// ORDSETRELATION with both index drivers: the child's top and bottom are
// the first and last record whose key is the parent's key, and follow the
// parent as it moves (the scopes are the relation's key block, evaluated
// in the parent's area when the child moves). A CDX walk and key count
// stay inside the scopes; NTX skips and key counts pass over them.
EXTERNAL OUTSTD AS StdOutParams
EXTERNAL TableCreate AS TableCreate
EXTERNAL AreaAppend AS AreaAppend
EXTERNAL CloseCurrentArea AS CloseCurrentArea
EXTERNAL DBSELECTAREA AS SelectAreaParam

PROCEDURE Main()
   Show("DBFNTX")
   Show("DBFCDX")
RETURN

STATIC PROCEDURE Show(cDriver)
   LOCAL i, aTowns := {"Lima", "Quito", "Cusco", "Oruro"}
   LOCAL aPeople := {{"Ana", "Quito"}, {"Luis", "Lima"}, {"Ñoño", "Quito"}, {"Eva", "Cusco"}, ;
                     {"Íñigo", "Quito"}, {"Raúl", "Lima"}}
   TableCreate("towns", {{"TOWN", "C", 10, 0}}, cDriver)
   TableCreate("people", {{"NAME", "C", 10, 0}, {"CITY", "C", 10, 0}}, cDriver)
   DBUSEAREA(.T., cDriver, "people", "PEOPLE", .F., .F.)
   FOR i := 1 TO LEN(aPeople)
      AreaAppend()
      FIELD->NAME := aPeople[i][1]
      FIELD->CITY := aPeople[i][2]
   NEXT
   ORDCREATE("bycity", "BYCITY", "CITY")
   DBUSEAREA(.T., cDriver, "towns", "TOWNS", .F., .F.)
   FOR i := 1 TO LEN(aTowns)
      AreaAppend()
      FIELD->TOWN := aTowns[i]
   NEXT
   DBGOTOP()
   // TOWN is a field of the parent only.
   ORDSETRELATION("PEOPLE", {|| TOWN}, "TOWN")
   OUTSTD(cDriver + ":" + CHR(10))
   DO WHILE !EOF()
      OUTSTD("  " + TRIM(TOWNS->TOWN) + ": " + Names() + CHR(10))
      DBSKIP()
   ENDDO
   DBSELECTAREA("PEOPLE")
   CloseCurrentArea()
   DBSELECTAREA("TOWNS")
   CloseCurrentArea()
RETURN

// The child's bottom record, its records from its top to its end, and
// its key count.
STATIC FUNCTION Names()
   LOCAL cNames := ""
   PEOPLE->(DBGOBOTTOM())
   cNames := "bottom " + IIF(PEOPLE->(EOF()), "-", TRIM(PEOPLE->NAME)) + ", walk "
   PEOPLE->(DBGOTOP())
   DO WHILE !PEOPLE->(EOF())
      cNames += TRIM(PEOPLE->NAME) + " "
      PEOPLE->(DBSKIP())
   ENDDO
RETURN cNames + "(" + LTRIM(STR(PEOPLE->(ORDKEYCOUNT()))) + ")"
