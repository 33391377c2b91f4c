#include "MKeyState.h"

#include "Platform/Window/WinUser.h"

int32_t MKeyState::AddRef()
{
    return MUnknown::AddRef();
}

int32_t MKeyState::Release()
{
    return MUnknown::Release();
}

bool MKeyState::QueryInterface(const MInterfaceID *id, void **out)
{
    if (MUnknown::QueryInterface(id, out))
        return true;
    if (id && *id == MIID_KEYBOARD)
        return Answer(static_cast<MIKeyState *>(this), out);
    return false;
}

bool MKeyState::Reserved3(int32_t, int32_t)
{
    return true;
}

void MKeyState::Reserved4()
{
}

int32_t MKeyState::IsKeyDown(int32_t key)
{
    // A key held down answers 0xFF80 or 0xFF81, whose high bits include bit 12.
    return GetKeyState(key) & 0x1000;
}
