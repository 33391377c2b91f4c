// RaCGameGlintUseReqFrame: where a premium wearable that shares its use value with other premium
// items is renewed by giving up one of them. The confirm box hands it the item to renew; the
// player drops or right-clicks one of the items the inventory leaves ungreyed, and OK asks the
// server. The window keeps copies of both items and finds them again in the inventory before it
// sends: an item that has left it sends nothing.
#pragma once

#include "RaCFrameCommon.h"
#include "RaITEMINFO.h"

#include <cstdint>
#include <optional>

class MButton;
class MEditBox;
class RaCItemInventory;
class RaCRenderStatic;

class RaCGameGlintUseReqFrame : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        ID_TITLE = 0x20171,
        ID_TEXT = 0x20172,
        ID_OK = 0x20174,
        ID_CANCEL = 0x20175,
        DROP_RIGHT = 250, // the drop area from (0, 0), bounds included
        DROP_BOTTOM = 130,
        TEXT_WINDOW = 2758,  // first text the title, second the body
        TEXT_REFUSED = 2760, // second text, in red in the chat
        TOOLTIP_ABOVE = 50,
        STONE_TOOLTIP_SIDE = 15,
        DESC_CONTEXT = 16,
        TOOLTIP_PLACEMENT = 255,
    };

    static MClassRecord s_Class; // "RaCGameGlintUseReqFrame", class id 0x2081210, made from page data

    RaCGameGlintUseReqFrame();

    const MClassRecord *GetRuntimeClass() const override;
    // The base's, centred; the icon, buttons and boxes found.
    void InitFrame() override;
    bool OnLButtonUp(const POINT *pt) override;
    void PrepareToolTip(MIBase2D *control, RaSToolTipRequest *request) override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;
    // Details 8 and 7 say a shop-like window is in use; hiding ends the inventory's greying.
    void Show(bool show) override;

    // The item to renew, from the confirm box; no item chosen yet.
    void SetItem(const RaITEMINFO *item);
    // An item to give up: a premium item of the inventory's equal-use list other than the item to
    // renew becomes the chosen one; anything else is refused in the chat.
    void Offer(const RaITEMINFO *item);
    void Close();
    void Refresh();

    const RaITEMINFO *GetItemToRenew() const;
    const RaITEMINFO *GetChosenItem() const;

  private:
    RaCItemInventory *Inventory() const;

    RaCRenderStatic *m_pIcon; // children; null when the page lacks them
    MButton *m_pOk;
    MButton *m_pCancel;
    MEditBox *m_pTitle;
    MEditBox *m_pText;
    std::optional<RaITEMINFO> m_Chosen;
    std::optional<RaITEMINFO> m_Renewed;
};
