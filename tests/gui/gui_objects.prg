// Native objects seen from xBase: fonts, brushes and pens through their
// messages, shared GDI handles, an xBase subclass of a native class (one
// xBase object per native object), and messages to objects whose native
// object is gone or was never initialised.
EXTERNAL OUTSTD AS StdOutParams

STATIC s_my := 0

PROCEDURE Main()
   LOCAL f, g, b, p, x, y, e

   ERRORBLOCK({|e| BREAK(e)})

   f := TFont():Create()
   g := TFont():Create()
   Say("font " + f:Name + " " + N(f:Size) + " " + IIF(f:Bold, "bold", "plain") + " " + N(f:Color))
   Say("same attributes share: " + Yes(f:Handle == g:Handle))
   g:Bold := .T.
   Say("bold moves it: " + Yes(f:Handle != g:Handle) + " " + IIF(g:Bold, "bold", "plain"))
   g:Bold := .F.
   g:Name := "ms sans SERIF"
   Say("face in any case shares: " + Yes(f:Handle == g:Handle) + " " + g:Name)
   x := g:Handle
   g:Size := g:Size
   g:Color := 255
   Say("size unchanged, colour set: " + Yes(g:Handle == x) + " " + N(g:Color))
   g:Height := -20
   Say("height " + N(g:Height) + " size " + N(g:Size))
   g:Name := 101
   Say("numbered " + N(g:Name))
   g:Assign(f)
   Say("assigned keeps its number: " + N(g:Name) + ", takes the face: " + Yes(g:Handle == f:Handle))
   x := TFont():Create()
   y := TFont():Create()
   x:Name := REPLICATE("Lumivar", 5) + "a"
   y:Name := REPLICATE("lumivar", 5) + "b"
   Say("faces alike in their first 31 characters share: " + Yes(x:Handle == y:Handle) + ;
       ", not the default's: " + Yes(x:Handle != f:Handle) + " " + y:Name)
   Say("handle := " + Try({|| g:Handle := 5}))
   Say("font assigned a brush: " + Try({|| f:Assign(TBrush():Create())}))

   b := TBrush():Create()
   Say("brush " + N(b:Color) + " " + N(b:Style))
   x := b:Handle
   b:Style := 7
   Say("style 7 has its own handle: " + Yes(b:Handle != x) + " " + N(b:Style))
   b:Style := 258
   Say("style keeps the low byte: " + N(b:Style))

   p := TPen():Create()
   Say("pen " + N(p:Color) + " " + N(p:Width) + " " + N(p:Style))
   p:Width := 3
   y := TPen():Create()
   y:Assign(p)
   Say("assigned pen shares: " + Yes(y:Handle == p:Handle) + " " + N(y:Width))

   // Destroyed, and never created.
   p:Destroy()
   Say("destroy again: " + Try({|| p:Destroy()}))
   Say("read after destroy: " + Try({|| p:Width}))
   Say("write after destroy: " + Try({|| p:Width := 2}))
   Say("assign from destroyed: " + Try({|| y:Assign(p)}))
   x := TPen()
   Say("read before create: " + Try({|| x:Width}))
   Say("create answers self: " + Yes(x:Create() == x) + " " + N(x:Width))
   Say("pen assigned a number: " + Try({|| x:Assign(5)}))

   // An xBase subclass of a native class.
   x := TMyFont():Create()
   y := TMyFont():Create()
   Say("subclass " + x:Tag + " " + x:Name + " " + N(x:Size) + " " + x:ClassName)
   y:Bold := .T.
   x:Assign(y)
   Say("subclass assign: " + IIF(x:Bold, "bold", "plain"))
   Say("font from subclass: " + Try({|| f:Assign(x)}) + ", subclass from font: " + Try({|| x:Assign(f)}))
   x:Destroy()
   Say("subclass destroyed: " + Try({|| x:Size}))
RETURN

FUNCTION TMyFont()
   IF s_my == 0
      s_my := __CLASSDEF("TMyFont", {|| NIL}, TFont())
      __CLASSDAT(s_my, 0, 0, {"Tag"}, "mine")
   ENDIF
RETURN __CLASSOBJ(s_my)

STATIC FUNCTION Try(bBlock)
   LOCAL e
   BEGIN SEQUENCE
      Eval(bBlock)
      RETURN "no error"
   RECOVER USING e
   END SEQUENCE
RETURN e:SubSystem + " " + N(e:SubCode) + " " + N(e:Severity)

STATIC FUNCTION N(n)
RETURN LTRIM(STR(n))

STATIC FUNCTION Yes(l)
RETURN IIF(l, "yes", "no")

STATIC PROCEDURE Say(cText)
   OUTSTD(cText + CHR(10))
RETURN
