/*
 * Drives one attached game controller and its force feedback through DirectInput 8. Init finds the
 * device and sets its data format, access level and axis properties; the device must then be
 * acquired before Update can copy its state into the members that the getters return. A single
 * effect is described by SetupConstantForce, created on the device and then played or changed
 * through its CDIEffect. Effects from a file go into a separate list, which LoadEffects replaces
 * and PlayEffects starts as a whole.
 */
#include "CDIJoystick.h"

#include "CDIEffect.h"
#include "CDirectInput8.h"
#include "DIDevice.h"
#include "KoLogger3.h"

#include <cstring>

namespace
{
const LONG AXIS_MIN = -1000;
const LONG AXIS_MAX = 1000;
// In ten-thousandths of the axis range from the centre, so 2500 means that the first quarter of
// the travel reads as centred.
const DWORD DEAD_ZONE = 2500;
const DWORD SHORT_FORCE = 20000; // microseconds
const DWORD LONG_FORCE = 200000; // microseconds, with both axes
// Offsets into DIJOYSTATE. They name the axes only once Init has set the matching data format.
const DWORD AXIS_OFFSETS[2] = {DIJOFS_X, DIJOFS_Y};

struct EffectType
{
    GUID guid;
    bool found;
};

// Called by EnumEffects for each matching type. It keeps the first and stops; with no match it is
// never called and found stays false.
BOOL FirstEffectType(LPCDIEFFECTINFOA info, LPVOID context)
{
    EffectType *type = static_cast<EffectType *>(context);
    type->guid = info->guid;
    type->found = true;
    return DIENUM_STOP;
}

// The how value decides how object is read: as an offset into the data format with DIPH_BYOFFSET,
// while DIPH_DEVICE means the whole device and needs 0.
DIPROPHEADER Header(DWORD size, DWORD object, DWORD how)
{
    DIPROPHEADER header;
    header.dwSize = size;
    header.dwHeaderSize = sizeof(DIPROPHEADER);
    header.dwObj = object;
    header.dwHow = how;
    return header;
}
} // namespace

CDIJoystick::CDIJoystick()
    : m_bCreated(0), m_bAcquired(0), m_bForceFeedback(0), m_nX(0), m_nY(0), m_nZ(0),
      m_pEffects(new KoLnkList<CDIEffect>), m_pDI(nullptr), m_pDevice(nullptr)
{
    std::memset(m_nButtons, 0, sizeof(m_nButtons));
    std::memset(&m_State, 0, sizeof(m_State));
    // PlayEffects enters this lock, so a list needs it created before use; LoadEffects does the
    // same for its new list.
    m_pEffects->m_Lock.CreateCS();
}

CDIJoystick::~CDIJoystick()
{
    Release();
}

BOOL CDIJoystick::EnumJoystick(LPCDIDEVICEINSTANCEA instance, LPVOID self)
{
    CDIJoystick *joystick = static_cast<CDIJoystick *>(self);
    LPDIRECTINPUTDEVICE8A device = nullptr;
    // A controller that cannot be made is skipped for the next one.
    if (FAILED(joystick->m_pDI->m_pDI->CreateDevice(instance->guidInstance, &device, nullptr)) || !device)
        return DIENUM_CONTINUE;
    // The joystick keeps the reference that CreateDevice gave and lets it go in Release.
    joystick->m_pDevice = device;
    return DIENUM_STOP;
}

