/*
 * Answers id questions from one ordered map, by key from server to local id and by a walk over the
 * pairs the other way, remembering the last pair found.
 */
#include "RaCSvrIdMap.h"

RaCSvrIdMap::RaCSvrIdMap() : m_idCachedServer(-1), m_idCachedLocal(-1)
{
}

void RaCSvrIdMap::Insert(int32_t idServer, int32_t idLocal)
{
    m_Map.emplace(idServer, idLocal);
}

int32_t RaCSvrIdMap::GetLocalId(int32_t idServer)
{
    if (m_idCachedServer == idServer)
        return m_idCachedLocal;
    auto it = m_Map.find(idServer);
    // A miss is not cached, so an id inserted later is found by the next call.
    if (it == m_Map.end())
        return -1;
    m_idCachedServer = it->first;
    m_idCachedLocal = it->second;
    return it->second;
}

int32_t RaCSvrIdMap::GetServerId(int32_t idLocal)
{
    if (m_idCachedLocal == idLocal)
        return m_idCachedServer;
    for (const auto &pair : m_Map)
    {
        if (pair.second == idLocal)
        {
            m_idCachedServer = pair.first;
            m_idCachedLocal = pair.second;
            return pair.first;
        }
    }
    return -1;
}

void RaCSvrIdMap::RemoveServerId(int32_t idServer)
{
    // The cached pair may be the one just erased; without the reset it would still be answered.
    if (m_Map.erase(idServer))
        ResetCache();
}

void RaCSvrIdMap::RemoveLocalId(int32_t idLocal)
{
    for (auto it = m_Map.begin(); it != m_Map.end(); ++it)
    {
        if (it->second == idLocal)
        {
            // The erased iterator cannot be advanced, so the walk ends here.
            m_Map.erase(it);
            ResetCache();
            return;
        }
    }
}

void RaCSvrIdMap::Clear()
{
    m_Map.clear();
    ResetCache();
}

void RaCSvrIdMap::ResetCache()
{
    m_idCachedServer = -1;
    m_idCachedLocal = -1;
}

size_t RaCSvrIdMap::GetCount() const
{
    return m_Map.size();
}

const std::map<int32_t, int32_t> &RaCSvrIdMap::GetMap() const
{
    return m_Map;
}
