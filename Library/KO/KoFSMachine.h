// KoFSMachine: a state machine that owns its states by number and moves between them on inputs.
// State number 0 means "no state": a machine whose current state is 0 is stopped.
#pragma once

#include "KoFSMState.h"

#include <cstdint>
#include <map>

class KoFSMachine
{
  public:
    explicit KoFSMachine(int32_t initialState);
    virtual ~KoFSMachine();
    KoFSMachine(const KoFSMachine &) = delete;
    KoFSMachine &operator=(const KoFSMachine &) = delete;

    int32_t GetCurrentState() const
    {
        return m_nCurrentState;
    }
    void SetCurrentState(int32_t state)
    {
        m_nCurrentState = state;
    }
    KoFSMState *GetState(int32_t state) const;
    // Takes ownership of the state unless one with its id is there already; then the caller keeps it.
    void AddState(KoFSMState *state);
    void DeleteState(int32_t state);
    // Moves to the current state's output for input and returns the new current state; a stopped
    // machine, or one whose current state is unknown, returns 0 and stays stopped.
    int32_t StateTransition(int32_t input);

    std::map<int32_t, KoFSMState *> m_States;
    int32_t m_nCurrentState;
};
