/*
 * Shows the speaking side of an NPC trade: the current line of text and the NPC's animated
 * picture. BringToFront is the refresh: it asks RaCNPCTradeMsgState for the line and for an NPC
 * and cut-in number, then hands the numbers to SetCutIn. That goes through the static AddCutIn,
 * which looks up the picture name in the NPC tables and loads the GIF. InitFrame has to run first,
 * since it finds the picture control that SetCutIn fills.
 */
#include "RaCGameTradeNPCFrame.h"
#include "RaControlAs.h"

#include "RaCControl.h"
#include "RaCCustomTexImage.h"
#include "RaCNPCTradeMsgState.h"
#include "RaCNpcDB.h"
#include "RaCUIMgr.h"
#include "RaGameAPI.h"
#include "RaTextArgs.h"
#include "RaUICalls.h"
#include "RaWindowCodes.h"

#include "KoLogger3.h"
#include "MClassRecord.h"
#include "MEditBox.h"
#include "VaIVane3D3.h"

#include <cstdio>
#include <cstring>
#include <string>

using namespace RaWindowCodes;

namespace
{
MObject *CreateTradeNPC()
{
    return new RaCGameTradeNPCFrame;
}

enum
{
    CONFIG_SCREEN_HEIGHT = 2,
};

} // namespace

MClassRecord RaCGameTradeNPCFrame::s_Class("RaCGameTradeNPCFrame", &RaCFrameCommon::s_Class, CreateTradeNPC, 0x2087060,
                                           MClassRecord::REGISTER_LATER);

// Everything that can fail comes before AddGifImage, so a false return leaves the picture
// untouched. Images already in it stay, and clearing them is up to the caller.
bool RaCGameTradeNPCFrame::AddCutIn(RaCCustomTexImage *picture, int32_t npc, int32_t cutIn, int hAlign, int vAlign)
{
    if (!picture)
        return false;
    const RaNpcZoneProp *record = g_RaCNpcDB.FindNpcZoneProp(npc);
    if (!record)
        return false;
    const char *name = g_RaCNpcDB.FindNpcCutIn(record->nCutInGroup, cutIn);
    if (!name)
        return false;
    // The name is read within its field, terminated or not.
    const std::string picked(name, strnlen(name, sizeof(RaNpcCutInProp::szPicture)));
    // The 16 extra bytes take the folder, the extension and the terminator, 11 in all, so even a
    // name that fills its field is not cut.
    char path[sizeof(RaNpcCutInProp::szPicture) + 16];
    std::snprintf(path, sizeof(path), "CutIn\\%s.gif", picked.c_str());
    RaCUIMgr *ui = RaCUIMgr::GetSingletonPtr();
    VaIVane3D3 *library = ui ? ui->GetVane3D3() : nullptr;
    KoCIRD *archive = GetIRD(UI_ARCHIVE);
    VaCAnimatedGIF *gif = library && archive ? library->LoadAnimatedGIF(archive, path) : nullptr;
    if (!gif)
    {
        g_Log.Print("The cut-in %s did not load\n", path);
        return false;
    }
    RaCTexImageEntry *entry = picture->AddGifImage(gif);
    entry->m_nHAlign = hAlign;
    entry->m_nVAlign = vAlign;
    picture->Show(true);
    return true;
}

RaCGameTradeNPCFrame::RaCGameTradeNPCFrame() : m_pPicture(nullptr)
{
}

const MClassRecord *RaCGameTradeNPCFrame::GetRuntimeClass() const
{
    return &s_Class;
}

bool RaCGameTradeNPCFrame::OnLButtonUp(const POINT *pt)
{
    const bool handled = MFrame::OnLButtonUp(pt);
    RECT rect;
    GetRect(&rect);
    if (pt && IsEnabled() && pt->x >= rect.left && pt->x < rect.right && pt->y >= rect.top && pt->y < rect.bottom)
        SetZOrder(0);
    return handled;
}

void RaCGameTradeNPCFrame::InitFrame()
{
    RaCFrameCommon::InitFrame();
    SetOrder(ORDER);
    unsigned long screenHeight = 0;
    GetGameConfig(CONFIG_SCREEN_HEIGHT, &screenHeight);
    RECT rect;
    GetRect(&rect);
    // On a screen 768 high a frame 200 high gets its top at 568, so the two bottom edges meet.
    const POINT corner = {0, static_cast<int32_t>(screenHeight) - (rect.bottom - rect.top)};
    SetPosition(&corner);
    m_pPicture = RaControlAs<RaCCustomTexImage>(FindControl(&RaCCustomTexImage::s_Class, "trade_bg_image_no2_main"));
}

void RaCGameTradeNPCFrame::BringToFront()
{
    if (MEditBox *text = RaControlAs<MEditBox>(FindChildById(ID_TEXT)))
    {
        // Zeroed, so that the box gets an empty line when there is no state to ask.
        char line[RaCNPCTradeMsgState::TEXT_BYTES] = {};
        if (RaCNPCTradeMsgState *state = RaCNPCTradeMsgState::GetInstance())
            state->GetMsgText(line);
        text->SetText(ApplyTextArgs(line, nullptr, LINE_BREAKS).c_str());
    }
    int32_t npc = 0, cutIn = 0;
    if (RaCNPCTradeMsgState *state = RaCNPCTradeMsgState::GetInstance())
        state->GetCutIn(&npc, &cutIn);
    SetCutIn(npc, cutIn);
}

int RaCGameTradeNPCFrame::GetGroup()
{
    return GROUP;
}

int RaCGameTradeNPCFrame::GetRectList(std::vector<RECT> *)
{
    return 0;
}

void RaCGameTradeNPCFrame::Show(bool show)
{
    RaCFrameCommon::Show(show);
    UICallRaCChatWindowLockChatWindowSize(show ? 1 : 0);
}

void RaCGameTradeNPCFrame::SetCutIn(int32_t npc, int32_t cutIn)
{
    if (!m_pPicture)
        return;
    // Cleared and hidden before the attempt: AddCutIn shows the picture again only after a
    // successful load, so a failure leaves no earlier NPC on screen.
    m_pPicture->ClearImages();
    m_pPicture->Show(false);
    AddCutIn(m_pPicture, npc, cutIn, RaCTexImageEntry::ALIGN_CENTRE, RaCTexImageEntry::ALIGN_CENTRE);
}

RaCCustomTexImage *RaCGameTradeNPCFrame::GetPicture() const
{
    return m_pPicture;
}
