/*
 * Keeps waiting serials in a multimap ordered by actor and then skill, so one actor's entries lie
 * side by side.
 */
#include "RaCSvrIdRegistry.h"

int RaCSvrIdRegistry::Init()
{
    return 1;
}

void RaCSvrIdRegistry::Register(int32_t idActor, int32_t idSkill, int32_t nSerial)
{
    m_Registry.emplace(std::make_pair(idActor, idSkill), nSerial);
}

void RaCSvrIdRegistry::Unregister(int32_t idActor, int32_t idSkill, int32_t nSerial)
{
    // Other events may wait under the same key, so just one entry with this serial goes; an
    // unknown serial changes nothing.
    auto range = m_Registry.equal_range(std::make_pair(idActor, idSkill));
    for (auto it = range.first; it != range.second; ++it)
    {
        if (it->second == nSerial)
        {
            m_Registry.erase(it);
            return;
        }
    }
}

int32_t RaCSvrIdRegistry::Find(int32_t idActor, int32_t idSkill) const
{
    // The lower bound is the key's first entry (find may land on any of them).
    const auto key = std::make_pair(idActor, idSkill);
    auto it = m_Registry.lower_bound(key);
    return it != m_Registry.end() && it->first == key ? it->second : 0;
}

std::vector<int32_t> RaCSvrIdRegistry::FindActorSerials(int32_t idActor) const
{
    std::vector<int32_t> serials;
    // INT32_MIN is the lowest possible skill, so the walk starts at the actor's first entry.
    for (auto it = m_Registry.lower_bound(std::make_pair(idActor, INT32_MIN));
         it != m_Registry.end() && it->first.first == idActor; ++it)
        serials.push_back(it->second);
    return serials;
}
