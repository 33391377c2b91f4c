// RaCChatControls: the chat's six buttons (entries 0 to 5 by the chat window's button index) and
// the five log tabs (entries 6 to 10). A tab's first child is its picture, an animation that
// blinks while the log holds unseen lines. The controls belong to the radio and insert bodies.
#pragma once

#include <cstdint>
#include <string>

class MButton;
class MIBase2D;
class MIPlayer;
class MRadioButton;
struct RaSToolTipRequest;

class RaCChatControls
{
  public:
    enum : int32_t
    {
        BUTTONS = 6,
        TABS = 5,
        ENTRIES = BUTTONS + TABS,
        BUTTON_KEEP_INPUT = 3,
        TOOLTIP_PLACEMENT = 0xA0,
    };

    RaCChatControls();

    void BindButton(int entry, MButton *button);
    // The tab's picture is set to repeat and stopped.
    void BindTab(int tab, MRadioButton *button);
    // Tab i checked, its picture stopped on its first frame; the others unchecked.
    void SelectTab(int tab);
    // On: the tab's picture plays, repeating; off: it stops on its first frame.
    void SetTabBlink(int tab, bool on);
    // Each bound button enabled by the chat window's button states; button 3 checked by the
    // keep-input flag.
    void ApplyButtonStates();
    // A click on a tab or a button goes to the chat window with UI sound 2; true when it was one.
    bool OnNotify(MIBase2D *control, uint32_t code);
    // The chat window's tooltip of the tab or button; the request is filled only when a text results.
    void GetToolTip(MIBase2D *control, RaSToolTipRequest *request);
    // Unbinds the entries [first, end).
    void Unbind(int first, int end);

    MIBase2D *GetEntry(int entry) const;

  private:
    // The entry of the control, -1 for none.
    int FindEntry(MIBase2D *control) const;
    MIPlayer *TabPicture(int tab) const;

    MIBase2D *m_pEntries[ENTRIES];
};
