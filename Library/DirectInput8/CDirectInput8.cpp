/*
 * Creates the DirectInput interface in the constructor and releases it in the destructor; devices
 * can be made from the object only while m_pDI is not null.
 */
#include "CDirectInput8.h"

#include "KoLogger3.h"

CDirectInput8::CDirectInput8(HINSTANCE instance) : m_pDI(nullptr)
{
    LPVOID created = nullptr;
    if (FAILED(DirectInput8Create(instance, DIRECTINPUT_VERSION, IID_IDirectInput8A, &created, nullptr)) || !created)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("ERROR: Creating DirectInput failed!\n");
        return;
    }
    m_pDI = static_cast<LPDIRECTINPUT8A>(created);
}

CDirectInput8::~CDirectInput8()
{
    if (m_pDI)
    {
        m_pDI->Release();
        m_pDI = nullptr;
    }
}
