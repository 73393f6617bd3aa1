// Pictures seen from xBase: files loaded through FileName and LoadFromFile,
// sizes, handles, a picture's members, Clear, Assign between images,
// read-only properties, a member destroyed on its own, cursors, and file
// names longer than a picture keeps.
EXTERNAL OUTSTD AS StdOutParams

PROCEDURE Main()
   LOCAL p, b, i, g, j, x, c

   ERRORBLOCK({|e| BREAK(e)})

   b := TBitmap():Create()
   Say("new bitmap " + Size(b) + " handle " + Yes(b:Handle != 0) + " file [" + b:FileName + "] mask " + N(b:MaskColor))
   b:FileName := "colors.bmp"
   Say("bitmap " + Size(b) + " handle " + Yes(b:Handle != 0) + " file " + b:FileName)
   b:LoadFromFile("missing.bmp")
   Say("missing file " + Size(b) + " handle " + Yes(b:Handle != 0) + " file " + b:FileName)
   b:LoadFromFile("colors.bmp")
   b:MaskColor := 32896
   x := TBitmap():Create()
   x:Assign(b)
   Say("assigned " + Size(x) + " mask " + N(x:MaskColor) + " own handle " + Yes(x:Handle != b:Handle))
   Say("bitmap assigned an icon: " + Try({|| x:Assign(TIcon():Create())}))
   Say("width := " + Try({|| b:Width := 3}))
   Say("handle := " + Try({|| b:Handle := 3}))

   i := TIcon():Create()
   i:LoadFromFile("icons.ico")
   Say("icon " + Size(i) + " handle " + Yes(i:Handle != 0))
   i:Name := 32512
   Say("system icon " + N(i:Name) + " handle " + Yes(i:Handle != 0) + " file [" + i:FileName + "]")
   i:FileName := "colors.bmp"
   Say("a bitmap as icon " + Size(i) + " handle " + Yes(i:Handle != 0))

   p := TPicture():Create()
   Say("members " + p:Bitmap:ClassName + " " + p:Icon:ClassName + " " + p:JPeg:ClassName + " " + p:Gif:ClassName)
   p:Bitmap:FileName := "colors.bmp"
   p:Gif:LoadFromFile("colors.gif")
   Say("gif loaded " + Size(p:Gif) + ", bitmap emptied " + Size(p:Bitmap) + " [" + p:Bitmap:FileName + "]")
   p:JPeg:FileName := "colors.jpg"
   Say("jpeg loaded " + Size(p:JPeg) + ", gif emptied " + Size(p:Gif))
   p:Clear()
   Say("cleared " + Size(p:JPeg) + " handle " + Yes(p:JPeg:Handle != 0))
   p:Icon:LoadFromFile("icons.ico")
   p:Clear()
   Say("icon cleared: handle " + Yes(p:Icon:Handle != 0))
   Say("bitmap := " + Try({|| p:Bitmap := b}))

   // A member destroyed on its own: the picture goes on with the others.
   g := p:Gif
   g:Destroy()
   Say("gif gone: " + Try({|| g:Width}))
   p:Bitmap:LoadFromFile("colors.bmp")
   Say("picture without its gif " + Size(p:Bitmap) + " gif " + Try({|| p:Gif}))
   j := p:JPeg
   p:Destroy()
   Say("picture gone, member too: " + Try({|| j:Width}))

   c := TCursor():Create()
   Say("cursor " + N(c:Name))
   c:Name := -11
   Say("cursor " + N(c:Name))
   c:Name := 65525
   Say("cursor low 16 bits " + N(c:Name))

   LongNames()
RETURN

// File names longer than a picture keeps. Each long name below begins
// with 259 characters that name an existing file ("x\..\" and ".\" steps
// before it), which that longer name is not: no picture loads it in its
// place, and none copies it through Assign.
STATIC PROCEDURE LongNames()
   LOCAL cBitmap := "x\..\" + REPLICATE(".\", 122) + "colors.bmp"
   LOCAL cIcon := REPLICATE(".\", 125) + "icons.ico"
   LOCAL b := TBitmap():Create(), x := TBitmap():Create(), i := TIcon():Create(), g := TGif():Create()
   LOCAL cGif := "x\..\" + REPLICATE(".\", 122) + "colors.gif"
   b:LoadFromFile(cBitmap)
   i:LoadFromFile(cIcon)
   Say("259 characters: bitmap " + Size(b) + ", icon " + Size(i) + ", file names " + ;
       N(LEN(b:FileName)) + " " + N(LEN(i:FileName)))
   x:LoadFromFile(cBitmap)
   b:LoadFromFile(cBitmap + ".old")
   i:FileName := cIcon + "x"
   g:LoadFromFile(cGif + "2")
   Say("260 characters: bitmap " + Size(b) + " [" + b:FileName + "], icon " + Size(i) + ;
       " handle " + Yes(i:Handle != 0) + " [" + i:FileName + "], gif " + Size(g) + " [" + g:FileName + "]")
   x:Assign(b)
   Say("a bitmap assigned one that did not load: " + Size(x) + " [" + x:FileName + "]")
   b:FileName := REPLICATE("a", 300)
   i:LoadFromFile(REPLICATE("b", 70000))
   Say("300 and 70,000 characters: " + Size(b) + " [" + b:FileName + "] " + Yes(i:Handle != 0) + ;
       " [" + i:FileName + "]")
RETURN

STATIC FUNCTION Size(o)
RETURN N(o:Width) + "x" + N(o:Height)

STATIC FUNCTION Try(bBlock)
   LOCAL e
   BEGIN SEQUENCE
      Eval(bBlock)
      RETURN "no error"
   RECOVER USING e
   END SEQUENCE
RETURN e:SubSystem + " " + N(e:SubCode)

STATIC FUNCTION N(n)
RETURN LTRIM(STR(n))

STATIC FUNCTION Yes(l)
RETURN IIF(l, "yes", "no")

STATIC PROCEDURE Say(cText)
   OUTSTD(cText + CHR(10))
RETURN
