/*
 * Supplies the scrolling text base with this screen's fixed settings, draws the text through the
 * font and passes the end of the text on to the owner.
 */
#include "RaCIntroTextFrame.h"

#include "RaIIntroOwner.h"
#include "VaCFont.h"

namespace
{
const RaSCROLLTEXTINFO s_IntroInfo = {"Intro.txt", 8, 24, 180, 868, 85.0f, 180, 143, 688, 482, VAFONT_CENTER};
} // namespace

RaCIntroTextFrame::RaCIntroTextFrame() : RaCTextScrollFrame(s_IntroInfo)
{
}

int RaCIntroTextFrame::GetID()
{
    return ID;
}

void RaCIntroTextFrame::DrawText(RECT &rect)
{
    m_pFont->PutText(m_pText.get(), -1, &rect, m_Info.dwFormat);
}

void RaCIntroTextFrame::OnTextEnd()
{
    m_pProcessOwner->EndIntro();
}
