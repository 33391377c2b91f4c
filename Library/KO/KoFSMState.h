// KoFSMState: one state of a table-driven state machine, with a fixed number of transition
// slots (input number -> next state number). Used slots are always the first ones; an output of 0
// marks a free slot, so 0 is never the target of a transition.
#pragma once

#include <cstdint>

class KoFSMState
{
  public:
    KoFSMState(int32_t id, int32_t capacity);
    virtual ~KoFSMState();
    KoFSMState(const KoFSMState &) = delete;
    KoFSMState &operator=(const KoFSMState &) = delete;

    int32_t GetID() const
    {
        return m_nID;
    }
    // Takes the first free slot; a full table drops the transition. An earlier slot for the same
    // input keeps priority.
    void AddTransition(int32_t input, int32_t output);
    // The next state for input, or this state's own id when it has no transition for it.
    int32_t GetOutput(int32_t input) const;
    // Removes the first transition leading to state, keeping the used slots contiguous.
    void DeleteTransition(int32_t state);

    int32_t m_nCapacity;
    int32_t *m_pnInputs;
    int32_t *m_pnOutputs;
    int32_t m_nID;
};
