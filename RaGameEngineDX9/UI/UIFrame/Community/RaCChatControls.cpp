/*
 * Maps the chat's buttons and tabs to one array of borrowed pointers, so that a click or tooltip
 * request is resolved to an index and passed to the chat window. The window's state flows back
 * through SelectTab, SetTabBlink and ApplyButtonStates. An entry may be null at any time, before
 * its body registers or after Unbind, and each method skips such entries.
 */
#include "RaCChatControls.h"

#include "RaCChatWindow.h"
#include "RaCToolTipMgr.h"
#include "RaUISounds.h"

#include "MButton.h"
#include "MIPlayer.h"
#include "MRadioButton.h"
#include "MStatic.h"
#include "RaWindowCodes.h"

#include <algorithm>

using namespace RaWindowCodes;

RaCChatControls::RaCChatControls()
{
    std::fill(std::begin(m_pEntries), std::end(m_pEntries), nullptr);
}

void RaCChatControls::BindButton(int entry, MButton *button)
{
    if (entry >= 0 && entry < BUTTONS)
        m_pEntries[entry] = button;
}

void RaCChatControls::BindTab(int tab, MRadioButton *button)
{
    if (tab < 0 || tab >= TABS)
        return;
    m_pEntries[BUTTONS + tab] = button;
    if (MIPlayer *picture = TabPicture(tab))
    {
        picture->SetLoop(true);
        picture->SetPlaying(0);
    }
}

// Null when the tab is out of range, unbound, childless or its first child is not an MStatic;
// callers test only the result.
MIPlayer *RaCChatControls::TabPicture(int tab) const
{
    MIBase2D *button = tab >= 0 && tab < TABS ? m_pEntries[BUTTONS + tab] : nullptr;
    if (!button || button->Begin() == button->End())
        return nullptr;
    auto *picture = dynamic_cast<MStatic *>(static_cast<MIBase2D *>(button->Begin()->item));
    return picture ? picture->GetImage() : nullptr;
}

// An index outside the tabs unchecks them all and touches no picture.
void RaCChatControls::SelectTab(int tab)
{
    for (int i = 0; i < TABS; ++i)
        if (auto *button = dynamic_cast<MRadioButton *>(m_pEntries[BUTTONS + i]))
            button->SetCheck(i == tab);
    if (MIPlayer *picture = TabPicture(tab))
    {
        picture->SetLoop(false);
        picture->SetPlaying(0);
        picture->SetFrame(0);
    }
}

void RaCChatControls::SetTabBlink(int tab, bool on)
{
    MIPlayer *picture = TabPicture(tab);
    if (!picture)
        return;
    if (on)
    {
        // The shown tab switched repetition off; a blink repeats again.
        picture->SetLoop(true);
        picture->SetPlaying(1);
        return;
    }
    picture->SetPlaying(0);
    picture->SetFrame(0);
}

// The states are read from the window on each call and not kept here, so this has to run again
// after they change or after buttons are bound.
void RaCChatControls::ApplyButtonStates()
{
    RaCChatWindow *window = GetChatWindow();
    for (int i = 0; i < BUTTONS; ++i)
        if (auto *button = dynamic_cast<MButton *>(m_pEntries[i]))
        {
            static_cast<MIBase2D *>(button)->Enable(window->GetButtonState(i));
            if (i == BUTTON_KEEP_INPUT)
                button->SetCheck(window->GetKeepInput());
        }
}

// The null test matters because unbound entries are null too: without it a null control would
// match the first of them.
int RaCChatControls::FindEntry(MIBase2D *control) const
{
    if (!control)
        return -1;
    for (int i = 0; i < ENTRIES; ++i)
        if (m_pEntries[i] == control)
            return i;
    return -1;
}

// The entry is resolved before the window is called, and tab numbers start after the buttons:
// entry 8 selects tab 2, entry 4 is button 4. Codes other than a click return false, so the body
// can pass them to its base.
bool RaCChatControls::OnNotify(MIBase2D *control, uint32_t code)
{
    const int entry = FindEntry(control);
    if (entry < 0 || code != NOTIFY_CLICK)
        return false;
    // The window may change the controls; the sound is the click's either way.
    if (entry >= BUTTONS)
        GetChatWindow()->SelectTab(entry - BUTTONS);
    else
        GetChatWindow()->OnButton(entry);
    PlayUISound(UI_SOUND_OK);
    return true;
}

void RaCChatControls::GetToolTip(MIBase2D *control, RaSToolTipRequest *request)
{
    const int entry = FindEntry(control);
    if (entry < 0 || !request)
        return;
    std::string text;
    const bool known = entry >= BUTTONS ? GetChatWindow()->GetTabToolTip(entry - BUTTONS, text)
                                        : GetChatWindow()->GetButtonToolTip(entry, text);
    if (!known || text.empty())
        return;
    request->bShow = true;
    request->pAnchor = control;
    request->nPlacement = TOOLTIP_PLACEMENT;
    request->strText = text;
}

// The range is clamped to the array, and an empty or reversed range does nothing. Unbind(0, 3)
// clears entries 0, 1 and 2.
void RaCChatControls::Unbind(int first, int end)
{
    for (int i = std::max(first, 0); i < std::min(end, static_cast<int>(ENTRIES)); ++i)
        m_pEntries[i] = nullptr;
}

MIBase2D *RaCChatControls::GetEntry(int entry) const
{
    return entry >= 0 && entry < ENTRIES ? m_pEntries[entry] : nullptr;
}
