// RaCSvrIdMap: a two-way map between the servers' object ids and the game's local object ids, with
// a one-pair cache that answers a repeated question about the same object without a search. The
// server object holds one per kind of object (characters, monsters, NPCs); the map owns its pairs.
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>

class RaCSvrIdMap
{
  public:
    RaCSvrIdMap();

    void Insert(int32_t idServer, int32_t idLocal); // a server id already held keeps its pair
    int32_t GetLocalId(int32_t idServer);           // -1 when absent
    int32_t GetServerId(int32_t idLocal);           // the first pair in server-id order; -1 when absent
    void RemoveServerId(int32_t idServer);
    void RemoveLocalId(int32_t idLocal); // the first pair in server-id order with that local id
    void Clear();
    void ResetCache();
    size_t GetCount() const;
    // Every pair, by server id.
    const std::map<int32_t, int32_t> &GetMap() const;

  private:
    int32_t m_idCachedServer; // -1 with m_idCachedLocal -1: empty
    int32_t m_idCachedLocal;
    std::map<int32_t, int32_t> m_Map; // server id to local id
};
