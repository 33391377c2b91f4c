/*
 * Keeps the marked-up string itself and lets the rich-text object turn it into a layout that later
 * draws reuse. m_LastOffset decides when that layout is stale: SetText resets it, and Draw calls
 * Relayout whenever the offset it is given differs. Font and alignment go straight to the
 * rich-text object.
 */
#include "RaCCustomTRLView.h"

#include "RaCUIMgr.h"
#include "RaGameText.h"

#include "TrCTrlDX.h"

#include "MClassRecord.h"
#include "Platform/Base/SystemInfo.h"

namespace
{
MObject *CreateCustomTRLView()
{
    return new RaCCustomTRLView;
}
} // namespace

MClassRecord RaCCustomTRLView::s_Class("RaCCustomTRLView", &MStatic::s_Class, CreateCustomTRLView, 0x2010800,
                                       MClassRecord::REGISTER_LATER);

RaCCustomTRLView::RaCCustomTRLView() : m_pRichText(new TrCTrlDX), m_bFontSet(false), m_LastOffset{-1, -1}
{
    RaCUIMgr *ui = RaCUIMgr::GetSingletonPtr();
    m_pRichText->SetVane3D3(ui ? ui->GetVane3D3() : nullptr);
    // 1 for the Windows 9x family, whose version word has the top bit set.
    m_pRichText->SetOS((GetVersion() & 0x80000000u) ? 1 : 0);
}

RaCCustomTRLView::~RaCCustomTRLView()
{
    delete m_pRichText;
}

const MClassRecord *RaCCustomTRLView::GetRuntimeClass() const
{
    return &s_Class;
}

bool RaCCustomTRLView::Destroy()
{
    delete m_pRichText;
    // Nulled so that the destructor's delete does nothing and the methods that test the pointer
    // return early.
    m_pRichText = nullptr;
    return MStatic::Destroy();
}

void RaCCustomTRLView::SetText(const char *text)
{
    m_Text = text ? text : "";
    // After a draw at (10, 5) this makes the next draw at (10, 5) differ again, which forces the
    // parse.
    m_LastOffset = {-1, -1};
}

const std::string &RaCCustomTRLView::GetText() const
{
    return m_Text;
}

void RaCCustomTRLView::SetDefaultFont(const char *face, int size, uint32_t colour)
{
    if (m_pRichText)
        m_pRichText->SetDefaultFont(face, size, colour);
    // Keeps Draw from replacing the caller's font with the default one.
    m_bFontSet = true;
}

void RaCCustomTRLView::SetDefaultTextAlign(int align)
{
    if (m_pRichText)
        m_pRichText->SetDefaultTextAlign(align);
}

void RaCCustomTRLView::SetDefaultTextVertAlign(int align)
{
    if (m_pRichText)
        m_pRichText->SetDefaultTextVertAlign(align);
}

void RaCCustomTRLView::Relayout()
{
    if (!m_pRichText)
        return;
    RECT rect;
    GetRect(&rect);
    ClientToScreenRect(&rect);
    // Both rectangles are set before the parse, so the text is laid out for the place the control
    // has now.
    m_pRichText->SetDisplayRect(rect);
    // A text longer than the control ends at its last whole line, over nothing beneath it.
    m_pRichText->SetClipRect(rect);
    m_pRichText->ParseMemory(0, m_Text.c_str());
}

TrCTrlDX *RaCCustomTRLView::GetRichText() const
{
    return m_pRichText;
}

void RaCCustomTRLView::Draw(MRenderer *, const POINT *offset)
{
    if (!m_pRichText)
        return;
    // Must come before the Relayout below, so that the first parse already has a font.
    if (!m_bFontSet)
        SetDefaultFont(GetFontName(static_cast<RaFONT_TYPE>(DEFAULT_FONT_TYPE)), DEFAULT_FONT_SIZE,
                       DEFAULT_FONT_COLOUR);
    const POINT at = offset ? *offset : POINT{0, 0};
    if (at.x != m_LastOffset.x || at.y != m_LastOffset.y)
    {
        Relayout();
        m_LastOffset = at;
    }
    m_pRichText->Draw(0);
}
