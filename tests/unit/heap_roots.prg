// Functions the collector tests call: values held only by PRIVATE
// variables or by the locals a code block captured.
EXTERNAL HeapProbe AS TestHeapProbe

// Collects while a PRIVATE array is the only holder of its string.
FUNCTION PrivateArrayKept()
   PRIVATE aOnly := { "kept" + "!", 2 }
   HeapProbe()
RETURN aOnly[1]

// A block that outlives the function whose local it reads.
FUNCTION CapturedBlock()
   LOCAL cText := "cap" + "tured"
RETURN {|| cText }
