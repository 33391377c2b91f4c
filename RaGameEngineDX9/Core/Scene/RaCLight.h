// RaCLight: a light of the current field as the light manager keeps it and the 3D library's twin
// reads it. The render side activates a light by giving it an id; a light may carry a name, which
// it owns. The light manager owns every light.
#pragma once

#include <cstdint>
#include <memory>

class RaCLight
{
  public:
    enum LIGHT_TYPE
    {
        LIGHT_DIRECTIONAL = 0,
        LIGHT_POINT = 1
    };

    // A copy of the name, or none for null.
    explicit RaCLight(const char *name = nullptr);
    virtual ~RaCLight();
    RaCLight(const RaCLight &) = delete;
    RaCLight &operator=(const RaCLight &) = delete;

    // Diffuse, specular and ambient, four floats each.
    virtual void FillColorBuffer(float out[12]) = 0;
    virtual int IsLocal() = 0;
    virtual LIGHT_TYPE GetType() = 0;
    // An id other than -1 has been given.
    virtual int IsActive();
    virtual void Activate(int id);
    virtual void Action(float elapsedSeconds);

    int GetID() const;
    // A null name keeps the current one.
    void SetName(const char *name);
    // Null without a name.
    const char *GetName() const;

  protected:
    int32_t m_nID; // -1 until activated
    std::unique_ptr<char[]> m_pName;
};
