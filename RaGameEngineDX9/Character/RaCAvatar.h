// RaCAvatar: the character of a player. On top of the character base it owns the player's item
// inventory and dresses its render-side twin with the equipped items (one model attachment per
// item, render message 43), changes weapons and their animation sets, keeps its looks and display
// record (face, hair, skin, title, guild name), the title's effects, the premium-item display and
// the special reward effect, the decoration effects of the item models the twin has loaded (skill
// animations of kind 2) and the id of the skill event that drives its current attack. The own
// avatar, the other players' avatars and the hair-shop preview derive from it; the object factory
// also makes a plain one.
//
// The avatar owns its inventory and its decoration list. s_ItemAry is one scratch list shared by
// all avatars, used only within one call (main thread only).
#pragma once

#include "RaAVATARINFO.h"
#include "RaCCharacter.h"
#include "RaCItemInventory.h"

#include "KoArray.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class IDirect3DDevice9;

// The premium-item display: the ID tag and the picket.
struct RAGLINTITEMEFFECTINFO
{
    enum
    {
        PICKET_SIZE = 73
    };
    int32_t bIDTagShow;
    int32_t nIDTagBGType;
    int32_t bPicketShow;
    char szPicket[PICKET_SIZE]; // system code page, NUL-terminated
};
static_assert(offsetof(RAGLINTITEMEFFECTINFO, nIDTagBGType) == 4);
static_assert(offsetof(RAGLINTITEMEFFECTINFO, bPicketShow) == 8);
static_assert(offsetof(RAGLINTITEMEFFECTINFO, szPicket) == 12);

// One item model as render message 43 hands it to the twin.
struct RaSItemModelInfo
{
    int32_t bGlint; // 1 premium item, 0 belonging
    int32_t nItemType;
    int32_t nStoneEffect; // the reinforce-stone effect shown (GetHighRSEffect), 0 none
};
static_assert(sizeof(RaSItemModelInfo) == 12);

// The models render message 43 detaches at once (value1 1): the parts of the item going on and the
// slots whose items give way to it.
struct RaSItemPartInfo
{
    int32_t nPartOption; // the item record's column passed on with the parts mask
    int32_t nPartMask;
    KoArray<RaEQUIPITEMINFO> *pItems;
};

// The special quest reward shown on an avatar; 4 shows skill 100010.
typedef int32_t _QUEST_REWARD_TYPE;

class RaCAvatar : public RaCCharacter
{
  public:
    static const KoCRTClass rtClass;
    enum
    {
        SP_REWARD_EFFECT_TYPE = 4,
        SP_REWARD_EFFECT_SKILL = 100010
    };

    RaCAvatar();
    ~RaCAvatar() override;
    RaCAvatar(const RaCAvatar &) = delete;
    RaCAvatar &operator=(const RaCAvatar &) = delete;

    const KoCRTClass *GetRTClass() const override;
    int GetClassType() override;
    int Init() override;
    void Finish() override;
    DWORD_PTR MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override;
    void Init(void *createParam) override;
    void ChangeMotionState(int command, int unused) override;
    void SetName(const char16_t *name, int length) override;
    void ClearInfo() override;
    void UnloadModel(int clearEffects) override;
    int LoadAllEffect(int reload) override;
    int UnloadAllEffect(int forget) override;
    void StartAbnormalState(int type, int hpRecovery, unsigned char moveSpeed, unsigned char attackSpeed,
                            float seconds) override;
    int GetCategory() override;

    virtual void EquipTitle(int title, int applyEffect);
    virtual void StripTitle();
    // The player's own avatar changes its skill page here; nothing for others.
    virtual void ChangeWeaponType();

    RaCItemInventory &GetInventory();
    int GetTeamID() const;
    char *GetTitle();
    int GetStrikeEffectID() const;
    const RaAVATARINFO &GetAvatarDispInfo() const;
    const RAGLINTITEMEFFECTINFO &GetGlintItemEffectInfo() const;
    int GetSpRewardType() const;
    int GetEventHandle() const;
    int GetSitPose() const;
    int GetTitleCharacterEffect() const;
    int IsEnableAction() const;
    const std::vector<int32_t> &GetDecorateEffects() const;

    // Puts one item on or takes it off and dresses the model; weaponTypeOut is the new weapon type
    // when the weapon changed by putting on, else 0.
    void PutOnOff(int premium, int itemType, int serialLow, int serialHigh, int putOn, int bySerial, int &weaponTypeOut,
                  const int *stones, int keepStones);

    // The render side: an item model was loaded (1) or unloaded (0); the decorations of the item
    // are drawn each frame the avatar is drawn. Called only by the 3D library, through the game's
    // callbacks.
    void LoadedItem(int loaded, int itemType, int stoneEffect, int premium);
    void RenderItemEffect(IDirect3DDevice9 *device, VaMatrix4 &camera, VaMatrix4 &restore);

    static KoArray<RaEQUIPITEMINFO> s_ItemAry;

  protected:
    void EquipAllItems(const int *itemTypes, const int *premiumFlags);
    void LoadAllModels(int batch);
    void LoadAllModels(int gender, const int *itemTypes, const int *premiumFlags, int value1, int value2);
    void ClearEventHandle(int value);
    void SetSpRewardType(_QUEST_REWARD_TYPE type);
    // The episode team, for the grid entry's enemy marker.
    int GetEpisodeTeam() override;

    RaCItemInventory m_Inventory;
    std::vector<int32_t> m_DecorateEffects;
    int32_t m_nEventHandle;
    RaAVATARINFO m_AvatarInfo;
    _QUEST_REWARD_TYPE m_nSpRewardType;
    int32_t m_nTeamID;
    int32_t m_TitleEffects[3]; // the sit pose (-1 none), the strike effect, the character effect
    RAGLINTITEMEFFECTINFO m_GlintItemEffectInfo;
    int32_t m_bEnableAction;

  private:
    void Queue(int copyParam, int msg, int param, DWORD_PTR value1, DWORD_PTR value2);
    void QueueTyped(int type, int id);
    void ViewChanged(int param);
    void HandleServerMessage(int msg, DWORD_PTR value);
    void HandleGlintMessage(DWORD_PTR value);
    void ChangeHair(int param, int hairType);
    void SetMoveSpeed(float factor);
    // A kind-2 request of the avatar for a skill.
    void PlayDecoration(int skillId, int on, int waitLoading);
};
