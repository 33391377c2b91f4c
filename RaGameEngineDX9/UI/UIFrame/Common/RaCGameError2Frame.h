// RaCGameError2Frame: the game's yes/no question box. Callers all over the UI store what a question
// needs (the public fields or an Ask operation) and show one of 45 local kinds; the confirm button or
// Enter runs the kind's confirm action (most send one request, others hand the answer back to the
// window that asked, through its row or the step it asked with), the cancel button, Escape or any
// hiding of the open box its cancel action. Every question is answered exactly once. Items are kept
// as copies and found again in the inventory before they are used, since the inventory moves its
// records on every change. The box stands below every family of screens and names none of them.
#pragma once

#include "RaCAccessGameDetails.h"
#include "RaCFrameCommon.h"
#include "RaITEMINFO.h"
#include "RaTextArgs.h"

#include <cstdint>
#include <optional>

class MEditBox;

class RaCGameError2Frame : public RaCFrameCommon, public RaCAccessGameDetails
{
  public:
    enum : int32_t
    {
        KIND_COUNT = 45,
        KIND_DELETE_AVATAR = 0,
        KIND_LEAVE_SCHOOL = 1,
        KIND_LEAVE_SERVER = 2,
        KIND_LEAVE_ROOM = 3,
        KIND_OBJECT_USE = 9,
        KIND_END_TRADE = 10,
        KIND_CLEAR_DUMP = 11,
        KIND_CONTEST_DUMP = 12,
        KIND_DUMP_ITEM = 13,
        KIND_USE_ITEM = 14,
        KIND_DELETE_CALL_INFO = 17,
        KIND_DELETE_MEMO = 18,
        KIND_MEMO_TO_ALL = 26,
        KIND_DISJOIN_CLUB = 27,
        KIND_BANISH_MEMBER = 28,
        KIND_PASS_CAPTAIN = 29,
        KIND_APPOINT_SUBCAPTAIN = 30,
        KIND_DISMISS_SUBCAPTAIN = 31,
        KIND_SPECIAL_CALL = 32,
        KIND_MEMBER_SITE = 34,
        KIND_GLINT_USE = 35,
        KIND_GLINT_USE_AGAIN = 36,
        KIND_EXTRACT_ITEM = 37,
        KIND_AUCTION_BUY = 38,
        KIND_AUCTION_UNREGISTER = 39,
        KIND_HAIR_CHANGE = 40,
        KIND_REINFORCE = 41,
        KIND_LEARN_SKILL = 44,
        ORDER = 210,
        ID_TITLE = 37377,
        ID_BODY = 37378,
        ID_CONFIRM = 37379,
        ID_CANCEL = 37380,
        TRADE_RAISE = 70, // kind 10 stands this far above the centre
        DUMP_SHIFT = 120, // kinds 11 and 12 stand this far left of the centre
        DETAIL_OPEN = 7,  // game detail 7: 3 while a question is open
        DETAIL_BUSY = 9,  // game detail 9: the object uses and recalls under way
    };

    static MClassRecord s_Class; // "RaCGameError2Frame", class id 0x2089200, made from page data

    RaCGameError2Frame();
    ~RaCGameError2Frame() override;

    const MClassRecord *GetRuntimeClass() const override;
    // Order 210, centred, the four controls found (a missing one is logged and skipped), hidden.
    void InitFrame() override;
    // The base's, then both buttons shown.
    void BringToFront() override;
    // Showing enables the buttons and marks the question open; hiding an open question cancels it.
    void Show(bool show) override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;

    // What the asking window does on a yes, with the box (whose root holds the asker's windows):
    // a plain function, so that it holds nothing that may be gone by the answer.
    using AskerStep = void (*)(RaCFrameCommon *box);

    // Any int is safe: a kind outside 0 to 44 keeps the texts shown before and still asks. A step
    // an earlier question was asked with does not follow this one.
    void ShowError(int kind);
    // ShowError, and a yes runs onConfirm after the kind's own action (kind 0 has none but it); any
    // answer, or another question, drops it.
    void AskWith(int kind, AskerStep onConfirm);
    // The answers: each acts once and hides the box (kind 35's cancel asks kind 36 instead).
    void OnConfirm();
    void OnCancel();
    void CentreOnScreen();

    void AskEndTrade(const char *name);
    void AskDumpItem(const RaITEMINFO *item, int32_t countLow, int32_t countHigh);
    void AskUseItem(const RaITEMINFO *item);
    void AskDeleteCallInfo(int32_t idLow, int32_t idHigh);
    void AskDeleteMemo(int32_t idLow, int32_t idHigh);
    void AskMemoToAll(int number);
    void AskDisjoinClub(int32_t idLow, int32_t idHigh);
    void AskBanishMember(int32_t idLow, int32_t idHigh, int charId, const char *name);
    void AskPassCaptain(int charId, const char *name);
    void AskAppointSubCaptain(int charId, const char *name);
    void AskDismissSubCaptain(int charId, const char *name);
    void AskSpecialCall(int number, int phone);
    void AskGlintItemUse(const RaITEMINFO *item);
    void AskExtractItem(const RaITEMINFO *item);
    void AskAuctionBuy(const char *name, uint64_t price);
    void AskAuctionUnregister(const char *name);
    // The stone's item type is m_IntArg (the title's name); the body by slot and stone kind.
    void AskReinforce(int slotTypeId, int stoneId, int slotIndex);

    int GetKind() const;
    bool IsPending() const;

    int32_t m_IntArg; // kinds 6 to 9, 16, 42 to 44
    int64_t m_Amount; // kind 40's price
    int32_t m_CharId; // kinds 15, 16, 19, 20, 25 and the club's 28 to 31

  private:
    void SetTexts(int kind);
    void SetTitleBody(int title, int titleColumn, int body, const RaTextArgList *args);
    void ConfirmAction();
    void CancelAction();
    void SetButtonsEnabled(bool enabled);
    void MoveBy(int dx, int dy);
    // The live inventory record of a kept copy; null (logged) when the item left the inventory.
    RaITEMINFO *FindLive(const std::optional<RaITEMINFO> &kept, const char *what);
    RaCFrameCommon *FindFrame(const char *className);

    int32_t m_Kind;
    MEditBox *m_Title;
    MEditBox *m_Body;
    MIBase2D *m_ConfirmButton;
    MIBase2D *m_CancelButton;
    int32_t m_Phone;
    int32_t m_Pending;
    std::optional<RaITEMINFO> m_UseItem;
    std::optional<RaITEMINFO> m_GlintItem;
    int64_t m_CallInfoId;
    int64_t m_MemoId;
    int64_t m_GuildId;
    std::optional<RaITEMINFO> m_DumpItem;
    int64_t m_DumpCount;
    std::optional<RaITEMINFO> m_ExtractItem;
    AskerStep m_AskerStep;
};
