// RaCTerrain: the base of every terrain object. It keeps the path of the last map it was asked to
// load, split into the folder (with its trailing separator) and the bare file name, and is a
// pickable of its own whose plain pick never hits. The map kinds implement the size and the load.
#pragma once

#include "RaCObject.h"
#include "RaIPick.h"

#include "VaVector2.h"

class RaCTerrain : public RaCObject, public RaIPick
{
  public:
    static const KoCRTClass rtClass;
    enum
    {
        CLASS_TYPE = 35,
        PATH_SIZE = 260, // the full path and the folder
        NAME_SIZE = 256, // the file name without extension
    };

    RaCTerrain();
    ~RaCTerrain() override;

    const KoCRTClass *GetRTClass() const override;
    int GetClassType() override;

    // Records the path and splits it; 0 (logged, nothing recorded) when a part outgrows its buffer.
    virtual int Load(const char *path);
    virtual void Unload();
    virtual const char *GetDirectory() const;
    virtual const char *GetFileName() const;
    virtual const char *GetFullPath() const;
    virtual VaVector2 GetSize() = 0;

    int GetCategory() override;
    // Clears the hit flag only.
    int Pick(PICKING_PRECISION precision, int x, int y, PICKING_INFO &info) override;
    using RaIPick::Pick;

  protected:
    void ClearPath();

    char m_szFullPath[PATH_SIZE];
    char m_szDirectory[PATH_SIZE];
    char m_szFileName[NAME_SIZE];
};