int CDIJoystick::Init(CDirectInput8 *directInput, HWND window)
{
    m_pDI = directInput;
    // The enumeration finishes inside this call, so m_pDevice tells afterwards whether a
    // controller was found. A device already held is kept and not searched for again.
    if (m_pDI && m_pDI->m_pDI && !m_pDevice)
        m_pDI->m_pDI->EnumDevices(DI8DEVCLASS_GAMECTRL, &CDIJoystick::EnumJoystick, this, DIEDFL_ATTACHEDONLY);
    if (!m_pDevice)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("ERROR: Joystick not found.!\n");
        return 0;
    }
    if (FAILED(m_pDevice->SetDataFormat(&c_dfDIJoystick)))
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("ERROR: Setting joystick data format failed!\n");
        return 0;
    }
    DIDEVCAPS caps;
    std::memset(&caps, 0, sizeof(caps));
    caps.dwSize = sizeof(caps);
    if (FAILED(m_pDevice->GetCapabilities(&caps)))
        return 0;
    // Set before SetProperties, which reads it to decide about the centring spring.
    m_bForceFeedback = (caps.dwFlags & DIDC_FORCEFEEDBACK) ? 1 : 0;
    // Force feedback needs exclusive access. With foreground access the device is lost when the
    // window goes to the background and must be acquired again.
    if (FAILED(m_pDevice->SetCooperativeLevel(window, DISCL_EXCLUSIVE | DISCL_FOREGROUND)))
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("ERROR: Setting joystick cooperative level failed!\n");
        return 0;
    }
    // Done while the device is not yet acquired, because DirectInput refuses to change the axis
    // range of an acquired device.
    if (!SetProperties())
        return 0;
    m_bCreated = 1;
    return 1;
}

int CDIJoystick::SetProperties()
{
    for (DWORD axis : AXIS_OFFSETS)
    {
        DIPROPRANGE range;
        range.diph = Header(sizeof(range), axis, DIPH_BYOFFSET);
        range.lMin = AXIS_MIN;
        range.lMax = AXIS_MAX;
        if (FAILED(m_pDevice->SetProperty(DIPROP_RANGE, &range.diph)))
            return 0;
        DIPROPDWORD deadZone;
        deadZone.diph = Header(sizeof(deadZone), axis, DIPH_BYOFFSET);
        deadZone.dwData = DEAD_ZONE;
        if (FAILED(m_pDevice->SetProperty(DIPROP_DEADZONE, &deadZone.diph)))
            return 0;
    }
    if (m_bForceFeedback)
    {
        DIPROPDWORD autoCenter;
        autoCenter.diph = Header(sizeof(autoCenter), 0, DIPH_DEVICE);
        // Turns off the device's own centring spring, which would otherwise pull against the
        // forces played.
        autoCenter.dwData = DIPROPAUTOCENTER_OFF;
        if (FAILED(m_pDevice->SetProperty(DIPROP_AUTOCENTER, &autoCenter.diph)))
            return 0;
    }
    return 1;
}

HRESULT CDIJoystick::Update()
{
    if (!m_pDevice)
        return E_FAIL;
    // Some devices refresh their state only when polled. A failure, such as lost access, goes back
    // to the caller and the last values stay in place.
    HRESULT hr = m_pDevice->Poll();
    if (FAILED(hr))
        return hr;
    // Read into a local first, so that a failed read leaves m_State as it was.
    DIJOYSTATE state;
    hr = m_pDevice->GetDeviceState(sizeof(state), &state);
    if (FAILED(hr))
        return hr;
    m_State = state;
    // The high bit of a button's byte means pressed: 0x80 gives 1 and 0x00 gives 0.
    for (int i = 0; i < BUTTON_COUNT; ++i)
        m_nButtons[i] = (m_State.rgbButtons[i] & 0x80) ? 1 : 0;
    m_nX = m_State.lX;
    m_nY = m_State.lY;
    m_nZ = m_State.lZ;
    return DI_OK;
}

// Leaves the list pointer null, so a second call does nothing; PlayEffects checks for that too.
void CDIJoystick::DeleteEffects()
{
    if (!m_pEffects)
        return;
    m_pEffects->DeleteAll();
    delete m_pEffects;
    m_pEffects = nullptr;
}

void CDIJoystick::Release()
{
    // Effects belong to the device: they go before it.
    if (m_pDevice)
        DIUnacquire(m_pDevice, m_bAcquired);
    DeleteEffects();
    DIRelease(m_pDevice, m_bAcquired);
}

