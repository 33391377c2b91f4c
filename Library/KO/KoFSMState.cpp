/*
 * Keeps the transitions as two parallel arrays packed from slot 0, so a search may stop at the
 * first output of 0; deleting moves the later pairs down to keep that packing.
 */
#include "KoFSMState.h"

KoFSMState::KoFSMState(int32_t id, int32_t capacity)
{
    m_nCapacity = capacity < 1 ? 1 : capacity;
    // The trailing () zeroes the arrays, which marks the slots free.
    m_pnInputs = new int32_t[m_nCapacity]();
    m_pnOutputs = new int32_t[m_nCapacity]();
    m_nID = id;
}

KoFSMState::~KoFSMState()
{
    delete[] m_pnInputs;
    delete[] m_pnOutputs;
}

void KoFSMState::AddTransition(int32_t input, int32_t output)
{
    for (int32_t i = 0; i < m_nCapacity; ++i)
    {
        if (m_pnOutputs[i] == 0)
        {
            m_pnInputs[i] = input;
            m_pnOutputs[i] = output;
            return;
        }
    }
}

int32_t KoFSMState::GetOutput(int32_t input) const
{
    for (int32_t i = 0; i < m_nCapacity && m_pnOutputs[i] != 0; ++i)
        if (m_pnInputs[i] == input)
            return m_pnOutputs[i];
    return m_nID;
}

void KoFSMState::DeleteTransition(int32_t state)
{
    int32_t i = 0;
    while (i < m_nCapacity && m_pnOutputs[i] != 0 && m_pnOutputs[i] != state)
        ++i;
    if (i == m_nCapacity || m_pnOutputs[i] == 0)
        return;
    // Closes the gap: outputs 5, 7, 9 with 5 deleted become 7, 9, 0.
    for (; i + 1 < m_nCapacity && m_pnOutputs[i + 1] != 0; ++i)
    {
        m_pnInputs[i] = m_pnInputs[i + 1];
        m_pnOutputs[i] = m_pnOutputs[i + 1];
    }
    m_pnInputs[i] = 0;
    m_pnOutputs[i] = 0;
}
