// Writes Test.dbf, the table that the demonstration browses, into the
// current folder through the DBF driver: 500 invented people with the
// character fields FIRST, LAST and STREET. The names are combined from
// the lists below by a fixed sequence of numbers, so every build writes
// the same table; some carry accents and the letter Ñ.
EXTERNAL TableCreate AS TableCreate
EXTERNAL AreaAppend AS AreaAppend
EXTERNAL CloseCurrentArea AS CloseCurrentArea

STATIC nSeed := 20261229

PROCEDURE Main()
   LOCAL i
   LOCAL aFirst := {"Adrián", "Ágata", "Alba", "Álvaro", "Amparo", "Andrés", "Ángela", "Beatriz", ;
      "Begoña", "Carmen", "César", "Concepción", "Darío", "Elena", "Emilio", "Esteban", "Fátima", ;
      "Félix", "Germán", "Gonzalo", "Inés", "Iñaki", "Iñigo", "Irene", "Jesús", "Joaquín", "Julián", ;
      "Lucía", "Marina", "Martín", "Mónica", "Nicolás", "Noemí", "Nuño", "Óscar", "Patricia", ;
      "Raúl", "Rocío", "Rubén", "Sofía", "Tomás", "Verónica", "Víctor", "Yolanda", "Zoé"}
   LOCAL aLast := {"Abellán", "Alcañiz", "Arévalo", "Bermúdez", "Briñas", "Cañete", "Castaño", ;
      "Córdoba", "Díaz", "Escribano", "Fernández", "Gallardo", "García", "Gómez", "Ibáñez", ;
      "Jiménez", "López", "Maldonado", "Martínez", "Muñoz", "Núñez", "Ñíguez", "Ordóñez", "Peña", ;
      "Pérez", "Quintana", "Ramírez", "Rodríguez", "Sáez", "Sánchez", "Toledo", "Urquiza", ;
      "Valdés", "Vázquez", "Yáñez", "Zúñiga"}
   LOCAL aStreet := {"Calle Mayor", "Avenida de la Constitución", "Plaza de España", "Calle del Sol", ;
      "Paseo de la Castellana", "Calle Alcalá", "Camino Real", "Ronda de Segovia", "Calle Ancha", ;
      "Calle de la Montaña", "Travesía del Río", "Avenida Andalucía", "Calle Mariñán", "Plaza Nueva"}
   TableCreate("Test", {{"FIRST", "C", 20, 0}, {"LAST", "C", 20, 0}, {"STREET", "C", 35, 0}}, "DBF")
   DBUSEAREA(.T., "DBF", "Test", "TEST", .F., .F.)
   FOR i := 1 TO 500
      AreaAppend()
      FIELD->FIRST := Pick(aFirst)
      FIELD->LAST := Pick(aLast) + IIF(Next(4) == 0, "-" + Pick(aLast), "")
      FIELD->STREET := Pick(aStreet) + ", " + LTRIM(STR(Next(180) + 1, 3, 0))
   NEXT
   CloseCurrentArea()
RETURN

STATIC FUNCTION Pick(aList)
RETURN aList[Next(LEN(aList)) + 1]

// The next number below nRange of a linear congruential sequence.
STATIC FUNCTION Next(nRange)
   nSeed := (nSeed * 69069 + 1) % 4294967296
RETURN INT(nSeed / 65536) % nRange
