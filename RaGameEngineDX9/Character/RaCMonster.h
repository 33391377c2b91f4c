// RaCMonster: the character of a monster, made by the object factory (class type 33) when the
// server announces one. Its kind, level, boss flag, name, size, effect and facing come from the
// monster tables; its HP are shown through a time-based drain while a poisoning state runs, and it
// keeps whether the player owns it on a hunting field. Everything else is the character base.
#pragma once

#include "RaCCharacter.h"
#include "RaSHPRecovery.h"

class RaCMonster : public RaCCharacter
{
  public:
    static const KoCRTClass rtClass;

    RaCMonster();
    ~RaCMonster() override;

    const KoCRTClass *GetRTClass() const override;
    int GetClassType() override;
    int Init() override;
    void Finish() override;
    DWORD_PTR MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override;
    void Action(float elapsedSeconds) override;
    // The creation parameter is the received spawn or information message of the monster.
    void Init(void *createParam) override;
    void SetHPInfo(int current, int maximum) override;
    void StartAbnormalState(int type, int hpRecovery, unsigned char moveSpeed, unsigned char attackSpeed,
                            float seconds) override;
    void StopAbnormalState(unsigned short mask) override;
    int GetCategory() override;

    int GetLevel() const;
    unsigned char IsBoss() const;
    int IsFixedDirection() const;
    int GetOwnership() const;
    // Brings the shown HP up to date with the drain.
    void CalcRec(float seconds);

  protected:
    unsigned char m_byBoss;
    int32_t m_nLevel;
    RaSHPDrain m_HPDrain;
    int32_t m_bFixedDirection;
    int32_t m_bOwnership;

  private:
    // The table records of the kind: sort value, level, boss flag, fixed facing and name; 0 logged
    // when the kind has none.
    int ReadKind(int kind, int &fixedFacing);
};
