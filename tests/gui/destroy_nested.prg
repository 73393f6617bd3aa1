// Objects sent Destroy again from the events that their own destruction
// fires: a form whose OnDestroy destroys it, or its owner, or whose
// owner's destruction reaches it; a control whose removal realigns a
// sibling whose OnResize destroys the control again, or the parent. Each
// object goes once, its events keep their order, and messages to it
// afterwards raise GUI error 21. Parts that their holder still needs (a
// form's border icons and icon, a speed button's glyph, an image's
// picture, a header control's image list, the application's icon) outlive
// a Destroy sent to them. Rounds of all of it leave the allocator's bytes
// and the temporary items where they were.
EXTERNAL OUTSTD AS StdOutParams
EXTERNAL TestHostWindow AS TestHostWindow
EXTERNAL TestDestroyHost AS TestDestroyHost
EXTERNAL TestAttach AS TestAttach
EXTERNAL TestBytes AS TestBytes
EXTERNAL TestTemps AS TestTemps
EXTERNAL TestRunning AS TestRunning
EXTERNAL GuiWaitFor AS GuiWaitFor

STATIC s_log := ""
STATIC s_trying := .F.
STATIC s_say := .T.

PROCEDURE Main()
   LOCAL host, nBytes, nTemps, i

   ERRORBLOCK({|e| Report(e)})
   TestRunning(.T.)
   host := TestHostWindow(NIL, 320, 240)
   OneRound(host)  // the first round makes the classes and window classes
   s_say := .F.
   nBytes := TestBytes()
   nTemps := TestTemps()
   FOR i := 1 TO 30
      OneRound(host)
   NEXT
   i := TestBytes()  // before any text is made to report it
   OUTSTD("after 30 rounds: bytes kept " + Yes(i == nBytes) + ", temporary items " + Yes(TestTemps() == nTemps) + CHR(10))
   TestDestroyHost(host)
RETURN

