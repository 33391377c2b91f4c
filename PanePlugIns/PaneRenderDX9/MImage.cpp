/*
 * Loads a picture's bitmap from a chunk, turns it into a renderer texture, and draws, measures,
 * saves and exports it. The bitmap arrives through OnChildChunk or SetDib, OnLoaded copies its
 * duration and hot spot into the image, and Attach builds the texture from it. Drawing, hit tests
 * and bounds need the texture, while Export and the bitmap part of WritePayload need the bitmap.
 * An Attach with a nonzero flag drops the bitmap, so after a later Detach the texture cannot be
 * built again until SetDib or a read supplies another.
 */
#include "MImage.h"

#include "MHelpers.h"
#include "MChunkHeader.h"
#include "MClassRecord.h"
#include "MFileStream.h"
#include "MIDib.h"
#include "MIImageTexture.h"
#include "MImagePlayer.h"
#include "MRenderer.h"
#include "MString.h"

#include <new>
#include <string>

namespace
{
MObject *CreateImage()
{
    return new MImage;
}

// The plain file name of a name from page data: no folders, drive or "..", so an export stays in
// its folder. Empty when nothing usable is left.
std::string PlainFileName(const char *name)
{
    std::string plain = name ? name : "";
    // Cutting after the last separator turns "..\pics\a.bmp" into "a.bmp" and "C:a" into "a"; a
    // name that ends in a separator becomes empty, which Export refuses.
    const size_t cut = plain.find_last_of("/\\:");
    if (cut != std::string::npos)
        plain = plain.substr(cut + 1);
    if (plain == "." || plain == "..")
        plain.clear();
    return plain;
}
} // namespace

MClassRecord MImage::s_Class("MImage", &MResource2D::s_Class, CreateImage, 0x01010200, MClassRecord::REGISTER_LATER);

MImage::MImage() = default;

MImage::~MImage()
{
    Detach();
    if (m_pDib)
        m_pDib->Release();
}

int32_t MImage::AddRef()
{
    return MResource2D::AddRef();
}

int32_t MImage::Release()
{
    return MResource2D::Release();
}

bool MImage::QueryInterface(const MInterfaceID *id, void **out)
{
    if (MResource2D::QueryInterface(id, out))
        return true;
    if (!id)
        return false;
    if (*id == MIID_IMAGE_EXPORT)
        return Answer(static_cast<MIImageExport *>(this), out);
    // The image's texture object stands for the image.
    if (*id == MIID_IMAGE_TEXTURE && m_pTexture)
        return m_pTexture->QueryInterface(id, out);
    return false;
}

const MClassRecord *MImage::GetRuntimeClass() const
{
    return &s_Class;
}

void MImage::GetOrigin(POINT *out)
{
    if (out)
        *out = m_ptOrigin;
}

void MImage::SetOrigin(const POINT *origin)
{
    if (!origin)
        return;
    m_ptOrigin = *origin;
    // Attach reads the hot spot back through TakeBitmapValues, so a change kept only in m_ptOrigin
    // would be lost there.
    if (m_pDib)
        m_pDib->SetHotSpot(origin);
}

void MImage::SetDib(MIDib *dib)
{
    // The new reference comes before the old one is dropped, so passing the bitmap already held
    // cannot destroy it in between. A texture already made is left as it is.
    if (dib)
        dib->AddRef();
    if (m_pDib)
        m_pDib->Release();
    m_pDib = dib;
}

int32_t MImage::OnChildChunk(const MClassRecord *record, const MChunkHeader *header, MStream *stream, MIObject **out)
{
    MIObject *child = nullptr;
    if (!CreateInstance(record, &child))
        return -2;
    void *found = nullptr;
    if (!child->QueryInterface(&MIID_DIB, &found))
    {
        child->Release();
        return -2;
    }
    // Three references are in play: the one from creation goes to the caller through out, the one
    // from QueryInterface is returned below, and SetDib takes the image's own.
    MIDib *dib = static_cast<MIDib *>(found);
    *out = child;
    // The size in the header counts the header itself, so only the rest is left for the child to
    // read. out is already set here, so a failed read still hands the child over.
    const int32_t result = child->Read(stream, static_cast<int32_t>(header->size - sizeof(MChunkHeader)));
    if (result >= 0)
        SetDib(dib);
    dib->Release();
    return result;
}

int32_t MImage::WritePayload(MFileDescriptorStream *stream)
{
    int32_t total = MResource2D::WritePayload(stream);
    if (total < 0 || !m_pDib)
        return total;
    void *found = nullptr;
    if (!m_pDib->QueryInterface(&MIID_OBJECT, &found))
        return total;
    MIObject *object = static_cast<MIObject *>(found);
    const int32_t written = object->Write(stream, 0);
    object->Release();
    // The result counts both parts: 20 bytes from the base and 500 from the bitmap give 520.
    return written < 0 ? -1 : total + written;
}

