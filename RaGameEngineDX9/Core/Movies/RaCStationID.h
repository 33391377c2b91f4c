// RaCStationID: the station id marker; a scene object of its own class with no behaviour of its
// own. The object of factory kind 65, which the engine owns and files under its twin's type and
// render order.
#pragma once

#include "RaCObject.h"

class RaCStationID : public RaCObject
{
  public:
    static const KoCRTClass rtClass;

    const KoCRTClass *GetRTClass() const override;
    int GetClassType() override;
    // Its first step ends it: with the server in use, the UI manager shows the login screen.
    void Action(float elapsedSeconds) override;
    // With the server flag set: the UI manager is asked (184) and answers before the engine is
    // asked to destroy the object (17).
    void _Finish();

  private:
    bool m_bFinished = false;
};
