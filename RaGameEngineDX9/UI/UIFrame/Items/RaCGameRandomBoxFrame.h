// RaCGameRandomBoxFrame: the small centred window that tells what a random box gave: the item's
// icon, its name and a line with the name and the amount, until the player closes it.
#pragma once

#include "RaCFrameCommon.h"
#include "RaITEMINFO.h"
#include "SbMsgRecords.h"

#include <cstdint>
#include <string>

class RaCRenderItemDesc;

class RaCGameRandomBoxFrame : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        ID_CLOSE = 0x14501,
        ID_NAME = 0x14701,
        ID_TEXT = 0x14702,
        TEXT_MONEY = 901,  // first text: the name of money
        TEXT_RESULT = 955, // second text: $1 the name, $2 the amount
    };

    static MClassRecord s_Class; // "RaCGameRandomBoxFrame", class id 0x2087050, made from page data

    RaCGameRandomBoxFrame();

    const MClassRecord *GetRuntimeClass() const override;
    // The base's, centred; the boxes emptied and the icon found and cleared.
    void InitFrame() override;
    // The close: the icon's textures go back.
    void FinishFrame() override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;

    // The result shown (a second one replaces the first); nothing without the icon.
    void ShowResult(const SBMSG::ITEM_REF &ref);
    void Refresh();

    const RaITEMINFO &GetResultItem() const;
    // The name as the name box shows it.
    std::string GetName() const;

  private:
    RaITEMINFO m_ResultItem;
    RaCRenderItemDesc *m_pIcon; // the child; null until the set-up finds it
};