void MImage::OnLoaded()
{
    TakeBitmapValues();
}

void MImage::TakeBitmapValues()
{
    if (!m_pDib)
        return;
    m_nDuration = m_pDib->GetDuration();
    if (const POINT *hotSpot = m_pDib->GetHotSpot())
        m_ptOrigin = *hotSpot;
}

bool MImage::Attach(MIUnknown *services, int32_t flag)
{
    if (!m_pDib)
        return false;
    if (m_pTexture)
        return true;
    void *found = nullptr;
    if (!services || !services->QueryInterface(&MIID_RENDERER_2D, &found))
        return false;
    MRenderer *renderer = static_cast<MRenderer *>(found);
    TakeBitmapValues();
    void *made = nullptr;
    bool filled = false;
    if (renderer->CreateBitmapTexture(&made) && made)
    {
        m_pTexture = static_cast<MIImageTexture *>(made);
        filled = m_pTexture->CreateFromBitmap(renderer, m_pDib);
        if (!filled)
        {
            // An empty texture object would make the next Attach succeed without a picture.
            m_pTexture->Release();
            m_pTexture = nullptr;
        }
    }
    renderer->Release();
    if (filled && flag)
    {
        m_pDib->Release();
        m_pDib = nullptr;
    }
    return filled;
}

void MImage::Detach()
{
    if (m_pTexture)
    {
        m_pTexture->Release();
        m_pTexture = nullptr;
    }
}

void MImage::OnLostDevice()
{
    if (m_pTexture)
        m_pTexture->OnLostDevice();
}

void MImage::OnResetDevice()
{
    if (m_pTexture)
        m_pTexture->OnResetDevice();
}

bool MImage::CreatePlayer(const MPlayRange *, void **out)
{
    if (!out)
        return false;
    MImagePlayer *player = new (std::nothrow) MImagePlayer(this);
    *out = player ? static_cast<MIPlayer *>(player) : nullptr;
    return player != nullptr;
}

int32_t MImage::GetFrameCount()
{
    return 1;
}

void MImage::Draw(MRenderer *renderer, const POINT *position, const RECT *source)
{
    if (!m_pTexture || !renderer || !position)
        return;
    // With an origin of (10, 5), a position of (100, 50) puts the top left corner at (90, 45).
    const POINT at = {MCoordSub(position->x, m_ptOrigin.x), MCoordSub(position->y, m_ptOrigin.y)};
    renderer->DrawImage(m_pTexture, &at, nullptr, source, 0xFFFFFFFF);
}

bool MImage::HitTest(const POINT *pt)
{
    if (!m_pTexture || !pt)
        return false;
    const int32_t w = m_pTexture->GetWidth(), h = m_pTexture->GetHeight();
    // The point is relative to the draw position, so the origin is added back; 64 bits keep the
    // sum from overflowing. With origin (10, 5) and a 32 by 32 texture, x from -10 to 21 and y
    // from -5 to 26 hit.
    const int64_t x = int64_t(pt->x) + m_ptOrigin.x, y = int64_t(pt->y) + m_ptOrigin.y;
    return 0 <= x && x < w && 0 <= y && y < h;
}

int32_t MImage::GetDuration()
{
    return m_nDuration;
}

void MImage::SetDuration(int32_t ms)
{
    m_nDuration = ms;
}

void MImage::GetBounds(RECT *out)
{
    if (!out)
        return;
    if (!m_pTexture)
    {
        *out = {0, 0, 0, 0};
        return;
    }
    *out = {MCoordSub(0, m_ptOrigin.x), MCoordSub(0, m_ptOrigin.y), MCoordSub(m_pTexture->GetWidth(), m_ptOrigin.x),
            MCoordSub(m_pTexture->GetHeight(), m_ptOrigin.y)};
}

int32_t MImage::Export(const char *folder, const char *name)
{
    if (!m_pDib)
        return -1;
    MString own;
    GetName(&own);
    const std::string file = PlainFileName(name ? name : static_cast<const char *>(own));
    if (file.empty())
        return -1;
    const bool tga = m_pDib->GetBitsPerPixel() == 32;
    const std::string path = std::string(folder ? folder : "") + "\\" + file + (tga ? ".tga" : ".bmp");
    MFileStream stream;
    if (!stream.Open(path.c_str(), MFileStream::MODE_WRITE))
        return -1;
    return tga ? m_pDib->SaveTGA(&stream) : m_pDib->SaveBMP(&stream);
}
