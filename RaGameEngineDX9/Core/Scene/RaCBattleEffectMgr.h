// RaCBattleEffectMgr: the short combat marks (hit, miss, failure) shown above characters. The game
// events send message 323 with the mark's kind and the character's id; each mark lives 0.8 s at a
// place the character's twin gives. The manager's own twin in the 3D library reads the list in
// place through GetMarks. The scene object of factory kind 25 reached at receiver -20; the engine
// owns it.
#pragma once

#include "RaCAccessGameDetails.h"
#include "RaCObject.h"
#include "VaCSingleton.h"

#include "VaVector3.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// One mark as the twin reads it.
struct RaSBattleMark
{
    int32_t objectId;
    int32_t kind; // 0, 1 or 2
    float remaining;
    VaVector3 position;
};
static_assert(sizeof(RaSBattleMark) == 24, "RaSBattleMark as the twin reads it");
static_assert(offsetof(RaSBattleMark, kind) == 4 && offsetof(RaSBattleMark, remaining) == 8 &&
                  offsetof(RaSBattleMark, position) == 12,
              "RaSBattleMark field offsets");

class RaCBattleEffectMgr : public RaCObject, public VaCSingleton<RaCBattleEffectMgr>, public RaCAccessGameDetails
{
  public:
    static const KoCRTClass rtClass;
    static constexpr float MARK_LIFE = 0.8f;

    RaCBattleEffectMgr();

    const KoCRTClass *GetRTClass() const override;
    int GetClassType() override;
    int Init() override;
    void Finish() override;
    // 323 adds a mark; every message then goes to the scene object's handling.
    DWORD_PTR MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override;
    // Ages the marks and drops those whose time has run out.
    void Action(float elapsedSeconds) override;

    // Ordered by kind.
    const std::vector<RaSBattleMark> &GetMarks() const;

  protected:
    void AddMark(int kind, int id);

    std::vector<RaSBattleMark> m_Marks;
    float m_fMarkLife; // seconds
};
