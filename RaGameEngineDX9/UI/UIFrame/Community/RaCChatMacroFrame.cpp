#include "RaCChatMacroFrame.h"

#include "RaCChatMacroMgr.h"
#include "RaControlAs.h"
#include "RaGameText.h"

#include "KoFci.h"
#include "KoLogger3.h"
#include "MButton.h"
#include "MClassRecord.h"
#include "MEditBox.h"
#include "MIPageContext.h"
#include "MString.h"
#include "RaWindowCodes.h"

#include "Platform/Base/CodePage.h"

#include <algorithm>
#include <cstring>

using namespace RaWindowCodes;

namespace
{
MObject *CreateChatMacroFrame()
{
    return new RaCChatMacroFrame;
}

// The macro of a box id, -1 for an id outside the ten.
int MacroOfId(int32_t id)
{
    if (id < RaCChatMacroFrame::ID_FIRST_BOX || id > RaCChatMacroFrame::ID_LAST_BOX)
        return -1;
    const int index =
        RaCFrameCommon::HexDigitsAsDecimal(id) - RaCFrameCommon::HexDigitsAsDecimal(RaCChatMacroFrame::ID_FIRST_BOX);
    return index >= 0 && index < RaCChatMacroFrame::MACROS ? index : -1;
}

std::string TextOf(MEditBox *box)
{
    MString text;
    box->GetText(&text);
    return static_cast<const char *>(text);
}
} // namespace

MClassRecord RaCChatMacroFrame::s_Class("RaCChatMacroFrame", &RaCFrameCommon::s_Class, CreateChatMacroFrame, 0x2081250,
                                        MClassRecord::REGISTER_LATER);

RaCChatMacroFrame::RaCChatMacroFrame() : m_pBoxes{}, m_pSave(nullptr), m_pClose(nullptr), m_pMgr(nullptr)
{
}

RaCChatMacroFrame::~RaCChatMacroFrame()
{
    delete m_pMgr;
}

const MClassRecord *RaCChatMacroFrame::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCChatMacroFrame::InitFrame()
{
    RaCFrameCommon::InitFrame();
    SetOrder(ORDER);
    const POINT position = {POS_X, POS_Y};
    SetPosition(&position);
    std::fill(std::begin(m_pBoxes), std::end(m_pBoxes), nullptr);
    for (MPOSITION p = Begin(); p != End(); p = p->next)
        if (MEditBox *box = RaControlAs<MEditBox>(static_cast<MIBase2D *>(p->item)))
        {
            const int index = MacroOfId(box->GetControlID());
            if (index < 0)
                continue;
            m_pBoxes[index] = box;
            m_Macros[index].clear();
        }
    m_pSave = RaChildAs<MButton>(this, ID_SAVE);
    m_pClose = RaChildAs<MButton>(this, ID_CLOSE);
    // A set-up run again binds a new manager in place of the old one.
    delete m_pMgr;
    m_pMgr = new RaCChatMacroMgr(this);
}

int RaCChatMacroFrame::GetGroup()
{
    return GROUP;
}

void RaCChatMacroFrame::BringToFront()
{
    RaCFrameCommon::BringToFront();
    for (int i = 0; i < MACROS; ++i)
        if (m_pBoxes[i])
            m_pBoxes[i]->SetText(m_Macros[i].c_str());
}

void RaCChatMacroFrame::Show(bool show)
{
    RaCFrameCommon::Show(show);
    if (show && m_pBoxes[0])
        m_pBoxes[0]->SetFocus();
}

bool RaCChatMacroFrame::OnNotify(MIBase2D *sender, uint32_t code)
{
    if (code == NOTIFY_CLICK && sender)
    {
        const int32_t id = sender->GetControlID();
        if (id == ID_SAVE && sender == static_cast<MIBase2D *>(m_pSave))
        {
            for (int i = 0; i < MACROS; ++i)
                if (m_pBoxes[i])
                    m_Macros[i] = TextOf(m_pBoxes[i]);
            Hide();
        }
        else if ((id == ID_CLOSE && sender == static_cast<MIBase2D *>(m_pClose)) || id == ID_CLOSE_CORNER)
            Hide();
    }
    return RaCFrameCommon::OnNotify(sender, code);
}

