/*
 * Holds the states in a map keyed by id, and steps by asking the current state for the output that
 * becomes the next current id.
 */
#include "KoFSMachine.h"

KoFSMachine::KoFSMachine(int32_t initialState) : m_nCurrentState(initialState)
{
}

KoFSMachine::~KoFSMachine()
{
    for (auto &entry : m_States)
        delete entry.second;
    m_States.clear();
}

KoFSMState *KoFSMachine::GetState(int32_t state) const
{
    auto it = m_States.find(state);
    return it == m_States.end() ? nullptr : it->second;
}

void KoFSMachine::AddState(KoFSMState *state)
{
    if (!state)
        return;
    // emplace leaves an existing entry alone, so the first state stored under an id stays.
    m_States.emplace(state->GetID(), state);
}

void KoFSMachine::DeleteState(int32_t state)
{
    auto it = m_States.find(state);
    if (it == m_States.end())
        return;
    delete it->second;
    m_States.erase(it);
}

int32_t KoFSMachine::StateTransition(int32_t input)
{
    if (m_nCurrentState == 0)
        return 0;
    KoFSMState *current = GetState(m_nCurrentState);
    // Reached when the current id was deleted or not added.
    if (!current)
    {
        m_nCurrentState = 0;
        return 0;
    }
    m_nCurrentState = current->GetOutput(input);
    return m_nCurrentState;
}
