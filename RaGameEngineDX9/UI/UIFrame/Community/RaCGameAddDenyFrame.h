// RaCGameAddDenyFrame: the phone page's block-list entry window. It reads two texts and closes when
// the second has seven characters; it sends nothing, and nothing in the game opens it (the phone
// window hides it with itself).
#pragma once

#include "RaCFrameCommon.h"

#include <cstdint>
#include <string>

class MEditBox;

class RaCGameAddDenyFrame : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        ID_SUBMIT = 69632,
        ID_CLOSE = 69633,
        ID_FIRST = 69634,
        ID_SECOND = 69635,
        SECOND_CHARS = 7,
        GROUP = 8,
        DETAIL_OPEN = 7,
    };

    static MClassRecord s_Class; // "RaCGameAddDenyFrame", class id 0x2087014, made from page data

    RaCGameAddDenyFrame();
    ~RaCGameAddDenyFrame() override;

    const MClassRecord *GetRuntimeClass() const override;
    // The base's, centred on the screen, the two boxes kept.
    void InitFrame() override;
    int GetGroup() override;
    // Showing sets game detail 7 to 3, hiding after a showing back to 0.
    void Show(bool show) override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;

    // Hidden when the first text is not empty and the second has seven characters.
    void Submit();
    void Refresh();

  private:
    bool m_bOpen; // shown since the last hiding (the page's own start-up showing aside)
    MEditBox *m_FirstBox;
    MEditBox *m_SecondBox;
    std::string m_First;
    std::string m_Second;
};
