// RaCObject: the root of the game's scene objects (characters, map, water, movies, markers and the
// small visual objects). It adds to the engine object a transform, a sort value, an active flag
// and the time accumulated by Action, and turns a fixed set of engine messages into messages for
// its render-side twin in the 3D library. The engine owns every RaCObject through its object map.
#pragma once

#include "QxCObject.h"

#include "VaMatrix4.h"

class RaCObject : public QxCObject
{
  public:
    static const KoCRTClass rtClass;

    RaCObject();
    ~RaCObject() override;
    RaCObject(const RaCObject &) = default;
    RaCObject &operator=(const RaCObject &) = default;

    const KoCRTClass *GetRTClass() const override;
    int GetClassType() override;
    // Active from here on; then the engine object's Init.
    int Init() override;
    void Finish() override;
    DWORD_PTR MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override;
    void Action(float elapsedSeconds) override;
    void Clear() override;

    // The creation data of engine message 21; subclasses take what they need of it.
    virtual void Init(void *data);
    virtual VaMatrix4 GetXformMat();
    virtual int GetSort();

    int IsActive() const
    {
        return m_bActive;
    }
    // The 3D library's twin places and turns the object.
    void SetXformMat(const VaMatrix4 &xform)
    {
        m_matXform = xform;
    }
    float GetAccTime() const
    {
        return m_fAccTime;
    }

  protected:
    int32_t m_nSort;
    int32_t m_bActive;
    VaMatrix4 m_matXform;
    float m_fAccTime; // seconds
};
