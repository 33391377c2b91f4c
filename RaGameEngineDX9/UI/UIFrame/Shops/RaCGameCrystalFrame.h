// RaCGameCrystalFrame: the NPC's window of page "Trade.mpd" (group 3) that turns exactly 100 crystal
// pieces of one kind into a crystal. The pieces gather in the trade cart beside it (crystal mode);
// at 100 the server is asked which crystal they give, the window shows it, and the cart's
// crystallize button sends the crystallization. Leaving the window ends the NPC action.
#pragma once

#include "RaCFrameCommon.h"
#include "RaITEMINFO.h"

#include <cstdint>
#include <vector>

class MEditBox;
class RaCRenderItemDesc;

class RaCGameCrystalFrame : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        GROUP = 3,
        ID_NAME = 0x15701,
        ID_DESC = 0x15702,
        ID_CLOSE = 259,
        NPC = 166,
        PAGE = 8000,
        NO_TYPE = 255, // the type of a piece without a crystal kind
    };

    static MClassRecord s_Class; // "RaCGameCrystalFrame", class id 0x2087062, made from page data

    RaCGameCrystalFrame();

    const MClassRecord *GetRuntimeClass() const override;
    // The base's, at (0, 0); the result view cleared, the boxes emptied and found.
    void InitFrame() override;
    // The open: the cart attached in crystal mode, no result, the NPC's greeting.
    void ResetFrame() override;
    // The close: details 7, 14 and 8 to 0, the result view cleared, hidden with the count popups, 223.
    void FinishFrame() override;
    int GetGroup() override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;

    void ClearCrystalResult();
    // The level request for the cart's pieces; nothing for none.
    void RequestCrystalLevel(const std::vector<RaITEMINFO> &entries);
    // The server's answer: the crystal the pieces give is shown and the cart may crystallize.
    void SetCrystalLevel(int32_t type, int32_t level);
    void Crystallize(const std::vector<RaITEMINFO> &entries);
    // The crystal's item type, -1 when the answer named none.
    void OnCrystallized(int32_t itemType);
    void LeaveCrystal();

    // The type the server knows a piece's consumable type by: crystal kinds 7 to 11 give 0 to 4,
    // anything else 255.
    static int32_t CrystalTypeOf(int32_t itemType);

    int32_t GetNpc() const;
    int32_t GetCrystalType() const;
    int32_t GetCrystalLevel() const;
    const RaITEMINFO &GetResultItem() const;

  private:
    RaCFrameCommon *FindWindow(const char *className);
    void ClearResultView();

    RaCRenderItemDesc *m_pResultView; // children; null when the page lacks them
    MEditBox *m_pNameBox;
    MEditBox *m_pDescBox;
    int32_t m_nCrystalType;
    int32_t m_nCrystalLevel;
    RaITEMINFO m_ResultItem;
    int32_t m_nNpc;
};
