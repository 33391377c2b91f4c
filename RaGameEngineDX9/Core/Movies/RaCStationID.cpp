#include "RaCStationID.h"
#include "RaCGameConfig.h"

#include <utility>

const KoCRTClass RaCStationID::rtClass = {"RaCStationID", 65, static_cast<int32_t>(sizeof(RaCStationID)),
                                          &RaCObject::rtClass};

const KoCRTClass *RaCStationID::GetRTClass() const
{
    return &rtClass;
}

int RaCStationID::GetClassType()
{
    return 65;
}

// The object comes a frame after the in-game control, so its first step is the first moment the
// login screen can be shown; without it a game with a server would never show one.
void RaCStationID::Action(float elapsedSeconds)
{
    RaCObject::Action(elapsedSeconds);
    if (!std::exchange(m_bFinished, true))
        _Finish();
}

void RaCStationID::_Finish()
{
    unsigned long useServer = 0;
    g_GameConfig.GetGameConfig(RACONFIG_USESERVER, &useServer);
    if (useServer == 0)
        return;
    // The UI manager answers before the object is given up.
    SendMsg(-7, 184, 0, DWORD_PTR{1}, DWORD_PTR{0});
    PostMsg(-1, 17, GetID(), DWORD_PTR{0}, DWORD_PTR{0});
}
