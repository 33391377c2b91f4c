// RaCGameNPCItemSellFrame: the NPC's side of a sale, in page "Trade.mpd" (group 3). The window has
// no list of its own: the trade cart holds what the player sells, asks this window for the NPC's
// price of each item (requested from the server and kept per item kind and type until the next
// NPC), totals through it and hands it the list on confirmation. Closing without selling ends the
// NPC action.
#pragma once

#include "RaCFrameCommon.h"
#include "RaITEMINFO.h"

#include <cstdint>
#include <map>
#include <vector>

class RaCGameNPCItemSellFrame : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        GROUP = 3,
        ID_CLOSE = 259,
        CACHES = 3, // belongings (2), consumables (3), enchant items (5)
    };

    static MClassRecord s_Class; // "RaCGameNPCItemSellFrame", class id 0x2085300, made from page data

    RaCGameNPCItemSellFrame();

    const MClassRecord *GetRuntimeClass() const override;
    bool OnLButtonUp(const POINT *pt) override;
    // The base's, at (0, 0).
    void InitFrame() override;
    // The open: the trade cart attaches to this window.
    void ResetFrame() override;
    // The close: details 7, 14 and 8 to 0, hidden with the count popups, 223; the caches stay.
    void FinishFrame() override;
    int GetGroup() override;
    // The screen rectangles of the window's buttons, not its own.
    int GetRectList(std::vector<RECT> *list) override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;

    // A new sale: the NPC kept, the caches emptied, the NPC's line.
    void SetNpc(int32_t npc);
    void RequestSellPrice(const RaITEMINFO &item);
    // Kinds 2, 3 and 5 are kept (a later answer replaces an earlier one), then the cart's total.
    void OnSellPrice(int32_t kind, int32_t itemType, int64_t price);
    int64_t GetSellPrice(int32_t kind, int32_t itemType) const;
    // Price x count over the entries, held within the 64-bit limits.
    int64_t GetTotalSellPrice(const std::vector<const RaITEMINFO *> &entries) const;
    void Sell(const std::vector<const RaITEMINFO *> &entries);
    void EndSell();

    int32_t GetNpc() const;
    // The cache of kind 2, 3 or 5, null for another kind.
    const std::map<int32_t, int64_t> *GetCache(int32_t kind) const;

  private:
    static int CacheOf(int32_t kind);
    RaCFrameCommon *FindWindow(const char *className);

    int32_t m_nNpc;
    std::map<int32_t, int64_t> m_Caches[CACHES];
};
