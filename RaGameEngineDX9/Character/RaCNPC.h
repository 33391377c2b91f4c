// RaCNPC: the character of a non-player character, made by the object factory (class type 34)
// from the server's NPC announcement. Its name and effect come from the NPC tables; it reacts to
// being talked to when it is not walking, and after a minute of standing still it fidgets (an idle
// variation) until the twin plays one. Everything else is the character base.
#pragma once

#include "RaCCharacter.h"

class RaCNPC : public RaCCharacter
{
  public:
    static const KoCRTClass rtClass;

    RaCNPC();
    ~RaCNPC() override;

    const KoCRTClass *GetRTClass() const override;
    int GetClassType() override;
    int Init() override;
    void Finish() override;
    DWORD_PTR MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override;
    void Action(float elapsedSeconds) override;
    // The creation parameter is the received NPC announcement.
    void Init(void *createParam) override;
    void ExecuteMotionState(RaMOTIONSTATEDATA *entry, int executed) override;
    int GetCategory() override;
    // A command of the twin to the state machine; standing again resets the idle time.
    virtual void ChangeMotionState(int command);
    void ChangeMotionState(int command, int unused) override;

    float GetIdleTime() const;

  protected:
    float m_fIdleTime; // seconds standing (state 1) since the last reset
};
