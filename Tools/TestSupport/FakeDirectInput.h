// A scripted DirectInput for the tests of the DirectInput wrapper and of the engine layers above
// it: it stands in for DirectInput8Create while a FakeDirectInputScope lives, hands out
// FakeDevices and records what the code under test asks of them. The test owns every fake.
#pragma once

#include "Platform/DirectInput/DInput.h"
#include "Platform/DirectInput/DInputTesting.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

// Counts references without ever deleting itself: the test owns the fake.
template <class Interface> class FakeCounted : public Interface
{
  public:
    HRESULT QueryInterface(REFIID, void **) override
    {
        return E_NOINTERFACE;
    }
    ULONG AddRef() override
    {
        return ++m_nRef;
    }
    // Counts down without deleting anything, so a test can still read the fake after the code
    // under test has let go of it.
    ULONG Release() override
    {
        if (m_pReleased)
            ++*m_pReleased;
        return --m_nRef;
    }

    // Starts with the one reference a creator hands to its caller. CreateDevice and CreateEffect
    // add none, so a device released once ends at 0. FakeDirectInputScope::Create does add one, so
    // the FakeDirectInput itself goes from 1 to 2 and back to 1.
    ULONG m_nRef = 1;
    int *m_pReleased = nullptr; // counts the releases when set
};

class FakeEffect : public FakeCounted<IDirectInputEffect>
{
  public:
    // Reads the type-specific part as a constant force and two direction values whatever the flags
    // say, so the caller must fill in all of them even when it changes only one.
    HRESULT SetParameters(LPCDIEFFECT effect, DWORD flags) override
    {
        m_dwSetFlags = flags;
        m_nSetMagnitude = static_cast<const DICONSTANTFORCE *>(effect->lpvTypeSpecificParams)->lMagnitude;
        m_lSetDirection[0] = effect->rglDirection[0];
        m_lSetDirection[1] = effect->rglDirection[1];
        return DI_OK;
    }
    HRESULT Start(DWORD, DWORD) override
    {
        // The start is noted even when m_hrStart makes it fail, so the list shows attempts.
        if (m_pStarts)
            m_pStarts->push_back(m_nId);
        return m_hrStart;
    }
    HRESULT Stop() override
    {
        return DI_OK;
    }

    int m_nId = 0;
    // Belongs to the test. Several effects can share one list, which then shows the order of
    // starts across them by m_nId.
    std::vector<int> *m_pStarts = nullptr;
    HRESULT m_hrStart = DI_OK;
    DWORD m_dwSetFlags = 0;
    LONG m_nSetMagnitude = 0;
    LONG m_lSetDirection[2] = {};
};

