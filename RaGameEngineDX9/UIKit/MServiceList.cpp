/*
 * Keeps referenced objects in the order added and answers interface queries through them, so an
 * earlier member wins when two answer the same id.
 */
#include "MServiceList.h"

#include <algorithm>

MServiceList::~MServiceList()
{
    Clear();
}

bool MServiceList::QueryInterface(const MInterfaceID *id, void **out)
{
    for (MIUnknown *member : m_Members)
        if (member->QueryInterface(id, out))
            return true;
    return false;
}

void MServiceList::Add(MIUnknown *object)
{
    if (!object)
        return;
    object->AddRef();
    if (m_Members.size() == m_Members.capacity())
    {
        size_t size = m_Members.size();
        // Grows by an eighth, within 4 to 1024: 0 members reserve 4, 80 reserve 90.
        m_Members.reserve(size + std::max<size_t>(4, std::min<size_t>(1024, size / 8)));
    }
    m_Members.push_back(object);
}

void MServiceList::Clear()
{
    std::vector<MIUnknown *> members;
    // Emptied before releasing, so a release that calls back finds no stale members.
    members.swap(m_Members);
    for (MIUnknown *member : members)
        member->Release();
}

void MServiceList::Remove(MIUnknown *object)
{
    auto found = std::find(m_Members.begin(), m_Members.end(), object);
    if (found == m_Members.end())
        return;
    m_Members.erase(found);
    object->Release();
}

int32_t MServiceList::GetCount() const
{
    return static_cast<int32_t>(m_Members.size());
}
