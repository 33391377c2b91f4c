// The DirectInput 8 interface, as far as the system calls it, on SDL2.
//
// The system mouse is served from SDL's mouse events; keyboard and game controllers are not
// offered (creating them fails with DIERR_DEVICENOTREG and the enumeration of game controllers
// finds none). Only DirectInput's standard data formats are understood. Declaration order follows
// DirectInput's, with the operations the system does not call left out.
#pragma once

#include "Platform/Base/ComBase.h"
#include "Platform/Base/WinDef.h"

// Declares the constants, structures and abstract interfaces through which a program reads input
// devices. Control starts at DirectInput8Create, whose object hands out devices by GUID; a device
// is then given a data format and a cooperative level, acquired, and read into the state structure
// that matches the format. Objects are reference counted through IUnknown. Many structures carry
// their own size in dwSize, which the caller fills in before passing them on.
#define DIRECTINPUT_VERSION 0x0800

#define DI_OK S_OK
// A success code, like DI_POLLEDDEVICE: SUCCEEDED accepts both, and only a comparison with DI_OK
// tells them apart from a plain success.
#define DI_NOEFFECT S_FALSE
#define DI_POLLEDDEVICE ((HRESULT)0x00000002L)
// Codes that begin 0x8007 wrap a Win32 error number in the low word: 0x8007000C is error 12 and
// 0x8007001E is error 30.
#define DIERR_OLDDIRECTINPUTVERSION ((HRESULT)0x8007047EL)
#define DIERR_BETADIRECTINPUTVERSION ((HRESULT)0x80070481L)
#define DIERR_GENERIC E_FAIL
#define DIERR_INVALIDPARAM E_INVALIDARG
#define DIERR_NOINTERFACE E_NOINTERFACE
#define DIERR_OUTOFMEMORY E_OUTOFMEMORY
#define DIERR_UNSUPPORTED E_NOTIMPL
#define DIERR_DEVICENOTREG ((HRESULT)0x80040154L)
#define DIERR_NOTFOUND ((HRESULT)0x80070002L)
// The same value as E_ACCESSDENIED, so the two cannot be told apart by code.
#define DIERR_OTHERAPPHASPRIO ((HRESULT)0x80070005L)
#define DIERR_NOTACQUIRED ((HRESULT)0x8007000CL)
#define DIERR_NOTINITIALIZED ((HRESULT)0x80070015L)
#define DIERR_INPUTLOST ((HRESULT)0x8007001EL)
#define DIERR_ACQUIRED ((HRESULT)0x800700AAL)
#define DIERR_NOAGGREGATION ((HRESULT)0x80040110L)

// Cooperative levels.
#define DISCL_EXCLUSIVE 0x00000001
// A cooperative level joins one of exclusive and non-exclusive with one of foreground and
// background; non-exclusive in the foreground is 0x2 | 0x4 = 0x6.
#define DISCL_NONEXCLUSIVE 0x00000002
#define DISCL_FOREGROUND 0x00000004
#define DISCL_BACKGROUND 0x00000008
#define DISCL_NOWINKEY 0x00000010

// Device classes and enumeration flags.
#define DI8DEVCLASS_ALL 0
// The classes are alternatives and not bits: 3 is the keyboard, not devices and pointers together.
// The DIEDFL values below are bits and may be joined.
#define DI8DEVCLASS_DEVICE 1
#define DI8DEVCLASS_POINTER 2
#define DI8DEVCLASS_KEYBOARD 3
#define DI8DEVCLASS_GAMECTRL 4
#define DI8DEVTYPE_MOUSE 0x12
#define DIEDFL_ALLDEVICES 0x00000000
#define DIEDFL_ATTACHEDONLY 0x00000001
#define DIEDFL_FORCEFEEDBACK 0x00000100
// What an enumeration callback returns to end the enumeration or to go on to the next item.
#define DIENUM_STOP 0
#define DIENUM_CONTINUE 1

// An inline constant is one object for the whole program, so the header can be included by many
// source files without duplicate definitions.
inline constexpr GUID IID_IDirectInput8A = {
    0xBF798030, 0x483A, 0x4DA2, {0xAA, 0x99, 0x5D, 0x64, 0xED, 0x36, 0x97, 0x00}};
