// A module other than the one that declares TPerson: its sends reach
// neither hidden nor protected members.

FUNCTION OtherSecret(o)
RETURN o:Secret()

FUNCTION OtherGuarded(o)
RETURN o:Guarded()
