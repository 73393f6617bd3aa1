// Modal forms: ShowModal's loop ended by the close box (ModalResult 2), by
// ModalResult set in an event, refused by OnCloseQuery, nested inside
// another modal form's event, and ended by Terminate; the other windows
// are disabled while the loop runs and enabled after it, and the form is
// hidden afterwards. The events come from messages posted to the forms.
EXTERNAL OUTSTD AS StdOutParams
EXTERNAL GuiWaitFor AS GuiWaitFor
EXTERNAL GuiPost AS GuiPost
EXTERNAL GuiWindowInfo AS GuiWindowInfo

STATIC s_log := ""

PROCEDURE Main()
   MEMVAR APPLICATION
   LOCAL f, m1, m2, nQueries := 0

   ERRORBLOCK({|e| BREAK(e)})
   APPLICATION:CreateForm(TForm(), @f)
   f:Caption := "Main"
   f:Show()
   GuiWaitFor({|| f:Visible})

   m1 := TForm():Create(APPLICATION)
   m1:Caption := "One"
   m1:OnShow := {|o| s_log += "show " + o:Caption + " ", CloseBox(o)}
   m1:OnHide := {|o| s_log += "hide " + o:Caption + " "}
   m1:OnClose := {|o, nAction| s_log += "close(" + N(nAction) + ") "}
   m1:ShowModal()
   Say("close box: result " + N(m1:ModalResult) + ", visible " + Yes(m1:Visible) + ", main enabled again " + ;
       Yes(Enabled(f)) + " / " + Take())

   m1:OnCloseQuery := {|o, lCan| nQueries++, s_log += "query " + N(nQueries) + " main enabled " + ;
                       Yes(Enabled(f)) + " ", lCan := nQueries > 1, IIF(lCan, NIL, CloseBox(o))}
   m1:ShowModal()
   Say("a refused close keeps the loop: result " + N(m1:ModalResult) + " / " + Take())
   m1:OnCloseQuery := NIL

   m1:ModalResult := 9
   m2 := TForm():Create(APPLICATION)
   m2:Caption := "Two"
   m2:OnShow := {|o| s_log += "show " + o:Caption + " ", CloseBox(o)}
   m2:OnCloseQuery := {|o, lCan| s_log += "query Two: main " + Yes(Enabled(f)) + " One " + ;
                       Yes(Enabled(m1)) + " "}
   m2:OnHide := {|o| s_log += "hide " + o:Caption + " "}
   // The first form opens the second from an event inside its own loop,
   // then sets its own result, as a button with a ModalResult does.
   m1:OnShow := {|o| s_log += "show " + o:Caption + " ", CloseBox(o)}
   m1:OnCloseQuery := {|o, lCan| m2:ShowModal(), s_log += "inner result " + N(m2:ModalResult) + " ", ;
                       o:ModalResult := 1, lCan := .F.}
   m1:ShowModal()
   Say("nested: result " + N(m1:ModalResult) + ", both hidden " + Yes(!m1:Visible .AND. !m2:Visible) + ;
       " / " + Take())

   m1:OnCloseQuery := NIL
   m1:OnShow := NIL
   m1:Show()
   GuiWaitFor({|| m1:Visible})
   m1:ModalResult := 7
   m1:ShowModal()
   Say("ShowModal on a visible form returns at once: result " + N(m1:ModalResult))
   m1:Hide()

   m1:OnShow := {|o| APPLICATION:Terminate()}
   m1:ShowModal()
   Say("Terminate ends the loop: result " + N(m1:ModalResult) + ", main enabled " + Yes(Enabled(f)))
   APPLICATION:Run()
   Say("and Run returns at once")
RETURN

STATIC PROCEDURE CloseBox(o)
   GuiPost(o:Handle, 16, 0, 0)  // WM_CLOSE, as the close box sends it
RETURN

STATIC FUNCTION Enabled(o)
RETURN GuiWindowInfo(o:Handle)[13]

STATIC FUNCTION Take()
   LOCAL c := s_log
   s_log := ""
RETURN c

STATIC FUNCTION N(n)
RETURN LTRIM(STR(n))

STATIC FUNCTION Yes(l)
RETURN IIF(l, "yes", "no")

STATIC PROCEDURE Say(cText)
   OUTSTD(cText + CHR(10))
RETURN
