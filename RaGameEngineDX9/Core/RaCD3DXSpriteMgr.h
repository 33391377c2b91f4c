// RaCD3DXSpriteMgr: the registry of screen sprites that its twin in the 3D library draws. Sprite
// owners keep their records (whose first field is the 32-bit sprite id) alive until they remove
// them; the manager gives each an id from a process-wide counter, keeps a pointer to it and passes
// drawing commands to its twin. The scene object of factory kind 23 reached at receiver -18; the
// engine owns it.
#pragma once

#include "RaCObject.h"
#include "VaCSingleton.h"

#include <cstdint>
#include <vector>

class RaCD3DXSpriteMgr : public RaCObject, public VaCSingleton<RaCD3DXSpriteMgr>
{
  public:
    static const KoCRTClass rtClass;

    RaCD3DXSpriteMgr();

    const KoCRTClass *GetRTClass() const override;
    int GetClassType() override;
    int Init() override;
    void Finish() override;
    // 318 registers a record, 319 removes one, 320 goes to the twin as render message 90; every
    // message then goes to the scene object's handling.
    DWORD_PTR MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override;

    const std::vector<int32_t *> &GetSprites() const;

    // The next id handed out; never reset.
    static int32_t ms_nNextSpriteID;

  protected:
    std::vector<int32_t *> m_Sprites; // the records' id fields; the records are their owners'
};
