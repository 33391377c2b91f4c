/*
 * Passes reference counting on to the shared base and playback on to the owned buffer set, while
 * the resource calls are accepted without effect.
 */
#include "MAudioBuffer.h"

#include "MString.h"

MAudioBuffer::MAudioBuffer(std::unique_ptr<MBufferSet> set) : m_pSet(std::move(set))
{
}

int32_t MAudioBuffer::AddRef()
{
    return MUnknown::AddRef();
}

int32_t MAudioBuffer::Release()
{
    return MUnknown::Release();
}

bool MAudioBuffer::QueryInterface(const MInterfaceID *id, void **out)
{
    if (MUnknown::QueryInterface(id, out))
        return true;
    // The cast picks the MIWave base, whose address can differ from that of the whole object under
    // multiple inheritance.
    if (id && (*id == MIID_SOUND_BUFFER || *id == MIID_RESOURCE))
        return Answer(static_cast<MIWave *>(this), out);
    return false;
}

bool MAudioBuffer::Attach(MIUnknown *, int32_t)
{
    return true;
}

void MAudioBuffer::Detach()
{
}

void MAudioBuffer::OnLostDevice()
{
}

void MAudioBuffer::OnResetDevice()
{
}

void MAudioBuffer::GetName(MString *out)
{
    if (out)
        out->Empty();
}

void MAudioBuffer::SetName(const char *)
{
}

void MAudioBuffer::Play(bool loop)
{
    PlaySound(loop);
}

HRESULT MAudioBuffer::PlaySound(bool loop)
{
    // Without a buffer set nothing is played and an error code comes back.
    return m_pSet ? m_pSet->Play(0, loop ? DSBPLAY_LOOPING : 0, 0, 0, 0) : CO_E_NOTINITIALIZED;
}