HRESULT CDIJoystick::Acquire()
{
    return DIAcquire(m_pDevice, m_bAcquired);
}

HRESULT CDIJoystick::Unacquire()
{
    return DIUnacquire(m_pDevice, m_bAcquired);
}

int CDIJoystick::GetX()
{
    return m_nX;
}

int CDIJoystick::GetY()
{
    return m_nY;
}

int CDIJoystick::GetZ()
{
    return m_nZ;
}

int *CDIJoystick::GetButtons()
{
    return m_nButtons;
}

int CDIJoystick::IsCreated()
{
    return m_bCreated;
}

int CDIJoystick::CreateConstantForce(CDIEffect *effect)
{
    if (!effect || !m_pDevice)
        return 0;
    // CreateEffect overwrites the pointer, so an effect made earlier is released first and the
    // same object can be set up again.
    ReleaseEffect(effect);
    EffectType constantForce = {};
    m_pDevice->EnumEffects(&FirstEffectType, &constantForce, DIEFT_CONSTANTFORCE);
    // If the device offers no constant force, or refuses this one, m_pEffect stays null, and
    // StartEffect and SetForce then do nothing.
    if (constantForce.found)
        m_pDevice->CreateEffect(constantForce.guid, &effect->m_Effect, &effect->m_pEffect, nullptr);
    return 1;
}

CDIEffect *CDIJoystick::NewEffect()
{
    // The new effect is not put into m_pEffects, so DeleteEffects does not reach it and the caller
    // has to delete it.
    return new CDIEffect;
}

void CDIJoystick::ReleaseEffect(CDIEffect *effect)
{
    if (!effect || !effect->m_pEffect)
        return;
    effect->m_pEffect->Release();
    effect->m_pEffect = nullptr;
}

int CDIJoystick::StartEffect(CDIEffect *effect)
{
    if (!effect || !effect->m_pEffect)
        return 0;
    return FAILED(effect->m_pEffect->Start(1, 0)) ? 1 : 0;
}

int CDIJoystick::SetForce(CDIEffect *effect, int magnitude, int directionX, int directionY)
{
    if (!effect || !effect->m_pEffect)
        return 0;
    // The direction is Cartesian, so just the ratio of the two values counts: 1,1 and 5,5 point
    // the same way. The strength comes from magnitude.
    LONG direction[2] = {directionX, directionY};
    DICONSTANTFORCE force;
    force.lMagnitude = magnitude;
    DIEFFECT change;
    std::memset(&change, 0, sizeof(change));
    change.dwSize = sizeof(DIEFFECT);
    change.dwFlags = DIEFF_CARTESIAN | DIEFF_OBJECTOFFSETS;
    change.cAxes = 2;
    change.rglDirection = direction;
    change.cbTypeSpecificParams = sizeof(DICONSTANTFORCE);
    change.lpvTypeSpecificParams = &force;
    // The flags name the parts of the description to read, so the zeroed duration and gain do not
    // overwrite those of the effect. DIEP_START also starts the effect or restarts it with the new
    // values.
    effect->m_pEffect->SetParameters(&change, DIEP_DIRECTION | DIEP_TYPESPECIFICPARAMS | DIEP_START);
    return 0;
}

