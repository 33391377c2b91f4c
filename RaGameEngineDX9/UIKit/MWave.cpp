/*
 * Holds a sound's bytes in m_Bytes and the playable sound made from them in m_pSound. The bytes
 * arrive as a chunk through OnUnknownChunk or from a stream through CreateFromStream; Attach gives
 * them to the sound device found through services, and WritePayload writes them back as a chunk.
 * The two have separate lifetimes: Detach drops the sound and keeps the bytes, while Attach can
 * drop the bytes once the sound exists. Play and the device notices do nothing while no sound is
 * attached.
 */
#include "MWave.h"

#include "MChunkHeader.h"
#include "MClassRecord.h"
#include "MISoundDevice.h"
#include "MStream.h"

#include "KoLogger3.h"

#include <algorithm>
#include <new>

namespace
{
MObject *CreateWave()
{
    return new MWave;
}

// Bytes are read in pieces and the buffer grows only as they arrive, so a size in a damaged file
// never makes a large allocation by itself.
constexpr int32_t kReadPiece = 64 * 1024;

// Returns false when the stream ends early; out then keeps what arrived, which OnUnknownChunk
// reports and CreateFromStream uses.
bool ReadBytes(MStream *stream, int32_t count, std::vector<uint8_t> &out)
{
    out.clear();
    while (static_cast<int32_t>(out.size()) < count)
    {
        const int32_t piece = std::min(kReadPiece, count - static_cast<int32_t>(out.size()));
        const size_t at = out.size();
        out.resize(at + static_cast<size_t>(piece));
        const int32_t got = stream->Read(out.data() + at, piece);
        if (got <= 0)
        {
            out.resize(at);
            return false;
        }
        // Read may deliver less than the piece, so the unused tail is cut and the next piece
        // follows the last byte received.
        out.resize(at + static_cast<size_t>(got));
    }
    return true;
}
} // namespace

MClassRecord MWave::s_Class("MWave", &MResourceSnd::s_Class, CreateWave, MWave::CLASS_ID, MClassRecord::REGISTER_LATER);

MWave::MWave() = default;

MWave::~MWave()
{
    Detach();
}

int32_t MWave::AddRef()
{
    return MResourceSnd::AddRef();
}

int32_t MWave::Release()
{
    return MResourceSnd::Release();
}

bool MWave::QueryInterface(const MInterfaceID *id, void **out)
{
    if (MResourceSnd::QueryInterface(id, out))
        return true;
    if (id && *id == MIID_WAVE)
        return Answer(static_cast<MIWave *>(this), out);
    return false;
}

const MClassRecord *MWave::GetRuntimeClass() const
{
    return &s_Class;
}

int32_t MWave::OnUnknownChunk(const MChunkHeader *header, MStream *stream)
{
    if (header->classId != BYTES_CHUNK)
        return MResourceSnd::OnUnknownChunk(header, stream);
    const int32_t payload = static_cast<int32_t>(header->size - sizeof(MChunkHeader));
    std::vector<uint8_t> bytes;
    if (!ReadBytes(stream, payload, bytes))
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("Wave \"%s\": %d of its %d bytes could be read\n", static_cast<const char *>(m_Name),
                    static_cast<int32_t>(bytes.size()), payload);
        return -1;
    }
    // Swapped in only after a complete read, so a failed chunk leaves the earlier bytes in place.
    m_Bytes.swap(bytes);
    return payload;
}

int32_t MWave::WritePayload(MFileDescriptorStream *stream)
{
    // Without bytes nothing is written, not even the base class's part.
    if (m_Bytes.empty())
        return 0;
    const int32_t name = MResourceSnd::WritePayload(stream);
    if (name < 0)
        return -1;
    const int32_t bytes = WriteChunk(stream, BYTES_CHUNK, m_Bytes.data(), static_cast<int32_t>(m_Bytes.size()));
    return bytes < 0 ? -1 : name + bytes;
}

bool MWave::Attach(MIUnknown *services, int32_t freeBytes)
{
    void *found = nullptr;
    if (!services || !services->QueryInterface(&MIID_SOUND_DEVICE, &found))
        return false;
    auto *device = static_cast<MISoundDevice *>(found);
    Detach();
    bool attached = false;
    if (!m_Bytes.empty())
    {
        m_pSound = device->CreateSound(m_Bytes.data(), static_cast<uint32_t>(m_Bytes.size()));
        attached = m_pSound != nullptr;
        // Swapping with an empty vector gives the memory back, which clear need not do. From then
        // on WritePayload writes nothing and another Attach fails until bytes are loaded again.
        if (attached && freeBytes)
            std::vector<uint8_t>().swap(m_Bytes);
    }
    device->Release();
    return attached;
}

void MWave::Detach()
{
    if (m_pSound)
        m_pSound->Release();
    m_pSound = nullptr;
}

void MWave::OnLostDevice()
{
    if (m_pSound)
        m_pSound->OnLostDevice();
}

void MWave::OnResetDevice()
{
    if (m_pSound)
        m_pSound->OnResetDevice();
}

void MWave::GetName(MString *out)
{
    MResourceSnd::GetName(out);
}

void MWave::SetName(const char *name)
{
    MResourceSnd::SetName(name);
}

void MWave::Play(bool loop)
{
    if (m_pSound)
        m_pSound->Play(loop);
}

const uint8_t *MWave::GetBytes() const
{
    return m_Bytes.empty() ? nullptr : m_Bytes.data();
}

int32_t MWave::GetByteCount() const
{
    return static_cast<int32_t>(m_Bytes.size());
}

bool MWave::CreateFromStream(const char *name, MIList *collection, MStream *stream, int32_t size, MPOSITION *out,
                             MIUnknown *services)
{
    if (!collection || !stream || size < 1)
        return false;
    MWave *wave = new (std::nothrow) MWave;
    if (!wave)
        return false;
    // A short read is accepted; only a stream that yields no bytes at all makes the call fail.
    ReadBytes(stream, size, wave->m_Bytes);
    if (wave->m_Bytes.empty())
    {
        wave->Release();
        return false;
    }
    wave->SetName(name);
    // The result is not checked: without a device the wave is still inserted, and freeBytes 0
    // keeps its bytes for a later Attach.
    wave->Attach(services, 0);
    MPOSITION position = collection->Insert(collection->End(), static_cast<MIWave *>(wave));
    if (out)
        *out = position;
    // Gives up the creator's reference; wave must not be used after this.
    wave->Release();
    return true;
}
