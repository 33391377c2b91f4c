// The UI fuzz target's case of the NPC dialog window: the bytes as the bodies of the three dialog
// steps (a dialog step, a quest list, a quest's details), each read with its generated reader and
// shown through its operation, then drawn and answered with the default answer.
#include "RaCCustomListBox.h"
#include "RaCCustomTRLView.h"
#include "RaCCustomTexImage.h"
#include "RaCGameNPCDialogFrame.h"
#include "RaCListRowModel.h"
#include "RaUIFuzzCase.h"
#include "SbMsgWorld.h"
#include "WQBodyStream.h"

#include "MButton.h"
#include "MEditBox.h"
#include "MStatic.h"

#include "TestSupport/MRecordingRenderer.h"

#include <cstdlib>

namespace
{
// Decodes the same bytes three times, once per message type, and feeds the results to a single
// dialog that is not rebuilt in between. Each later step therefore starts from the state the
// earlier one left, and drawing, answering and checking run even if decoding failed. The children
// are told apart by name rather than by id, so they must be added under these exact names before
// InitFrame. The parent owns them after the insert.
template <class T> T *AddNamed(MIBase2D *parent, T *object, const char *name, int32_t y)
{
    MIBase2D *node = static_cast<MIBase2D *>(object);
    const RECT rect = {0, 0, 100, 40};
    const POINT at = {0, y};
    node->SetRect(&rect);
    node->SetPosition(&at);
    node->SetName(name);
    MPOSITION inserted = nullptr;
    parent->InsertChild(&inserted, parent->End(), node);
    node->Release();
    return object;
}

// Every row the lists show has its answer pair, and no more.
void Check(const RaCGameNPCDialogFrame &dialog)
{
    const RaCListRowModel *model = dialog.GetModel();
    // A missing model fails as well, so one must exist even when no message could be read.
    // Converted to size_t, a negative row count turns huge and fails the comparison too.
    if (!model || static_cast<size_t>(model->GetRowCount()) != dialog.GetAnswers().size())
        std::abort();
}

void NpcDialogCase(const uint8_t *data, size_t size)
{
    auto *dialog = new RaCGameNPCDialogFrame;
    MIBase2D *node = static_cast<MIBase2D *>(dialog);
    const RECT rect = {0, 0, 600, 300};
    node->SetRect(&rect);
    AddNamed(node, new MEditBox, "npc_dialog_name_tag_edit", 0);
    AddNamed(node, new MButton, "npc_dialog_close_button", 0);
    AddNamed(node, new MButton, "npc_dialog_next_button", 0);
    AddNamed(node, new RaCCustomTexImage, "npc_dialog_cut_in_image", 0);
    AddNamed(node, new RaCCustomTRLView, "npc_dialog_text_sml", 40);
    // The three lists share one position; the anchors further down, at 120 and 160, have places of
    // their own.
    AddNamed(node, new RaCCustomListBox, "npc_dialog_answer_list", 80);
    AddNamed(node, new RaCCustomListBox, "npc_dialog_quest_answer_list1", 80);
    AddNamed(node, new RaCCustomListBox, "npc_dialog_quest_answer_list2", 80);
    AddNamed(node, new MStatic, "npc_dialog_answer_anchor", 120);
    AddNamed(node, new MStatic, "npc_dialog_quest_info_answer_anchor", 160);
    for (const char *name : {"npc_dialog_quest_icon1", "npc_dialog_quest_icon2", "npc_dialog_quest_icon3",
                             "npc_dialog_quest_icon4", "npc_dialog_quest_icon5"})
        AddNamed(node, new RaCCustomTexImage, name, 200);
    AddNamed(node, new MEditBox, "npc_dialog_quest_vell_edit", 240);
    dialog->InitFrame();
    MRecordingRenderer renderer;
    const POINT origin = {0, 0};
    const unsigned int length = static_cast<unsigned int>(size);
    {
        // Message and stream end with this block while the dialog lives on, so the dialog must
        // copy what it needs later.
        SBMSG::MSG_GAME_NPC_DIALOG_EX_RESPONSE_NTF step;
        WQBodyStream stream(data, length);
        if (SBMSG::Read_MSG_GAME_NPC_DIALOG_EX_RESPONSE_NTF(&stream, &step))
            dialog->ShowDialog(step);
        node->Draw(&renderer, &origin);
        // Runs after a failed read too, when there may be no answer to choose; the check that
        // follows requires rows and answers to have changed together.
        dialog->ChooseDefaultAnswer();
        Check(*dialog);
    }
    {
        SBMSG::MSG_GAME_NPC_DIALOG_EX_QUEST_LIST_RESPONSE_NTF step;
        // A fresh stream starts again at the first byte, so how much the previous reader consumed
        // does not matter.
        WQBodyStream stream(data, length);
        if (SBMSG::Read_MSG_GAME_NPC_DIALOG_EX_QUEST_LIST_RESPONSE_NTF(&stream, &step))
            dialog->ShowQuestList(step);
        node->Draw(&renderer, &origin);
        dialog->ChooseDefaultAnswer();
        Check(*dialog);
    }
    {
        SBMSG::MSG_GAME_NPC_DIALOG_EX_QUEST_INFO_RESPONSE_NTF step;
        WQBodyStream stream(data, length);
        // On a failed read the quest list, or whatever was shown before it, is what gets drawn and
        // answered here.
        if (SBMSG::Read_MSG_GAME_NPC_DIALOG_EX_QUEST_INFO_RESPONSE_NTF(&stream, &step))
            dialog->ShowQuestInfo(step);
        node->Draw(&renderer, &origin);
        dialog->ChooseDefaultAnswer();
        Check(*dialog);
    }
    node->Destroy();
    node->Release();
}

RaUIFuzzCase s_Case(RAUI_FUZZ_NPC_DIALOG, "NpcDialog", &NpcDialogCase);
} // namespace
