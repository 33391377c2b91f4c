// The UI fuzz target's case of the chat window: the input cut at its zero bytes into texts of any
// bytes, each wrapped on its own (held in a buffer exactly as long as the text, measured by a font
// that reads only the bytes it is given) and added to a chat log that a line body shows; then the
// view scrolled, the sizes cycled and the size locked by the following bytes. A wrap point lies
// inside the text, moves on, and never splits a double-byte character.
#include "RaCChatBodyCtrl.h"
#include "RaCChatLineView.h"
#include "RaCChatMgr.h"
#include "RaCChatWindow.h"
#include "RaCControl.h"
#include "RaCFrameRoot.h"
#include "RaCMPD_chat_insert_body.h"
#include "RaCMPD_chat_line6_body.h"
#include "RaCMPD_chat_radio_body.h"
#include "RaCMPD_chat_up_body.h"
#include "RaUICalls.h"
#include "RaUIFuzzCase.h"

#include "MEditBox.h"
#include "MScrollBar.h"
#include "VaCFont.h"
#include "TestSupport/SbNullVane3D3.h"

#include "Platform/Base/CodePage.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// 7 pixels per single-byte and 13 per double-byte character, of exactly the bytes given.
class WidthFont : public VaCFont
{
  public:
    int PutText(const char *text, int count, RECT *rect, DWORD, DWORD) override
    {
        if (count < 0 || (limit >= 0 && count > limit))
            std::abort();
        int width = 0;
        for (int i = 0; i < count;)
        {
            const bool wide = IsDBCSLeadByte(static_cast<BYTE>(text[i])) && i + 1 < count;
            width += wide ? 13 : 7;
            i += wide ? 2 : 1;
        }
        rect->right = rect->left + width;
        return 13;
    }
    int limit = -1; // the length of the text being wrapped
};

class FontLibrary : public SbNullVane3D3
{
  public:
    VaCFont *CreateFont(int, int, const char *, int, int, int, int) override
    {
        return &font;
    }
    void ReleaseFont(VaCFont *) override
    {
    }
    WidthFont font;
};

template <class T> T *Add(MIBase2D *parent, T *object, int id, int x, int y, int w, int h)
{
    MIBase2D *node = static_cast<MIBase2D *>(object);
    const RECT rect = {0, 0, w, h};
    const POINT at = {x, y};
    node->SetRect(&rect);
    node->SetPosition(&at);
    node->SetControlID(id);
    MPOSITION inserted = nullptr;
    parent->InsertChild(&inserted, parent->End(), node);
    node->Release();
    return object;
}

template <class T> T *LineBody(MIBase2D *root, int lines)
{
    T *body = Add(root, new T, 0, 0, 0, 400, 16 * lines + 4);
    for (int i = 0; i < lines; ++i)
        Add(body, new MEditBox, 0, 0, 2 + 16 * i, 380, 16);
    Add(body, new MScrollBar, 0, 384, 2, 16, 16 * lines);
    return body;
}

// The wrap point of one text, checked against the text's own walk.
void CheckWrap(RaCChatWindow &window, FontLibrary &library, const std::string &text)
{
    std::unique_ptr<char[]> copy(new char[text.size() + 1]);
    std::memcpy(copy.get(), text.c_str(), text.size() + 1);
    const int length = static_cast<int>(std::strlen(copy.get()));
    library.font.limit = length;
    const int wrap = window.FindWrapPoint(copy.get());
    library.font.limit = -1;
    if (wrap < 0 || wrap > length || (length > 0 && wrap == 0))
        std::abort();
    int position = 0;
    while (position < wrap)
        position += IsDBCSLeadByte(static_cast<BYTE>(copy[position])) && position + 1 < length ? 2 : 1;
    if (position != wrap)
        std::abort();
}

void ChatWindowCase(const uint8_t *data, size_t size)
{
    FontLibrary library;
    auto control = std::make_unique<RaCControl>();
    control->SetVane3D3(&library);
    auto *root = new RaCGameFrameRoot;
    root->SetControl(control.get());
    MIBase2D *top = static_cast<MIBase2D *>(root);
    RaCChatWindow &window = *GetChatWindow();
    window.Release();
    window.SetFrameRoot(root);
    const RaUICALLS saved = g_RaUICalls;
    g_RaUICalls.pfnRaCChatWindowFindWrapPoint = [](const char *text) { return GetChatWindow()->FindWrapPoint(text); };
    g_RaUICalls.pfnRaCChatWindowRefreshLog = [](int index) {
        RaCChatMgr *manager = GetChatMgr();
        GetChatWindow()->RefreshLog(manager ? manager->GetLog(index) : nullptr);
    };
    RaCChatMgr &chat = *GetChatMgr();
    chat.ResetLogs();

    RaCFrameCommon *bodies[] = {LineBody<RaCMPD_chat_line6_body>(top, 6), LineBody<RaCMPD_chat_up_body>(top, 4),
                                Add(top, new RaCMPD_chat_radio_body, 0, 0, 0, 400, 20),
                                Add(top, new RaCMPD_chat_insert_body, 0, 0, 0, 400, 24)};
    Add(bodies[3], new MEditBox, 0x4601, 0, 2, 300, 20);
    for (RaCFrameCommon *body : bodies)
        body->InitFrame();
    window.EnsureLog();
    window.Activate();

    const char *begin = reinterpret_cast<const char *>(data);
    const char *end = begin + size;
    while (begin < end)
    {
        const char *stop = static_cast<const char *>(std::memchr(begin, 0, static_cast<size_t>(end - begin)));
        const std::string text(begin, stop ? stop : end);
        begin = stop ? stop + 1 : end;
        CheckWrap(window, library, text);
        chat.GetLog(0)->AddText(text.c_str(), 0, 0);
        const uint8_t op = text.empty() ? 0 : static_cast<uint8_t>(text[0]);
        switch (op & 7)
        {
        case 1:
            if (RaCChatLineView *view = GetChatBodyCtrl()->GetLineView())
                view->ScrollTo(op >> 3);
            break;
        case 2:
            window.CycleSize();
            break;
        case 3:
            window.LockChatWindowSize((op >> 3) & 1);
            break;
        case 4:
            chat.GetLog(0)->Clear();
            break;
        case 5:
            window.CycleLog((op >> 3) & 1);
            break;
        default:
            break;
        }
        if (RaCChatLineView *view = GetChatBodyCtrl()->GetLineView())
            if (view->LinesUp() < 0 || view->LinesUp() >= RaCChatLog::LINE_LIMIT)
                std::abort();
    }
    window.Release();
    window.SetFrameRoot(nullptr);
    chat.ResetLogs();
    g_RaUICalls = saved;
    top->Destroy();
    top->Release();
}

RaUIFuzzCase s_Case(RAUI_FUZZ_CHAT_WINDOW, "chat window", &ChatWindowCase);
} // namespace
