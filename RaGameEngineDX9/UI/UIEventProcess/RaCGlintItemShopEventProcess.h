// RaCGlintItemShopEventProcess: the UI event process of engine message 330, the premium item
// shop's answers and notices. It enters and leaves the shop (engine messages 245 and 246 to the
// in-game control), keeps the shop manager's lists and flags up to date, fills the shop windows
// when the page holds them, announces presents and teases from other players with short alarms
// and turns failed answers into error boxes or red chat notices. The shop's state is the shop
// manager's (RaCGlintItemShopMgr); the process keeps none between messages.
#pragma once

#include "RaCAccessGameDetails.h"
#include "RaCUIEventProcess.h"

#include <cstdint>
#include <string>

struct RaGlintProductEntry;

class RaCGlintItemShopEventProcess : public RaCAccessGameDetails, public RaCUIEventProcess
{
  public:
    // The shop manager's lists with a loaded flag (RaCGlintItemShopMgr::IsListLoaded).
    enum LIST
    {
        LIST_PRESENT_BOX = 0,
        LIST_RECEIVED_PRESENTS = 1,
        LIST_GIVEN_PRESENTS = 2,
        LIST_TEASES = 3,
        LIST_GLINT_HISTORY = 4
    };
    enum
    {
        NOTICE_COLOR = 0xFFFF0000,
        ALARM_TIME = 1600,  // ms, the short alarm of a present or a tease
        NAME_BYTES = 25,    // a player's name from the wire
        PRODUCT_BYTES = 33, // a product's name from the premium product table
        ERR_FAIL = -1,
        ERR_NO_SHOP = 10001,
        ERR_GLINT_SHORT = 10027, // a currency present beyond the balance
        ERR_SILENT = 10041,
        MSG_SHOP_LOADED = 245,
        MSG_SHOP_UNLOADED = 246,
        MSG_AVATAR_SHOP = 298,
        MSG_GLINT_CHANGED = 185
    };

    RaCGlintItemShopEventProcess() = default;
    ~RaCGlintItemShopEventProcess() override = default;

    int ProcessMessage(RaCSvrEventBase *msg) override;

    // The balance in the shop main frame: price type 0 the premium currency (the amount's low 32
    // bits), any other the game money, for type 1 the inventory's rather than the amount.
    void ShowBalance(int priceType, int64_t amount);
    // The shop main frame the shop manager keeps; null while the shop window does not exist.
    RaCFrameCommon *GetMainFrame() const;
    // The reaction to a failed answer's code; nothing at all without the first error box.
    void ShowShopError(int code);
    // The error box kind of a code that opens one; 0 for the codes with another reaction.
    static int GetErrorKind(int code);

  private:
    // A list answer: the list to the shop manager, then the main frame's tab of it; or the error.
    template <class T, class Store> void ListAnswer(RaCSvrEventBase *msg, int tab, Store store);
    static void Notice(int text);
    static void ShortAlarm(const std::string &text);
    // A product's name in the premium product table, empty when the table does not hold it.
    static bool FindProductName(int productID, std::string *name);
    static std::string EntryName(const RaGlintProductEntry *product);
    static bool IsLoaded(LIST list);
};
