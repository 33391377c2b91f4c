/*
 * Builds PCM wave images in memory and wraps a real DirectSound object so that a test can inspect
 * the sound buffers a device makes. SetUp creates the device through the module manager; a test
 * that wants to watch it calls InitWatched, which initialises it and hands it the wrapper.
 * Secondary buffers created through the wrapper are then recorded in buffers and sizes, index for
 * index, for BufferBytes and BufferStatus to read. TearDown releases the device first, while the
 * wrapper still exists, and deletes the wrapper after it.
 */
#include "PaneSoundDX9TestFixture.h"

#include "TestSupport/TestAudio.h"

#include "Platform/Base/SystemInfo.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace
{
const bool s_output = SelectTestSoundOutput();

// Shifts the low byte out first, so the order does not depend on the host: 0x12345678 becomes 78
// 56 34 12.
void Put32(std::string &out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xff);
}

void Put16(std::string &out, uint16_t value)
{
    out += static_cast<char>(value & 0xff);
    out += static_cast<char>(value >> 8);
}
} // namespace

std::string MakeWave(uint32_t rate, uint16_t channels, uint16_t bits, const std::string &data)
{
    std::string fmt;
    // Bytes per frame, one sample for each channel: 2 channels of 16 bits give 4.
    const uint16_t align = static_cast<uint16_t>(channels * bits / 8);
    Put16(fmt, 1);
    Put16(fmt, channels);
    Put32(fmt, rate);
    Put32(fmt, rate * align);
    Put16(fmt, align);
    Put16(fmt, bits);
    std::string body = "WAVEfmt ";
    Put32(body, static_cast<uint32_t>(fmt.size()));
    body += fmt + "data";
    Put32(body, static_cast<uint32_t>(data.size()));
    body += data;
    // A RIFF chunk is padded to an even length, but its own size word leaves the pad out while the
    // outer size counts it. With 3 data bytes the data size is 3 and the RIFF size 40.
    if (data.size() % 2)
        body += '\0';
    std::string image = "RIFF";
    Put32(image, static_cast<uint32_t>(body.size()));
    return image + body;
}

std::string WaveData(uint16_t bits, uint32_t count, uint32_t rate)
{
    // 0xC0 is 192, away from the unsigned 8-bit midpoint of 128, so the bytes differ from silence.
    if (bits == 8)
        return std::string(count, static_cast<char>(0xC0));
    std::string out;
    // count is in bytes, so an odd one loses its last byte: 5 gives 2 samples. The cast goes
    // through int16_t because converting a negative double straight to an unsigned type is
    // undefined.
    for (uint32_t i = 0; i < count / 2; ++i)
        Put16(out, static_cast<uint16_t>(static_cast<int16_t>(12000.0 * std::sin(2.0 * M_PI * 440.0 * i / rate))));
    return out;
}

WatchedDirectSound::WatchedDirectSound()
{
    EXPECT_EQ(DirectSoundCreate8(nullptr, &m_pReal, nullptr), DS_OK);
    m_pReal->SetCooperativeLevel(reinterpret_cast<HWND>(0x1234), DSSCL_PRIORITY);
}

WatchedDirectSound::~WatchedDirectSound()
{
    for (IDirectSoundBuffer *buffer : buffers)
        buffer->Release();
    m_pReal->Release();
}

HRESULT WatchedDirectSound::QueryInterface(REFIID, void **)
{
    return E_NOINTERFACE;
}

// Counting from 1, the fixture's own reference, lets a test see through Count whether the device
// took or dropped one.
ULONG WatchedDirectSound::AddRef()
{
    return ++m_nRef;
}

ULONG WatchedDirectSound::Release()
{
    return --m_nRef; // the test deletes it
}

ULONG WatchedDirectSound::Count() const
{
    return m_nRef;
}

HRESULT WatchedDirectSound::CreateSoundBuffer(LPCDSBUFFERDESC description, LPDIRECTSOUNDBUFFER *buffer, LPUNKNOWN outer)
{
    HRESULT hr = m_pReal->CreateSoundBuffer(description, buffer, outer);
    // The primary buffer is left out, as it has no size of its own. The extra reference keeps a
    // recorded buffer readable after the device releases it; the destructor gives it back.
    if (SUCCEEDED(hr) && !(description->dwFlags & DSBCAPS_PRIMARYBUFFER))
    {
        (*buffer)->AddRef();
        buffers.push_back(*buffer);
        sizes.push_back(description->dwBufferBytes);
    }
    return hr;
}

HRESULT WatchedDirectSound::SetCooperativeLevel(HWND window, DWORD level)
{
    return m_pReal->SetCooperativeLevel(window, level);
}

std::string BufferBytes(IDirectSoundBuffer *buffer, DWORD size)
{
    void *p1 = nullptr, *p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    // A lock from offset 0 of no more than the buffer's size does not wrap, so the first part
    // holds all the bytes. A failed lock gives an empty string.
    if (FAILED(buffer->Lock(0, size, &p1, &n1, &p2, &n2, 0)))
        return {};
    std::string bytes(static_cast<const char *>(p1), n1);
    buffer->Unlock(p1, n1, p2, n2);
    return bytes;
}

DWORD BufferStatus(IDirectSoundBuffer *buffer)
{
    DWORD status = 0;
    buffer->GetStatus(&status);
    return status;
}

void PaneSoundDX9Test::SetUp()
{
    void *out = nullptr;
    ASSERT_TRUE(m_Manager.CreateObject(SOUND_LIBRARY, &MIID_SOUND_DEVICE, &out));
    ASSERT_NE(out, nullptr);
    m_pDevice = static_cast<MISoundDevice *>(out);
}

void PaneSoundDX9Test::TearDown()
{
    // Still null when SetUp failed, since TearDown runs then too.
    if (m_pDevice)
        m_pDevice->Release();
    delete m_pWatched;
    for (const std::string &path : m_Resources)
        std::filesystem::remove(path);
}

void PaneSoundDX9Test::InitWatched()
{
    MWindowInfo info{sizeof(MWindowInfo), 0, 0, reinterpret_cast<HWND>(0x1234), 640, 480, 1};
    // A failed assertion leaves this method but not the test that called it.
    ASSERT_TRUE(m_pDevice->Init(&info, 22050, 16));
    m_pWatched = new WatchedDirectSound;
    EXPECT_EQ(m_pDevice->SetDirectSound(m_pWatched), 0);
}

void PaneSoundDX9Test::WriteResource(const std::string &type, const std::string &name, const std::string &bytes)
{
    char self[MAX_PATH * 4];
    DWORD length = GetModuleFileNameA(nullptr, self, sizeof(self));
    std::string folder = std::string(self, length) + ".res/" + type;
    std::filesystem::create_directories(folder);
    std::string path = folder + "/" + name;
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // test goes on.
    std::ofstream(path, std::ios::binary) << bytes;
    m_Resources.push_back(path);
}
