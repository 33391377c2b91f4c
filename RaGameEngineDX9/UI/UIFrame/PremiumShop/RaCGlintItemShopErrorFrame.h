// RaCGlintItemShopErrorFrame: the premium shop's own message box (page "ItemShop.mpd", group 14)
// for a purchase the Glint balance does not cover: a tooltip frame centred on the screen that offers
// the charge page (103218) or only closes (103219), the active frame of its page while shown.
#pragma once

#include "RaCCustomFrame.h"

#include <cstdint>

class MEditBox;

class RaCGlintItemShopErrorFrame : public RaCCustomToolTip
{
  public:
    enum : int32_t
    {
        GROUP = 14,
        ORDER = 210,
        ID_TITLE = 103216,
        ID_BODY = 103217,
        ID_CHARGE = 103218,
        ID_CLOSE = 103219,
        TAB_CHARGE = 0,
    };
    static constexpr uint32_t CLASS_ID = 0x2087227;

    static MClassRecord s_Class; // "RaCGlintItemShopErrorFrame", class id 0x2087227, made from page data

    RaCGlintItemShopErrorFrame();

    const MClassRecord *GetRuntimeClass() const override;
    // The tooltip frame's set-up, centred on the screen of options 1 and 2, order 210.
    void InitFrame() override;
    void BringToFront() override;
    int GetGroup() override;
    // The active frame of its parent while shown.
    void Show(bool show) override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;

    // The two texts, and the frame shown.
    void SetTexts(const char *title, const char *body);

  private:
    MEditBox *m_pTitleBox; // borrowed; null when the page lacks it
    MEditBox *m_pBodyBox;
};