// Plays one input device. The test sets the results and the data to hand out beforehand, and the
// methods note what they were asked, in many cases also when they return a failure.
class FakeDevice : public FakeCounted<IDirectInputDevice8A>
{
  public:
    HRESULT GetCapabilities(LPDIDEVCAPS caps) override
    {
        // On failure the caller's structure is left as it was.
        if (FAILED(m_hrCaps))
            return m_hrCaps;
        caps->dwFlags = DIDC_ATTACHED | (m_bForceFeedback ? DIDC_FORCEFEEDBACK : 0);
        return DI_OK;
    }
    HRESULT SetProperty(REFGUID property, LPCDIPROPHEADER header) override
    {
        Property p;
        // Only the first field of the GUID is kept, so a test compares it with the Data1 of the
        // property it expects.
        p.id = property.Data1;
        p.object = header->dwObj;
        p.how = header->dwHow;
        // The header is the first member of both structures, so the property decides which one it
        // belongs to. Everything except the range is read as a single DWORD.
        if (property == DIPROP_RANGE)
        {
            const DIPROPRANGE *range = reinterpret_cast<const DIPROPRANGE *>(header);
            p.values[0] = range->lMin;
            p.values[1] = range->lMax;
        }
        else
        {
            p.values[0] = static_cast<LONG>(reinterpret_cast<const DIPROPDWORD *>(header)->dwData);
        }
        m_Properties.push_back(p);
        return m_hrProperty;
    }
    HRESULT Acquire() override
    {
        ++m_nAcquires;
        return m_hrAcquire;
    }
    HRESULT Unacquire() override
    {
        ++m_nUnacquires;
        return DI_OK;
    }
    // Counts the read first and then decides on failure, so with m_nFailReadsFrom at 2 the first
    // two reads succeed and the third fails. A failing read takes no state from the queue.
    HRESULT GetDeviceState(DWORD size, LPVOID data) override
    {
        ++m_nReads;
        if (m_nFailReadsFrom >= 0 && m_nReads > m_nFailReadsFrom)
            return DIERR_INPUTLOST;
        // With states A and B queued, successive reads give A, B, B.
        if (!m_States.empty())
        {
            m_State = m_States.front();
            m_States.erase(m_States.begin());
        }
        // Fits the state to the size asked for: a short one is filled up with zeros, a long one is
        // cut. With no state set the device reads as all zeros.
        m_State.resize(size);
        std::memcpy(data, m_State.data(), size);
        return DI_OK;
    }
    HRESULT SetDataFormat(LPCDIDATAFORMAT format) override
    {
        // Only the pointer is kept, so the format must still exist when a test looks at it.
        m_pFormat = format;
        return m_hrFormat;
    }
    HRESULT SetCooperativeLevel(HWND window, DWORD flags) override
    {
        m_hWindow = window;
        m_dwCooperation = flags;
        return m_hrCooperation;
    }
    HRESULT CreateEffect(REFGUID type, LPCDIEFFECT description, LPDIRECTINPUTEFFECT *effect, LPUNKNOWN) override
    {
        // Noted before the check for a remaining effect, so attempts that fail are listed too.
        m_CreatedTypes.push_back(type);
        // Keeps the pointer, not the contents. If the caller's description was a local variable,
        // it must not be read through this after that has gone.
        m_CreatedDescriptions.push_back(description);
        if (m_Effects.empty())
        {
            *effect = nullptr;
            return DIERR_UNSUPPORTED;
        }
        *effect = m_Effects.front();
        m_Effects.erase(m_Effects.begin());
        return DI_OK;
    }
    // Reports every GUID in m_EffectTypes whatever type was asked for; the type is only recorded.
    // The callback can end the listing early.
    HRESULT EnumEffects(LPDIENUMEFFECTSCALLBACKA callback, LPVOID context, DWORD type) override
    {
        m_dwEnumEffectType = type;
        for (const GUID &guid : m_EffectTypes)
        {
            DIEFFECTINFOA info = {};
            info.dwSize = sizeof(info);
            info.guid = guid;
            if (callback(&info, context) == DIENUM_STOP)
                break;
        }
        return DI_OK;
    }
    HRESULT SendForceFeedbackCommand(DWORD command) override
    {
        m_Commands.push_back(command);
        return m_hrCommand;
    }
    HRESULT Poll() override
    {
        return m_hrPoll;
    }
    HRESULT EnumEffectsInFile(LPCSTR fileName, LPDIENUMEFFECTSINFILECALLBACK callback, LPVOID context, DWORD) override
    {
        // Recorded before the result is decided, so a test can see which file was tried even when
        // m_hrFile fails.
        m_sEffectFile = fileName;
        if (FAILED(m_hrFile))
            return m_hrFile;
        for (const GUID &guid : m_FileEffects)
        {
            DIFILEEFFECT entry = {};
            entry.dwSize = sizeof(entry);
            entry.GuidEffect = guid;
            if (callback(&entry, context) == DIENUM_STOP)
                break;
        }
        return DI_OK;
    }

    struct Property
    {
        DWORD id;
        DWORD object;
        DWORD how;
        // The lower and upper limit for a range; otherwise the DWORD in the first place and 0 in
        // the second.
        LONG values[2] = {};
    };

    HRESULT m_hrFormat = DI_OK;
    HRESULT m_hrCooperation = DI_OK;
    HRESULT m_hrCaps = DI_OK;
    HRESULT m_hrProperty = DI_OK;
    HRESULT m_hrAcquire = DI_OK;
    // DI_NOEFFECT is a success code, the usual answer of a device that does not need polling.
    HRESULT m_hrPoll = DI_NOEFFECT;
    HRESULT m_hrCommand = DI_OK;
    HRESULT m_hrFile = DI_OK;
    bool m_bForceFeedback = false;
    LPCDIDATAFORMAT m_pFormat = nullptr;
    HWND m_hWindow = nullptr;
    DWORD m_dwCooperation = 0;
    int m_nAcquires = 0;
    int m_nUnacquires = 0;
    int m_nReads = 0;
    // At -1 no read fails; at 0 every read does.
    int m_nFailReadsFrom = -1; // reads after this many fail
    std::vector<unsigned char> m_State;
    std::vector<std::vector<unsigned char>> m_States; // handed out one a read, then the last stays
    std::vector<Property> m_Properties;
    std::vector<GUID> m_EffectTypes;
    std::vector<GUID> m_CreatedTypes;
    std::vector<LPCDIEFFECT> m_CreatedDescriptions;
    std::vector<FakeEffect *> m_Effects; // handed out by CreateEffect in order
    std::vector<GUID> m_FileEffects;
    std::string m_sEffectFile;
    std::vector<DWORD> m_Commands;
    DWORD m_dwEnumEffectType = 0;
};

