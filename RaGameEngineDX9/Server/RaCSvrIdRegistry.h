// RaCSvrIdRegistry: the registry of the skill events that wait for the server's answer. A skill
// event registers its serial under the acting object's local id and the skill when it starts
// waiting and unregisters when it ends; the server-event handler finds the serial when the answer
// arrives. The server object holds the one registry as a member; the skill events reach it
// through the singleton. Main thread only.
#pragma once

#include "VaCSingleton.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

class RaCSvrIdRegistry : public VaCSingleton<RaCSvrIdRegistry>
{
  public:
    RaCSvrIdRegistry() = default;
    RaCSvrIdRegistry(const RaCSvrIdRegistry &) = delete;
    RaCSvrIdRegistry &operator=(const RaCSvrIdRegistry &) = delete;

    int Init();                                                       // 1
    void Register(int32_t idActor, int32_t idSkill, int32_t nSerial); // a key may hold several serials
    void Unregister(int32_t idActor, int32_t idSkill, int32_t nSerial);
    int32_t Find(int32_t idActor, int32_t idSkill) const; // the first serial of the key; 0 when none
    // Every serial registered under the actor, in registry order (by skill, then as they came).
    std::vector<int32_t> FindActorSerials(int32_t idActor) const;

  private:
    // (actor, skill) to serial; the serials of one key keep the order they came in.
    std::multimap<std::pair<int32_t, int32_t>, int32_t> m_Registry;
};