inline constexpr GUID GUID_SysMouse = {0x6F1D2B60, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
inline constexpr GUID GUID_SysKeyboard = {0x6F1D2B61, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
inline constexpr GUID GUID_ConstantForce = {
    0x13541C20, 0x8E33, 0x11D0, {0x9A, 0xD0, 0x00, 0xA0, 0xC9, 0xA0, 0x6E, 0x35}};

// Device properties; DirectInput names them by small numbers in the first field.
inline constexpr GUID DIPROP_RANGE = {4, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
// A complete GUID object, so it can be bound to a REFGUID and compared by value; the properties
// differ from one another in the first field alone.
inline constexpr GUID DIPROP_DEADZONE = {5, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
inline constexpr GUID DIPROP_AUTOCENTER = {9, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
#define DIPROPAUTOCENTER_OFF 0
#define DIPROPAUTOCENTER_ON 1
// Says how dwObj in the property header is read: for the whole device it is 0, and by offset it is
// a position in the data format, such as DIJOFS_Y.
#define DIPH_DEVICE 0
#define DIPH_BYOFFSET 1

typedef struct DIPROPHEADER
{
    // The size of the whole property structure, header included: 20 for DIPROPDWORD and 24 for
    // DIPROPRANGE.
    DWORD dwSize;
    // The size of the header alone, four DWORDs or 16 bytes.
    DWORD dwHeaderSize;
    DWORD dwObj;
    DWORD dwHow;
} DIPROPHEADER, *LPDIPROPHEADER;
typedef const DIPROPHEADER *LPCDIPROPHEADER;

typedef struct DIPROPDWORD
{
    // Has to stay the first member: SetProperty takes a pointer to the header, and the value is
    // reached by treating that pointer as the full structure.
    DIPROPHEADER diph;
    DWORD dwData;
} DIPROPDWORD;

typedef struct DIPROPRANGE
{
    DIPROPHEADER diph;
    LONG lMin;
    LONG lMax;
} DIPROPRANGE;

// A data format; the three standard ones below are the only ones devices accept.
typedef struct _DIOBJECTDATAFORMAT
{
    const GUID *pguid;
    // Byte offset of the object's value within the state structure.
    DWORD dwOfs;
    DWORD dwType;
    DWORD dwFlags;
} DIOBJECTDATAFORMAT;

typedef struct _DIDATAFORMAT
{
    DWORD dwSize;
    // The size of one DIOBJECTDATAFORMAT. That structure holds a pointer, so the figure differs
    // between 32- and 64-bit builds.
    DWORD dwObjSize;
    DWORD dwFlags;
    DWORD dwDataSize; // bytes of the state the format describes
    // The number of entries in rgodf.
    DWORD dwNumObjs;
    DIOBJECTDATAFORMAT *rgodf;
} DIDATAFORMAT;
typedef const DIDATAFORMAT *LPCDIDATAFORMAT;

extern const DIDATAFORMAT c_dfDIMouse;
extern const DIDATAFORMAT c_dfDIKeyboard;
extern const DIDATAFORMAT c_dfDIJoystick;

// The immediate states of the standard formats.
typedef struct _DIMOUSESTATE
{
    LONG lX; // movement since the last read
    LONG lY;
    LONG lZ; // wheel movement, 120 a notch
    // The high bit, 0x80, is set while a button is down, so test that bit and do not compare with
    // 1.
    BYTE rgbButtons[4];
} DIMOUSESTATE;
// Three LONGs and four bytes: 12 + 4. The data format describes this layout by offsets, so a
// changed or added member would break the match.
static_assert(sizeof(DIMOUSESTATE) == 16);

typedef struct DIJOYSTATE
{
    LONG lX;
    LONG lY;
    LONG lZ;
    LONG lRx;
    LONG lRy;
    LONG lRz;
    LONG rglSlider[2];
    // Hundredths of a degree clockwise from north, 9000 being right; a centred hat reads as -1, so
    // 0 means up and not idle.
    DWORD rgdwPOV[4];
    BYTE rgbButtons[32];
} DIJOYSTATE;
// Eight LONGs, four DWORDs and 32 buttons: 32 + 16 + 32.
static_assert(sizeof(DIJOYSTATE) == 80);

// Byte offsets of lX and lY in DIJOYSTATE, usable where an object is named by its offset.
#define DIJOFS_X 0
#define DIJOFS_Y 4

typedef struct DIDEVCAPS
{
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwDevType;
    DWORD dwAxes;
    DWORD dwButtons;
    DWORD dwPOVs;
    DWORD dwFFSamplePeriod;
    DWORD dwFFMinTimeResolution;
    DWORD dwFirmwareRevision;
    DWORD dwHardwareRevision;
    DWORD dwFFDriverVersion;
} DIDEVCAPS, *LPDIDEVCAPS;
#define DIDC_ATTACHED 0x00000001
#define DIDC_FORCEFEEDBACK 0x00000100

typedef struct DIDEVICEINSTANCEA
{
    DWORD dwSize;
    GUID guidInstance;
    GUID guidProduct;
    DWORD dwDevType;
    CHAR tszInstanceName[MAX_PATH];
    CHAR tszProductName[MAX_PATH];
    GUID guidFFDriver;
    WORD wUsagePage;
    WORD wUsage;
} DIDEVICEINSTANCEA;
typedef const DIDEVICEINSTANCEA *LPCDIDEVICEINSTANCEA;
// Returns DIENUM_CONTINUE or DIENUM_STOP; context is the pointer the caller gave to the
// enumeration, passed through unchanged.
typedef BOOL (*LPDIENUMDEVICESCALLBACKA)(LPCDIDEVICEINSTANCEA instance, LPVOID context);

// ---- force feedback ------------------------------------------------------------------------------

typedef struct DIENVELOPE
{
    DWORD dwSize;
    DWORD dwAttackLevel;
    DWORD dwAttackTime;
    DWORD dwFadeLevel;
    DWORD dwFadeTime;
} DIENVELOPE, *LPDIENVELOPE;
static_assert(sizeof(DIENVELOPE) == 20);

typedef struct DICONSTANTFORCE
{
    // Runs from -DI_FFNOMINALMAX to DI_FFNOMINALMAX, a negative value pushing the opposite way.
    LONG lMagnitude;
} DICONSTANTFORCE;

// An effect's description. It holds pointers, so dwSize is sizeof(DIEFFECT) of this build.
typedef struct DIEFFECT
{
    DWORD dwSize;
    DWORD dwFlags;
    // Two seconds are 2 * DI_SECONDS = 2000000.
    DWORD dwDuration; // microseconds
    DWORD dwSamplePeriod;
    DWORD dwGain;
    DWORD dwTriggerButton;
    DWORD dwTriggerRepeatInterval;
    // The length of both rgdwAxes and rglDirection, so the two arrays must have the same number of
    // entries.
    DWORD cAxes;
    // Holds object ids or data format offsets, depending on which DIEFF_OBJECT flag dwFlags
    // carries. With offsets, a two-axis effect lists DIJOFS_X and DIJOFS_Y.
    LPDWORD rgdwAxes;
    LONG *rglDirection;
    LPDIENVELOPE lpEnvelope;
    // The size of what the next member points to; for a constant force that is
    // sizeof(DICONSTANTFORCE), 4 bytes.
    DWORD cbTypeSpecificParams;
    LPVOID lpvTypeSpecificParams;
    DWORD dwStartDelay;
} DIEFFECT, *LPDIEFFECT;
typedef const DIEFFECT *LPCDIEFFECT;

#define DIEFF_OBJECTIDS 0x00000001
#define DIEFF_OBJECTOFFSETS 0x00000002
#define DIEFF_CARTESIAN 0x00000010
#define DIEFF_POLAR 0x00000020
#define DIEFF_SPHERICAL 0x00000040
#define DIEB_NOTRIGGER 0xFFFFFFFF
#define DI_FFNOMINALMAX 10000
#define DI_SECONDS 1000000
// DIEP flags tell SetParameters which members of DIEFFECT to take, so an update of direction and
// force passes 0x40 | 0x100 = 0x140.
#define DIEP_DIRECTION 0x00000040
#define DIEP_TYPESPECIFICPARAMS 0x00000100
#define DIEP_START 0x20000000
#define DIEFT_CONSTANTFORCE 0x00000001
// The effect's type is in the low byte of dwEffType and the bits above it are feature flags, so
// mask with this before comparing with a DIEFT value.
#define DIEFT_GETTYPE(n) LOBYTE(n)
#define DISFFC_RESET 0x00000001
#define DISFFC_STOPALL 0x00000002
#define DISFFC_PAUSE 0x00000004
#define DISFFC_CONTINUE 0x00000008

typedef struct DIEFFECTINFOA
{
    DWORD dwSize;
    GUID guid;
    DWORD dwEffType;
    DWORD dwStaticParams;
    DWORD dwDynamicParams;
    CHAR tszName[MAX_PATH];
} DIEFFECTINFOA;
typedef const DIEFFECTINFOA *LPCDIEFFECTINFOA;
typedef BOOL (*LPDIENUMEFFECTSCALLBACKA)(LPCDIEFFECTINFOA info, LPVOID context);

typedef struct DIFILEEFFECT
{
    DWORD dwSize;
    GUID GuidEffect;
    LPCDIEFFECT lpDiEffect;
    CHAR szFriendlyName[MAX_PATH];
} DIFILEEFFECT;
typedef const DIFILEEFFECT *LPCDIFILEEFFECT;
typedef BOOL (*LPDIENUMEFFECTSINFILECALLBACK)(LPCDIFILEEFFECT effect, LPVOID context);
#define DIFEF_DEFAULT 0x00000000
#define DIFEF_MODIFYIFNEEDED 0x00000010

class IDirectInputEffect : public IUnknown
{
  public:
    virtual HRESULT SetParameters(LPCDIEFFECT effect, DWORD flags) = 0;
    virtual HRESULT Start(DWORD iterations, DWORD flags) = 0;
    virtual HRESULT Stop() = 0;

  protected:
    // Protected and not virtual, so an effect cannot be deleted through this interface; its life
    // ends through Release. The device and the DirectInput object follow the same rule.
    ~IDirectInputEffect() = default;
};
typedef IDirectInputEffect *LPDIRECTINPUTEFFECT;

// Because operations are left out, the order of the virtual functions here does not match the
// system's own DirectInput, so callers and implementation must both be built against this header.
class IDirectInputDevice8A : public IUnknown
{
  public:
    virtual HRESULT GetCapabilities(LPDIDEVCAPS caps) = 0;
    virtual HRESULT SetProperty(REFGUID property, LPCDIPROPHEADER header) = 0;
    virtual HRESULT Acquire() = 0;
    virtual HRESULT Unacquire() = 0;
    // Copies the device's immediate state in the set data format.
    virtual HRESULT GetDeviceState(DWORD size, LPVOID data) = 0;
    // Belongs before Acquire, since the format decides the layout and the size that GetDeviceState
    // works with.
    virtual HRESULT SetDataFormat(LPCDIDATAFORMAT format) = 0;
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD flags) = 0;
    virtual HRESULT CreateEffect(REFGUID effectType, LPCDIEFFECT effect, LPDIRECTINPUTEFFECT *created,
                                 LPUNKNOWN outer) = 0;
    virtual HRESULT EnumEffects(LPDIENUMEFFECTSCALLBACKA callback, LPVOID context, DWORD effectType) = 0;
    virtual HRESULT SendForceFeedbackCommand(DWORD command) = 0;
    virtual HRESULT Poll() = 0;
    virtual HRESULT EnumEffectsInFile(LPCSTR fileName, LPDIENUMEFFECTSINFILECALLBACK callback, LPVOID context,
                                      DWORD flags) = 0;

  protected:
    ~IDirectInputDevice8A() = default;
};
typedef IDirectInputDevice8A *LPDIRECTINPUTDEVICE8A;

class IDirectInput8A : public IUnknown
{
  public:
    // On success the caller owns the device and releases it. The outer object serves COM
    // aggregation and is null in ordinary use.
    virtual HRESULT CreateDevice(REFGUID instance, LPDIRECTINPUTDEVICE8A *device, LPUNKNOWN outer) = 0;
    virtual HRESULT EnumDevices(DWORD deviceClass, LPDIENUMDEVICESCALLBACKA callback, LPVOID context, DWORD flags) = 0;

  protected:
    ~IDirectInput8A() = default;
};
typedef IDirectInput8A *LPDIRECTINPUT8A;

// Creates the DirectInput object (version DIRECTINPUT_VERSION, interface IID_IDirectInput8A).
HRESULT DirectInput8Create(HINSTANCE instance, DWORD version, REFIID riid, LPVOID *object, LPUNKNOWN outer);