int CDIJoystick::SetupConstantForce(CDIEffect *effect, int bothAxes)
{
    if (!effect)
        return 0;
    DIEFFECT &description = effect->m_Effect;
    description.dwFlags = DIEFF_CARTESIAN | DIEFF_OBJECTOFFSETS;
    // With both axes a force lasts 0.2 seconds, with one axis 0.02.
    description.dwDuration = bothAxes ? LONG_FORCE : SHORT_FORCE;
    description.dwSamplePeriod = 0;
    description.dwTriggerButton = DIEB_NOTRIGGER;
    description.dwTriggerRepeatInterval = 0;
    if (bothAxes)
    {
        description.cAxes = 2;
        effect->m_dwAxes[0] = DIJOFS_X;
        effect->m_dwAxes[1] = DIJOFS_Y;
        effect->m_lDirection[0] = 0;
        effect->m_lDirection[1] = 0;
    }
    else
    {
        description.cAxes = 1;
        effect->m_dwAxes[0] = DIJOFS_Y;
        effect->m_lDirection[0] = 1;
    }
    // These pointers lead into the effect object itself, not to locals, so the description stays
    // usable after this method returns.
    description.rgdwAxes = effect->m_dwAxes;
    description.rglDirection = effect->m_lDirection;
    description.lpEnvelope = nullptr;
    // The nominal maximum is 10000; with the gain of 7500 that the CDIEffect constructor sets, the
    // effect plays at 75 percent of it.
    effect->m_ConstantForce.lMagnitude = DI_FFNOMINALMAX;
    description.cbTypeSpecificParams = sizeof(DICONSTANTFORCE);
    description.lpvTypeSpecificParams = &effect->m_ConstantForce;
    effect->m_bPrepared = 1;
    return CreateConstantForce(effect);
}

BOOL CDIJoystick::EnumFileEffect(LPCDIFILEEFFECT fileEffect, LPVOID self)
{
    CDIJoystick *joystick = static_cast<CDIJoystick *>(self);
    LPDIRECTINPUTEFFECT created = nullptr;
    if (SUCCEEDED(
            joystick->m_pDevice->CreateEffect(fileEffect->GuidEffect, fileEffect->lpDiEffect, &created, nullptr)) &&
        created)
    {
        CDIEffect *effect = new CDIEffect;
        effect->m_pEffect = created;
        joystick->m_pEffects->AddTail(effect);
    }
    // Goes on even after a failed creation, so one effect the device cannot play does not keep out
    // the rest of the file.
    return DIENUM_CONTINUE;
}

int CDIJoystick::LoadEffects(LPCSTR fileName)
{
    if (!m_pDevice)
        return 0;
    // The old effects go before the file is read, so a failed load does not bring them back.
    DeleteEffects();
    m_pEffects = new KoLnkList<CDIEffect>;
    m_pEffects->m_Lock.CreateCS();
    // The flag lets DirectInput adapt an effect to what the device can do instead of refusing it.
    if (FAILED(m_pDevice->EnumEffectsInFile(fileName, &CDIJoystick::EnumFileEffect, this, DIFEF_MODIFYIFNEEDED)))
        return 0;
    return 1;
}

int CDIJoystick::PlayEffects()
{
    // Whatever still plays is stopped first, so the listed effects start from silence.
    if (!m_pDevice || FAILED(m_pDevice->SendForceFeedbackCommand(DISFFC_STOPALL)))
        return 0;
    if (!m_pEffects)
        return 1;
    KoCriticalSection guard(m_pEffects->m_Lock.GetCS());
    guard.EnterCS();
    for (CDIEffect *effect = m_pEffects->m_pHead; effect; effect = effect->GetNext())
    {
        // Entries come from EnumFileEffect, which adds none without a created effect, so the
        // pointer needs no check. The first failure ends the loop, and effects already started
        // play on.
        if (FAILED(effect->m_pEffect->Start(1, 0)))
            return 0;
    }
    return 1;
}

HRESULT CDIJoystick::StopAllEffects()
{
    return m_pDevice ? m_pDevice->SendForceFeedbackCommand(DISFFC_STOPALL) : DIERR_NOTINITIALIZED;
}

HRESULT CDIJoystick::PauseEffects()
{
    // Paused effects keep their place until ContinueEffects lets them run on, unlike stopped ones,
    // which have to be started again.
    return m_pDevice ? m_pDevice->SendForceFeedbackCommand(DISFFC_PAUSE) : DIERR_NOTINITIALIZED;
}

HRESULT CDIJoystick::ContinueEffects()
{
    return m_pDevice ? m_pDevice->SendForceFeedbackCommand(DISFFC_CONTINUE) : DIERR_NOTINITIALIZED;
}
