// RaCGameError3Frame: the stand-alone escape countdown box of the error box family, made from page
// data and set up like the first error box (order 210, centred).
#pragma once

#include "RaCFrameCommon.h"

#include "KoTimer.h"

#include <cstdint>

class MEditBox;

// A title, a body and one button: the escape is accepted by itself 5 seconds after the box opened
// in mode 0, unless the button (or Enter) sends the cancel first; the box then stays up.
class RaCGameError3Frame : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        ID_TITLE = 83968,
        ID_BODY = 83969,
        ID_BUTTON = 83970,
        ESCAPE_MS = 5000,
        KEY_ENTER = 13,
    };

    static MClassRecord s_Class; // "RaCGameError3Frame", class id 0x2087053, made from page data

    RaCGameError3Frame();
    ~RaCGameError3Frame() override;

    const MClassRecord *GetRuntimeClass() const override;
    // Order 210, centred, every edit box child emptied, the title and body kept (a missing one is
    // logged and skipped). The page gives the start visibility.
    void InitFrame() override;
    // The accept notice once the stopwatch reached 5000 ms, then the stopwatch stops and the box
    // hides.
    void OnUpdate() override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;
    void KeyInput(int32_t key, uint32_t flags) override;
    // Showing gives the button the keyboard focus.
    void Show(bool show) override;

    // Mode 0 sets the escape texts and restarts the stopwatch; any mode keeps the rest and shows.
    void ShowEscape(int mode);
    // UI sound 3; in mode 0 the cancel notice. The box stays shown.
    void OnOk();
    int GetMode() const;

  private:
    int32_t m_Mode;
    MEditBox *m_Title;
    MEditBox *m_Body;
    KoTimer m_Timer;
};