void RaCChatMacroFrame::FocusNext()
{
    MIPageContext *context = GetPageContext();
    MIBase2D *focus = context ? context->GetFocus() : nullptr;
    int next = 0;
    for (int i = 0; i + 1 < MACROS; ++i)
        if (focus && m_pBoxes[i] && focus == static_cast<MIBase2D *>(m_pBoxes[i]))
            next = i + 1;
    if (m_pBoxes[next])
        m_pBoxes[next]->SetFocus();
}

std::string RaCChatMacroFrame::TextOfRecord(const char *bytes, size_t length)
{
    // The text ends at a zero byte, as the record is read into a zeroed buffer; a lead byte whose
    // trail byte was cut off goes, and so do trailing blanks.
    const size_t taken = std::min<size_t>(length, MACRO_BYTES);
    char buffer[MACRO_BYTES + 1] = {};
    std::memcpy(buffer, bytes, taken);
    const size_t textLength = std::strlen(buffer);
    size_t whole = 0;
    while (whole < textLength)
    {
        const size_t step = IsDBCSLeadByte(static_cast<BYTE>(buffer[whole])) ? 2 : 1;
        if (whole + step > textLength)
            break;
        whole += step;
    }
    buffer[whole] = '\0';
    char16_t wide[MACRO_BYTES + 1];
    MultiToWide(buffer, wide, MACRO_BYTES);
    char narrow[MACRO_BYTES + 1];
    WideToMulti(wide, narrow, sizeof(narrow));
    return narrow;
}

void RaCChatMacroFrame::LoadMacros(const char *path)
{
    for (std::string &macro : m_Macros)
        macro.clear();
    KoFci file;
    if (!path || !*path || !file.Open(path, "rb"))
        return;
    // Each read asks only for bytes the file still has, so a short file ends the reading quietly.
    for (int j = 0; j < MACROS && !file.IsEOF(); ++j)
    {
        int32_t length = 0;
        if (file.Read(&length, sizeof(length)) != sizeof(length))
            break;
        if (length <= 0)
            continue;
        char text[MACRO_BYTES];
        const unsigned int wanted = static_cast<unsigned int>(std::min<int32_t>(length, MACRO_BYTES));
        const unsigned int got = file.IsEOF() ? 0 : file.Read(text, wanted);
        m_Macros[j] = TextOfRecord(text, got);
        if (got < wanted)
            break;
        // The rest of a longer record is skipped, at most up to the file's end.
        int64_t rest = static_cast<int64_t>(length) - MACRO_BYTES;
        char skipped[MACRO_BYTES];
        while (rest > 0 && !file.IsEOF())
        {
            const unsigned int piece = static_cast<unsigned int>(std::min<int64_t>(rest, MACRO_BYTES));
            const unsigned int read = file.Read(skipped, piece);
            if (read == 0)
                break;
            rest -= read;
        }
        if (rest > 0)
            break;
    }
    file.Close();
}

void RaCChatMacroFrame::SaveMacros(const char *path) const
{
    KoFci file;
    if (!path || !*path || !file.Open(path, "wb"))
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("RaCChatMacroFrame: the macro file cannot be written; the macros are not kept\n");
        return;
    }
    for (const std::string &macro : m_Macros)
    {
        const int32_t length = static_cast<int32_t>(std::min<size_t>(macro.size(), MACRO_BYTES));
        if (!file.PutDWord(length) || (length > 0 && !file.Write(macro.data(), static_cast<unsigned int>(length))))
            break;
    }
    file.Close();
}

std::string RaCChatMacroFrame::GetMacro(int index) const
{
    return index >= 0 && index < MACROS ? m_Macros[index] : std::string();
}

RaCChatMacroMgr *RaCChatMacroFrame::GetMacroMgr() const
{
    return m_pMgr;
}
