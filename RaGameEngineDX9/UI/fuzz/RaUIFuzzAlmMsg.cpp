// The UI fuzz target's case of the alarm messages: the bytes as a sequence of adds, answers, marks,
// removals, clears, list and icon clicks and draws on the manager with the alarm page bound, whose
// owner callbacks remove their own entry or queue more while they are asked.
#include "RaCAlmMsgBtnFrame.h"
#include "RaCAlmMsgMgr.h"
#include "RaCAlmMsgT1Frame.h"
#include "RaCAlmMsgT2Frame.h"
#include "RaCAlmMsgT3Frame.h"
#include "RaCAlmMsgT4Frame.h"
#include "RaCCustomTRLView.h"
#include "RaCCustomTexImage.h"
#include "RaCFrameRoot.h"
#include "RaUIFuzzCase.h"

#include "MButton.h"
#include "TestSupport/MRecordingRenderer.h"

#include <cstdlib>
#include <deque>
#include <string>

namespace
{
// An owner of one entry: how it answers, what it does while asked, and what it heard.
struct Owner
{
    int id = 0;
    uint8_t behaviour = 0;
    int destroyed = 0;
};

bool OwnerCallback(int code, KoStr *text, void *data)
{
    auto *owner = static_cast<Owner *>(data);
    // Code 9 is the last an owner hears; afterwards its user data is forgotten.
    if (!owner || owner->destroyed)
        std::abort();
    if (code == RaSAlmMsg::CODE_DESTROY)
    {
        ++owner->destroyed;
        return false;
    }
    RaCAlmMsgMgr &manager = *GetAlmMsgMgr();
    if ((owner->behaviour >> 4 & 7) == code % 8)
        manager.RemoveAlmMsg(owner->id);
    if ((owner->behaviour >> 7) && code == RaSAlmMsg::CODE_YES)
        for (int i = 0; i < 3; ++i)
            manager.AddAlmMsg(3, i, "", "", "more", 0, false, nullptr, nullptr, 0);
    *text += code == RaSAlmMsg::CODE_YES ? "<br>yes" : "";
    return (owner->behaviour >> (code & 3)) & 1;
}

template <class T> T *Add(MIBase2D *parent, T *object, const char *name, int x, int y, int w, int h)
{
    MIBase2D *node = static_cast<MIBase2D *>(object);
    const RECT rect = {0, 0, w, h};
    const POINT at = {x, y};
    node->SetRect(&rect);
    node->SetPosition(&at);
    node->SetName(name);
    MPOSITION inserted = nullptr;
    parent->InsertChild(&inserted, parent->End(), node);
    node->Release();
    return object;
}

void CheckQueue(RaCAlmMsgMgr &manager)
{
    const auto &queue = manager.GetQueue();
    if (queue.size() > RaCAlmMsgMgr::MAX_QUEUED)
        std::abort();
    for (size_t i = 1; i < queue.size(); ++i)
        if (queue[i - 1]->nId <= queue[i]->nId)
            std::abort();
}

void AlmMsgCase(const uint8_t *data, size_t size)
{
    auto *root = new RaCGameFrameRoot;
    MIBase2D *top = static_cast<MIBase2D *>(root);
    auto *t1 = Add(top, new RaCAlmMsgT1Frame, "t1", 0, 100, 400, 60);
    Add(t1, new RaCCustomTRLView, "almmsg_t1_message_trl", 0, 20, 400, 40);
    auto *t2 = Add(top, new RaCAlmMsgT2Frame, "t2", 0, 170, 400, 40);
    auto *t4 = Add(top, new RaCAlmMsgT4Frame, "t4", 0, 220, 300, 60);
    auto *list = Add(top, new RaCAlmMsgT3Frame, "t3", 0, 400, 300, 150);
    Add(list, new RaCCustomTRLView, "almmsg_t3_message_trl", 10, 10, 200, 40);
    auto *next = Add(list, new MButton, "almmsg_t3_button_right", 260, 60, 20, 16);
    auto *yes = Add(list, new MButton, "almmsg_t3_button_yes", 20, 100, 40, 16);
    auto *no = Add(list, new MButton, "almmsg_t3_button_no", 80, 100, 40, 16);
    RaCCustomTexImage *icons[RaCAlmMsgT3Frame::ICONS] = {};
    for (int i = 0; i < RaCAlmMsgT3Frame::ICONS; ++i)
    {
        const std::string name = "almmsg_t3_icon_0" + std::to_string(i + 1);
        icons[i] = Add(list, new RaCCustomTexImage, name.c_str(), 10 + 18 * i, 60, 16, 16);
    }
    auto *button = Add(top, new RaCAlmMsgBtnFrame, "btn", 320, 520, 40, 40);
    auto *off = Add(button, new MButton, "almmsg_btn_off", 0, 0, 40, 40);
    for (RaCFrameCommon *frame : std::initializer_list<RaCFrameCommon *>{t1, t2, t4, list, button})
        frame->InitFrame();
    RaCAlmMsgMgr &manager = *GetAlmMsgMgr();
    manager.Clear();
    manager.BindFrames(root);
    std::deque<Owner> owners;
    MRecordingRenderer renderer;
    const POINT origin = {0, 0};
    for (size_t i = 0; i + 1 < size; i += 2)
    {
        const uint8_t op = data[i], arg = data[i + 1];
        const auto &queue = manager.GetQueue();
        // An id of the queue, or any: ids of any value only find nothing.
        const int id = (arg & 1) && !queue.empty() ? queue[arg / 2 % queue.size()]->nId : int(int8_t(arg)) * 97;
        switch (op % 11)
        {
        case 0: {
            Owner &owner = owners.emplace_back();
            owner.behaviour = arg;
            owner.id = manager.AddAlmMsg(op / 11 % 4, arg % 7 - 1, "title", "text", "question", (op & 0x80) ? 0 : 3000,
                                         true, &OwnerCallback, &owner, arg % 4);
            if (!owner.id)
                owner.destroyed = 1; // nothing was queued, so nothing will be destroyed
            break;
        }
        case 1:
            manager.AddAlmMsg(op / 11 % 4, arg % 7 - 1, "t", "x", (arg & 2) ? "notice" : "", arg * 10, false, nullptr,
                              nullptr, 0);
            break;
        case 2:
            manager.Answer(arg % 3);
            break;
        case 3:
            manager.MarkAlmMsgDone(id, (arg & 4) ? "done" : "");
            break;
        case 4:
            manager.RemoveAlmMsg(id);
            break;
        case 5:
            if (arg < 16)
                manager.Clear();
            else
                manager.ShowList(arg & 2);
            break;
        case 6: {
            // A click, a right press, the pointer entering and leaving.
            static const uint32_t codes[4] = {0x10000, 0x10001, 0x87300, 0x87301};
            list->OnNotify(icons[arg % RaCAlmMsgT3Frame::ICONS], codes[arg >> 3 & 3]);
        }
        break;
        case 7:
            list->OnNotify(arg % 3 == 0 ? next : (arg % 3 == 1 ? yes : no), 0x10000);
            break;
        case 8:
            list->ShowMessage(id);
            list->Select(int(arg) % 3 == 0 ? id : -1);
            break;
        case 9:
            list->Draw(&renderer, &origin);
            button->Draw(&renderer, &origin);
            list->HitTest(&origin, nullptr);
            break;
        default:
            button->OnNotify(off, 0x10000);
            manager.IsAlmMsgActive(id);
            manager.ShowItemAlmMsg("item", arg, arg, arg & 1, 1000);
            manager.HideAll();
            break;
        }
        CheckQueue(manager);
    }
    manager.Clear();
    manager.UnbindFrames();
    // Every owner whose entry was queued heard its destruction exactly once.
    for (const Owner &owner : owners)
        if (owner.destroyed != 1)
            std::abort();
    top->Destroy();
    top->Release();
}

RaUIFuzzCase s_Case(RAUI_FUZZ_ALM_MSG, "alarm messages", &AlmMsgCase);
} // namespace
