// Helpers of the game's control tests: a kit control that records the notifications its children
// send it, and a page context of the tests with a font resource ("Gulim", 6 pixels a byte, rows of
// 12) that a control's parent shares with it.
#pragma once

#include "MControl.h"
#include "MRectObject.h"

#include "TestSupport/MTestResource2D.h"
#include "TestSupport/MTestResourceContext.h"

#include <cstdint>
#include <string>
#include <vector>

// A kit control that notes each notification as (sender, code) and handles it.
class RaTestNotifyParent : public MControl
{
  public:
    struct Note
    {
        MIBase2D *sender;
        uint32_t code;
    };
    bool OnNotify(MIBase2D *sender, uint32_t code) override
    {
        m_Notes.push_back({sender, code});
        return true;
    }
    std::vector<Note> m_Notes;
};

// The parent of the controls under test (a kit control, or a plain 2D object that is not one) in a
// page context with a font; the parent holds the children, the fixture the parent.
class RaTestControlHost
{
  public:
    explicit RaTestControlHost(bool kitParent = true)
    {
        m_pContext = new MTestResourceContext;
        m_pFont = m_pContext->Add(new MTestFont("Gulim"));
        m_pParent = kitParent ? static_cast<MBase2D *>(m_pNotify = new RaTestNotifyParent)
                              : static_cast<MBase2D *>(new MRectObject);
        const RECT rect = {0, 0, 500, 500};
        Parent()->SetRect(&rect);
        Parent()->SetPageContext(m_pContext);
    }
    ~RaTestControlHost()
    {
        Parent()->Destroy();
        Parent()->Release();
        m_pContext->CloseContext();
        static_cast<MIPageContext *>(m_pContext)->Release();
    }
    RaTestControlHost(const RaTestControlHost &) = delete;
    RaTestControlHost &operator=(const RaTestControlHost &) = delete;

    MIBase2D *Parent()
    {
        return static_cast<MIBase2D *>(m_pParent);
    }
    // A new child (w x h at (x, y)) of the parent, which holds it.
    template <typename T> T *Add(T *child, int32_t x, int32_t y, int32_t w, int32_t h)
    {
        MIBase2D *node = static_cast<MIBase2D *>(child);
        const RECT rect = {0, 0, w, h};
        const POINT at = {x, y};
        node->SetRect(&rect);
        node->SetPosition(&at);
        MPOSITION position = nullptr;
        Parent()->InsertChild(&position, Parent()->End(), node);
        node->Release();
        return child;
    }
    // The codes the parent was sent by sender.
    std::vector<uint32_t> Codes(MIBase2D *sender) const
    {
        std::vector<uint32_t> codes;
        if (m_pNotify)
            for (const RaTestNotifyParent::Note &note : m_pNotify->m_Notes)
                if (note.sender == sender)
                    codes.push_back(note.code);
        return codes;
    }

    MTestResourceContext *m_pContext;
    MTestFont *m_pFont;
    MBase2D *m_pParent;
    RaTestNotifyParent *m_pNotify = nullptr;
};
