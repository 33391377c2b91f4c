/*
 * Answers the video window interface without playing anything: Open and IsPlaying return false,
 * and the playback, device and rectangle calls do nothing. The one piece of state is the callback,
 * which SetCallback swaps and the destructor releases.
 */
#include "MVideoWindowDx.h"

#include "MRenderCallback.h"
#include "MRenderer.h"
#include "MString.h"

MVideoWindowDx::~MVideoWindowDx()
{
    if (m_pCallback)
        m_pCallback->Release();
}

int32_t MVideoWindowDx::AddRef()
{
    return MUnknown::AddRef();
}

int32_t MVideoWindowDx::Release()
{
    return MUnknown::Release();
}

bool MVideoWindowDx::QueryInterface(const MInterfaceID *id, void **out)
{
    if (MUnknown::QueryInterface(id, out))
        return true;
    if (id && (*id == MIID_VIDEO_WINDOW || *id == MIID_RESOURCE))
        return Answer(static_cast<MIVideoWindow *>(this), out);
    return false;
}

bool MVideoWindowDx::Attach(MIUnknown *, int32_t)
{
    return true;
}

void MVideoWindowDx::Detach()
{
}

void MVideoWindowDx::OnLostDevice()
{
}

void MVideoWindowDx::OnResetDevice()
{
}

void MVideoWindowDx::GetName(MString *out)
{
    // The name reads back empty whatever SetName was given, as nothing stores it.
    if (out)
        *out = "";
}

void MVideoWindowDx::SetName(const char *)
{
}

bool MVideoWindowDx::Open(MIUnknown *, const char *)
{
    // No video window is made in this build, so none is held afterwards.
    return false;
}

void MVideoWindowDx::Update()
{
}

void MVideoWindowDx::Play()
{
}

void MVideoWindowDx::Stop()
{
}

bool MVideoWindowDx::IsPlaying()
{
    return false;
}

void MVideoWindowDx::SetCallback(MRenderCallback *callback)
{
    // The new callback gets its reference before the old one loses its own, so setting the same
    // callback again cannot destroy it in between. Null just lets go of the held one.
    if (callback)
        callback->AddRef();
    if (m_pCallback)
        m_pCallback->Release();
    m_pCallback = callback;
}

void MVideoWindowDx::SetRect(const RECT *)
{
}