// Holds the devices by GUID, and both creation and listing work from that one table.
class FakeDirectInput : public FakeCounted<IDirectInput8A>
{
  public:
    HRESULT CreateDevice(REFGUID instance, LPDIRECTINPUTDEVICE8A *device, LPUNKNOWN) override
    {
        for (auto &entry : m_Devices)
        {
            if (entry.guid == instance)
            {
                *device = entry.device;
                // A null device gives the same error as an unknown GUID, but EnumDevices still
                // lists it. That makes a device which is found and then cannot be opened.
                return entry.device ? DI_OK : DIERR_DEVICENOTREG;
            }
        }
        *device = nullptr;
        return DIERR_DEVICENOTREG;
    }
    HRESULT EnumDevices(DWORD deviceClass, LPDIENUMDEVICESCALLBACKA callback, LPVOID context, DWORD flags) override
    {
        m_dwEnumClass = deviceClass;
        m_dwEnumFlags = flags;
        for (auto &entry : m_Devices)
        {
            // The system mouse and keyboard are left out whatever class is asked for, so they can
            // be reached only by creating them by GUID.
            if (entry.guid == GUID_SysMouse || entry.guid == GUID_SysKeyboard)
                continue;
            // Only the size and the instance GUID are filled in; names and types stay zero.
            DIDEVICEINSTANCEA instance = {};
            instance.dwSize = sizeof(instance);
            instance.guidInstance = entry.guid;
            if (callback(&instance, context) == DIENUM_STOP)
                break;
        }
        return DI_OK;
    }

    // A device under a GUID; null makes its creation fail.
    void Add(const GUID &guid, FakeDevice *device)
    {
        m_Devices.push_back({guid, device});
    }

    struct Entry
    {
        GUID guid;
        FakeDevice *device;
    };
    std::vector<Entry> m_Devices;
    DWORD m_dwEnumClass = 0;
    DWORD m_dwEnumFlags = 0;
};

// While it lives, DirectInput8Create hands out the fake (or fails with the given result).
class FakeDirectInputScope
{
  public:
    // The fake is kept in static members because the creator is a plain function without a
    // context, so two scopes must not overlap. With a failing result the fake is not used and may
    // be null.
    explicit FakeDirectInputScope(FakeDirectInput *fake, HRESULT failure = DI_OK)
    {
        s_pFake = fake;
        s_hrFailure = failure;
        PlatformSetDirectInput8Creator(&FakeDirectInputScope::Create);
    }
    ~FakeDirectInputScope()
    {
        PlatformSetDirectInput8Creator(nullptr);
        s_pFake = nullptr;
    }
    FakeDirectInputScope(const FakeDirectInputScope &) = delete;
    FakeDirectInputScope &operator=(const FakeDirectInputScope &) = delete;

  private:
    // A set failure is returned before the version and interface are looked at. On every failure
    // the caller's pointer has already been set to null.
    static HRESULT Create(HINSTANCE, DWORD version, REFIID riid, LPVOID *object, LPUNKNOWN)
    {
        *object = nullptr;
        if (FAILED(s_hrFailure))
            return s_hrFailure;
        if (version != DIRECTINPUT_VERSION || riid != IID_IDirectInput8A)
            return DIERR_INVALIDPARAM;
        s_pFake->AddRef();
        *object = static_cast<IDirectInput8A *>(s_pFake);
        return DI_OK;
    }
    static inline FakeDirectInput *s_pFake = nullptr;
    static inline HRESULT s_hrFailure = DI_OK;
};

// A window handle for the cooperative level; the fakes only pass it on.
inline HWND TestWindow()
{
    // Static, so the address is not null, stays valid and is the same in every call within the
    // program.
    static int window;
    return reinterpret_cast<HWND>(&window);
}

// A state of n bytes with the given bytes set.
inline std::vector<unsigned char> StateBytes(size_t size, std::map<size_t, unsigned char> set)
{
    std::vector<unsigned char> bytes(size, 0);
    for (const auto &entry : set)
        bytes.at(entry.first) = entry.second;
    return bytes;
}
