/*
 * Carries the stored options into the controls and the player's changes back out as messages.
 * ResetFrame reads each option through Option() and sets the control whose id matches; OnNotify
 * goes the other way and only posts, so no option is written here. Both directions use the same
 * tables of the header, so a row of RADIO_PAIRS or BARS serves reading and posting alike.
 * InitFrame gives the bars their ranges, which the positions set by ResetFrame rely on. The only
 * state is the notice flag, armed by Show and cleared by ShowRestartNotice.
 */
#include "RaCGameOptionFrame.h"
#include "RaControlAs.h"

#include "RaCControl.h"
#include "RaCGameAvatarStatusFrame.h"
#include "RaCGameError1Frame.h"
#include "RaCLocaleString.h"
#include "RaGameAPI.h"
#include "RaUICalls.h"
#include "RaUISounds.h"
#include "RaWindowCodes.h"

#include "MCheckButton.h"
#include "MClassRecord.h"
#include "MRadioButton.h"
#include "MScrollBar.h"

#include <string>

using namespace RaWindowCodes;

namespace
{
MObject *CreateOptionFrame()
{
    return new RaCGameOptionFrame;
}

// The options and messages of the two check buttons, which have no row in the header's tables.
enum
{
    OPTION_MUSIC = 14,
    OPTION_EFFECTS = 13,
    MSG_MUSIC = 37,
    MSG_EFFECTS = 35,
};

unsigned long Option(int index)
{
    // Starting at 0 makes an option read as 0 if the call leaves the value unwritten.
    unsigned long value = 0;
    GetGameConfig(index, &value);
    return value;
}

// A scroll bar's positions by its id; 0 for a bar of another id (its range stays the page's).
int32_t PositionsOf(int32_t id)
{
    if (id == RaCGameOptionFrame::ID_QUALITY)
        return RaCGameOptionFrame::QUALITY_POSITIONS;
    for (const RaCGameOptionFrame::Bar &bar : RaCGameOptionFrame::BARS)
        if (bar.id == id)
            return bar.positions;
    return 0;
}

// The option's stored value as a position: a value past int32 reads as the largest, which the bar
// holds to its end.
int32_t AsPosition(unsigned long value)
{
    // A plain cast would turn 4294967295 into -1, the wrong end of the bar; here it becomes
    // 2147483647.
    return value > 0x7FFFFFFFul ? 0x7FFFFFFF : static_cast<int32_t>(value);
}
} // namespace

MClassRecord RaCGameOptionFrame::s_Class("RaCGameOptionFrame", &RaCFrameCommon::s_Class, CreateOptionFrame, 0x2088900,
                                         MClassRecord::REGISTER_LATER);

RaCGameOptionFrame::RaCGameOptionFrame() : m_NoticePending(false)
{
}

RaCGameOptionFrame::~RaCGameOptionFrame() = default;

const MClassRecord *RaCGameOptionFrame::GetRuntimeClass() const
{
    return &s_Class;
}

int32_t RaCGameOptionFrame::QualityPosition(unsigned long terrain, unsigned long option6, unsigned long option7,
                                            unsigned long option11)
{
    // Position 1 is not compared, because it is also the answer for every set that matches neither
    // end: {1, 0, 1, 0} gives 0, {4, 1, 0, 4} gives 2, and both {1, 0, 0, 2} and a mixed {4, 1, 0,
    // 2} give 1.
    for (int32_t position : {0, 2})
    {
        const int32_t *values = QUALITY_VALUES[position];
        if (terrain == static_cast<unsigned long>(values[0]) && option6 == static_cast<unsigned long>(values[1]) &&
            option7 == static_cast<unsigned long>(values[2]) && option11 == static_cast<unsigned long>(values[3]))
            return position;
    }
    return 1;
}

void RaCGameOptionFrame::InitFrame()
{
    RaCFrameCommon::InitFrame();
    RaPlaceTopRight(this);
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        auto *control = static_cast<MIBase2D *>(p->item);
        if (MRadioButton *radio = RaControlAs<MRadioButton>(control))
            radio->SetCheck(false);
        else if (MScrollBar *bar = RaControlAs<MScrollBar>(control))
        {
            // The range goes in first, so that the position below is set within it.
            if (const int32_t positions = PositionsOf(bar->GetControlID()))
                bar->SetCount(positions);
            bar->SetPos(0);
        }
    }
}

