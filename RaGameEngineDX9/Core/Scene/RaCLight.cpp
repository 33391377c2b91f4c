/*
 * Keeps a light's id, which doubles as its active flag, and its own copy of the name.
 */
#include "RaCLight.h"

#include <cstring>

RaCLight::RaCLight(const char *name) : m_nID(-1)
{
    SetName(name);
}

RaCLight::~RaCLight() = default;

int RaCLight::IsActive()
{
    return m_nID != -1;
}

void RaCLight::Activate(int id)
{
    m_nID = id;
}

void RaCLight::Action(float)
{
}

int RaCLight::GetID() const
{
    return m_nID;
}

void RaCLight::SetName(const char *name)
{
    if (!name)
        return;
    const size_t length = std::strlen(name);
    // The extra byte holds the terminating zero. Replacing the buffer invalidates pointers GetName
    // gave earlier.
    m_pName = std::make_unique<char[]>(length + 1);
    std::memcpy(m_pName.get(), name, length + 1);
}

const char *RaCLight::GetName() const
{
    return m_pName.get();
}