STATIC PROCEDURE OneRound(host)
   MEMVAR APPLICATION
   LOCAL f, g, root, top, left, client, b, x

   // A form whose OnDestroy destroys it.
   s_log := ""
   f := TForm():Create(APPLICATION)
   f:OnDestroy := {|o| Note("ondestroy"), o:Destroy(), Note("inner destroy done")}
   f:Show()
   GuiWaitFor({|| f:Visible})
   f:Destroy()
   Say("destroyed in its OnDestroy: " + s_log + " then " + Try({|| f:Destroy()}))

   // An owned form whose OnDestroy destroys its owner, which owns it still.
   s_log := ""
   f := TForm():Create(APPLICATION)
   g := TForm():Create(f)
   f:OnDestroy := {|o| Note("owner ondestroy")}
   g:OnDestroy := {|o| Note("owned ondestroy"), f:Destroy(), Note("owner gone")}
   f:Show()
   g:Show()
   GuiWaitFor({|| f:Visible .AND. g:Visible})
   g:Destroy()
   Say("owner destroyed by the owned form's OnDestroy: " + s_log + " then " + Try({|| f:Destroy()}) + ;
       ", " + Try({|| g:Destroy()}))

   // The owner destroyed first: the owned form's OnDestroy destroys it again.
   s_log := ""
   f := TForm():Create(APPLICATION)
   g := TForm():Create(f)
   f:OnDestroy := {|o| Note("owner ondestroy")}
   g:OnDestroy := {|o| Note("owned ondestroy"), f:Destroy(), Note("owner again done")}
   f:Show()
   g:Show()
   GuiWaitFor({|| f:Visible .AND. g:Visible})
   f:Destroy()
   Say("owner destroyed again from its owned form: " + s_log + " then " + Try({|| f:Destroy()}) + ;
       ", " + Try({|| g:Destroy()}))

   // A control whose removal realigns a sibling that destroys it again.
   s_log := ""
   root := Root(host)
   top := TWinControl():Create(root)
   top:Height := 30
   top:Align := 1
   client := TWinControl():Create(root)
   client:Align := 5
   ShowRoot(root)
   client:OnResize := {|o| Note("client " + N(o:Height)), top:Destroy(), Note("top again done")}
   top:Destroy()
   Say("destroyed again by the realignment: " + s_log + " then " + Try({|| top:Destroy()}) + ;
       " controls " + N(LEN(root:Controls)) + " client " + N(client:Height))
   root:Destroy()

   // ... and one whose realignment destroys the parent.
   s_log := ""
   root := Root(host)
   top := TWinControl():Create(root)
   top:Height := 30
   top:Align := 1
   left := TWinControl():Create(root)
   left:Width := 40
   left:Align := 3
   client := TWinControl():Create(root)
   client:Align := 5
   ShowRoot(root)
   left:OnResize := {|o| Note("left " + N(o:Height)), root:Destroy(), Note("parent gone")}
   client:OnResize := {|o| Note("client resized")}
   top:Destroy()
   Say("parent destroyed by the realignment: " + s_log + " then " + Try({|| root:Destroy()}) + ", " + ;
       Try({|| left:Destroy()}) + ", " + Try({|| client:Destroy()}) + ", " + Try({|| top:Destroy()}))

   // Parts that their holder needs outlive a Destroy sent to them.
   f := TForm():Create(APPLICATION)
   f:BorderIcons:Destroy()
   f:Icon:Destroy()
   f:Show()
   GuiWaitFor({|| f:Visible})
   Say("a form's border icons and icon: " + Try({|| f:BorderIcons:Maximize}) + ", " + Try({|| f:Icon:Handle}))
   root := Root(host)
   b := TSpeedButton():Create(root)
   b:Glyph:Destroy()
   x := TImage():Create(root)
   x:Picture:Destroy()
   g := THeaderControl():Create(root)
   g:ImageList:Destroy()
   ShowRoot(root)
   Say("a glyph, a picture, an image list: " + Try({|| b:Glyph:Bitmap}) + ", " + Try({|| x:Picture:Icon}) + ;
       ", " + Try({|| g:ImageList:Handle}))
   APPLICATION:Icon:Destroy()
   Say("the application's icon: " + Try({|| APPLICATION:Icon:Handle}))
   root:Destroy()
   f:Destroy()
RETURN

// Shows a root control (its windows are made).
STATIC PROCEDURE ShowRoot(root)
   root:Visible := .F.
   root:Visible := .T.
RETURN

// A root control on the host window, not shown yet.
STATIC FUNCTION Root(host)
   LOCAL root := TWinControl():Create()
   TestAttach(root, host)
   root:SetBounds(0, 0, 320, 240)
RETURN root

STATIC FUNCTION Try(bBlock)
   LOCAL e
   s_trying := .T.
   BEGIN SEQUENCE
      Eval(bBlock)
      s_trying := .F.
      RETURN "no error"
   RECOVER USING e
   END SEQUENCE
   s_trying := .F.
RETURN e:SubSystem + " " + N(e:SubCode)

STATIC FUNCTION Report(e)
   IF !s_trying
      Say("error: " + e:SubSystem + " " + N(e:SubCode) + " " + e:Description + " in " + ;
          PROCNAME(1) + "(" + N(PROCLINE(1)) + ") " + PROCNAME(2) + "(" + N(PROCLINE(2)) + ")")
   ENDIF
RETURN BREAK(e)

STATIC PROCEDURE Note(cText)
   s_log += IIF(EMPTY(s_log), "", "; ") + cText
RETURN

STATIC FUNCTION N(n)
   IF VALTYPE(n) != "N"
      RETURN VALTYPE(n)
   ENDIF
RETURN LTRIM(STR(n))

STATIC FUNCTION Yes(l)
RETURN IIF(l, "yes", "no")

STATIC PROCEDURE Say(cText)
   IF s_say
      OUTSTD(cText + CHR(10))
   ENDIF
RETURN
