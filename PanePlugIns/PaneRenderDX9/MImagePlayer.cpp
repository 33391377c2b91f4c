/*
 * Plays a single picture by handing drawing, hit tests and bounds straight to its MImage. The
 * constructor takes a reference on the image and the destructor returns it, so the image stays
 * alive as long as the player. Each Advance reports to the callback, whatever the time passed.
 */
#include "MImagePlayer.h"

#include "MImage.h"
#include "MPlayerCallback.h"

MImagePlayer::MImagePlayer(MImage *image) : m_pImage(image)
{
    static_cast<MIResource2D *>(m_pImage)->AddRef();
}

MImagePlayer::~MImagePlayer()
{
    static_cast<MIResource2D *>(m_pImage)->Release();
}

int32_t MImagePlayer::AddRef()
{
    return MUnknown::AddRef();
}

int32_t MImagePlayer::Release()
{
    return MUnknown::Release();
}

bool MImagePlayer::QueryInterface(const MInterfaceID *id, void **out)
{
    if (MUnknown::QueryInterface(id, out))
        return true;
    if (id && *id == MIID_PLAYER)
        return Answer(static_cast<MIPlayer *>(this), out);
    return false;
}

MIResource2D *MImagePlayer::GetResource()
{
    MIResource2D *resource = m_pImage;
    // This reference belongs to the caller, who must release it.
    resource->AddRef();
    return resource;
}

void MImagePlayer::SetCallback(MIUnknown *callback)
{
    // The callback is stored without a reference and later cast without a check, so it must really
    // be an MPlayerCallback and be cleared here before it is destroyed.
    m_pCallback = callback;
}

void MImagePlayer::SetRange(const MPlayRange *)
{
}

void MImagePlayer::SetFrame(int32_t)
{
}

int32_t MImagePlayer::GetFrame()
{
    return 0;
}

int32_t MImagePlayer::GetEndFrame()
{
    return 0;
}

void MImagePlayer::SetLoop(bool)
{
}

void MImagePlayer::SetPlaying(int32_t)
{
}

void MImagePlayer::Reserved11()
{
}

void MImagePlayer::Advance(int32_t)
{
    if (m_pCallback)
        static_cast<MPlayerCallback *>(m_pCallback)->OnPlayerEvent();
}

void MImagePlayer::Draw(MRenderer *renderer, const POINT *position, const RECT *source)
{
    m_pImage->Draw(renderer, position, source);
}

bool MImagePlayer::HitTest(const POINT *pt)
{
    return m_pImage->HitTest(pt);
}

void MImagePlayer::GetBounds(RECT *out)
{
    m_pImage->GetBounds(out);
}