void RaCGameOptionFrame::ResetFrame()
{
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        auto *control = static_cast<MIBase2D *>(p->item);
        const int32_t id = control->GetControlID();
        if (MRadioButton *radio = RaControlAs<MRadioButton>(control))
        {
            // Only 1 and 0 choose a side: another value from the file checks neither.
            for (const RadioPair &pair : RADIO_PAIRS)
                if (id == pair.on || id == pair.off)
                    radio->SetCheck(Option(pair.option) == (id == pair.on ? 1ul : 0ul));
        }
        else if (MCheckButton *check = RaControlAs<MCheckButton>(control))
        {
            // Unlike the radio pairs, every value but 0 counts as on here and leaves the button
            // unchecked.
            if (id == ID_MUSIC_OFF || id == ID_EFFECTS_OFF)
                check->SetCheck(Option(id == ID_MUSIC_OFF ? OPTION_MUSIC : OPTION_EFFECTS) == 0);
        }
        else if (MScrollBar *bar = RaControlAs<MScrollBar>(control))
        {
            if (id == ID_QUALITY)
                bar->SetPos(QualityPosition(Option(OPTION_QUALITY_TERRAIN), Option(OPTION_QUALITY_6),
                                            Option(OPTION_QUALITY_7), Option(OPTION_QUALITY_11)));
            for (const Bar &option : BARS)
                if (id == option.id)
                    bar->SetPos(AsPosition(Option(option.option)));
        }
    }
}

void RaCGameOptionFrame::Show(bool show)
{
    RaCFrameCommon::Show(show);
    // Hiding leaves the flag as it is, and showing a window that already shows arms it again.
    if (show)
        m_NoticePending = true;
}

void RaCGameOptionFrame::PostOption(int32_t msg, int32_t value)
{
    PostMsg(SENDER_UI, RECEIVER_ENGINE, msg, value, DWORD_PTR{0}, DWORD_PTR{0});
}

bool RaCGameOptionFrame::OnNotify(MIBase2D *sender, uint32_t code)
{
    if (code == NOTIFY_CLICK && sender)
    {
        const int32_t id = sender->GetControlID();
        if (id == ID_CLOSE)
        {
            PlayUISound(UI_SOUND_CANCEL);
            // The main menu keeps track of the open entry, so the window is closed through it and
            // not by hiding itself. Without that frame the click only plays the sound.
            if (RaFindRootFrame(this, "RaCGameMainMenuFrame"))
                UICallRaCGameMainMenuFrameSelectMenu(0, 1);
        }
        else if (MRadioButton *radio = RaControlAs<MRadioButton>(sender))
        {
            // Choosing the side already chosen posts the same value again.
            const int32_t checked = radio->GetCheck() ? 1 : 0;
            // Both buttons lead to the same value: with the pair 35073/35074, a checked 35073
            // posts message 32 with 1, and a checked 35074 posts it with 1 - 1 = 0.
            for (const RadioPair &pair : RADIO_PAIRS)
                if (id == pair.on || id == pair.off)
                    PostOption(pair.msg, id == pair.on ? checked : 1 - checked);
        }
        else if (MCheckButton *check = RaControlAs<MCheckButton>(sender))
        {
            // The button says "off", so its state is turned round: checked posts 0.
            if (id == ID_MUSIC_OFF || id == ID_EFFECTS_OFF)
                PostOption(id == ID_MUSIC_OFF ? MSG_MUSIC : MSG_EFFECTS, check->GetCheck() ? 0 : 1);
        }
        else if (MScrollBar *bar = RaControlAs<MScrollBar>(sender))
        {
            if (id == ID_QUALITY)
            {
                const int32_t position = bar->GetPos();
                // The position is an index into QUALITY_VALUES; outside 0 to 2 nothing is posted
                // and no notice comes.
                if (position >= 0 && position < QUALITY_POSITIONS)
                {
                    const int32_t *values = QUALITY_VALUES[position];
                    // The column order 9, 6, 7, 11 is the one QualityPosition compares in.
                    // Position 2 posts message 34 with 4, 48 with 1, 47 with 0 and 49 with 4.
                    PostOption(MSG_QUALITY_TERRAIN, values[0]);
                    PostOption(MSG_QUALITY_6, values[1]);
                    PostOption(MSG_QUALITY_7, values[2]);
                    PostOption(MSG_QUALITY_11, values[3]);
                    ShowRestartNotice();
                }
            }
            for (const Bar &option : BARS)
                if (id == option.id)
                    PostOption(option.msg, bar->GetPos());
        }
    }
    // The base gets every notification, also those handled above.
    return RaCFrameCommon::OnNotify(sender, code);
}

void RaCGameOptionFrame::ShowRestartNotice()
{
    if (!m_NoticePending)
        return;
    // The local string keeps the characters that c_str() points at alive through the call.
    const std::string text = GetLocaleStringEx(TEXT_RESTART, nullptr, NO_LINE_BREAKS, 1);
    UICallRaCAlmMsgMgrAddAlmMsg(NOTICE_TYPE, 0, "", text.c_str(), "", NOTICE_MS, 0, nullptr, nullptr, 0);
    m_NoticePending = false;
}

bool RaCGameOptionFrame::IsNoticePending() const
{
    return m_NoticePending;
}
