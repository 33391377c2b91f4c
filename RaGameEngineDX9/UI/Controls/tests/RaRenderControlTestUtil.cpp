/*
 * Replaces real textures and the real icon table with named, counted ones, so that a drawing can
 * be checked as a list of strings. The counting table creates a named texture on first request and
 * logs what was asked. The control draws it into a recording renderer, and the Direct3D pointer
 * recorded there leads back to the name through one map shared by all named textures. The fixture
 * installs the table in its engine for its own lifetime, and its Draw runs the whole path once.
 */
#include "RaRenderControlTestUtil.h"

#include "MIBase2D.h"

#include <algorithm>
#include <cstdio>

namespace
{
// Keyed by address, so an entry must not outlive its texture: a later texture at the same address
// would answer to the old name.
std::map<IDirect3DTexture9 *, std::string> &Names()
{
    static std::map<IDirect3DTexture9 *, std::string> names;
    return names;
}

std::string Key(int a, int b, int c, int d)
{
    return std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c) + "," + std::to_string(d);
}
} // namespace

// Owned by its named texture: the references the picture gives back change nothing.
class RaNamedTexture::Inert : public IDirect3DTexture9
{
  public:
    // The out pointer is cleared before failing, as COM asks of a refused interface.
    HRESULT QueryInterface(REFIID, void **object) override
    {
        if (object)
            *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override
    {
        return 1;
    }
    // Never deletes: the owning unique_ptr does, whatever count the callers believe in.
    ULONG Release() override
    {
        return 1;
    }
    D3DRESOURCETYPE GetType() override
    {
        return D3DRTYPE_TEXTURE;
    }
    DWORD GetLevelCount() override
    {
        return 1;
    }
    HRESULT GetLevelDesc(UINT, D3DSURFACE_DESC *) override
    {
        return D3DERR_INVALIDCALL;
    }
    HRESULT GetSurfaceLevel(UINT, IDirect3DSurface9 **surface) override
    {
        if (surface)
            *surface = nullptr;
        return D3DERR_INVALIDCALL;
    }
    HRESULT LockRect(UINT, D3DLOCKED_RECT *, const RECT *, DWORD) override
    {
        return D3DERR_INVALIDCALL;
    }
    HRESULT UnlockRect(UINT) override
    {
        return D3DERR_INVALIDCALL;
    }
};

// The Direct3D texture is built first because it is declared first in the class; the VaCTexture
// takes its pointer.
RaNamedTexture::RaNamedTexture(const std::string &name, int width, int height)
    : m_pD3D(std::make_unique<Inert>()), m_pTexture(std::make_unique<VaCTexture>(m_pD3D.get(), width, height))
{
    Names()[m_pD3D.get()] = name;
}

RaNamedTexture::~RaNamedTexture()
{
    Names().erase(m_pD3D.get());
    // Dropped while the Direct3D texture it refers to still exists.
    m_pTexture.reset();
}

VaCTexture *RaNamedTexture::Get()
{
    return m_pTexture.get();
}

std::string RaNamedTexture::NameOf(IDirect3DTexture9 *texture)
{
    if (!texture)
        return "";
    auto it = Names().find(texture);
    return it == Names().end() ? "?" : it->second;
}

VaCTexture *RaCountingIconDB::Named(const std::string &name, int width, int height)
{
    // One texture per name, kept until the table is destroyed; the size counts only at the first
    // request.
    std::unique_ptr<RaNamedTexture> &texture = m_Textures[name];
    if (!texture)
        texture = std::make_unique<RaNamedTexture>(name, width, height);
    return texture->Get();
}

VaCTexture *RaCountingIconDB::CreateIconTexture(int kind, int index, int variant, int reserved)
{
    // Logged before the check for a missing picture, so failed requests show too; only a
    // successful one adds a reference.
    acquires.push_back(Key(kind, index, variant, reserved));
    if (missing.count({kind, index}))
        return nullptr;
    ++refs[std::make_tuple(kind, index, variant, reserved)];
    return Named("held " + std::to_string(kind) + "," + std::to_string(index) + "," + std::to_string(variant), 32, 32);
}

void RaCountingIconDB::ReleaseIconTexture(int kind, int index, int variant, int reserved)
{
    releases.push_back(Key(kind, index, variant, reserved));
    // A key that was never taken starts at 0 here and drops to -1, which Held reports as 1000.
    --refs[std::make_tuple(kind, index, variant, reserved)];
}

VaCTexture *RaCountingIconDB::GetIconTexture(int kind, int index, int flag, int reserved)
{
    lookups.push_back(Key(kind, index, flag, reserved));
    if (missing.count({kind, index}))
        return nullptr;
    // Takes no reference; the prefix "icon" instead of "held" tells a look-up from a counted icon
    // in the drawn list.
    return Named("icon " + std::to_string(kind) + "," + std::to_string(index) + "," + std::to_string(flag), 32, 32);
}

VaCTexture *RaCountingIconDB::GetDigitIcon(int digit)
{
    ++sharedCalls;
    return digit >= 0 && digit <= 9 ? Named("digit " + std::to_string(digit), 10, 12) : nullptr;
}

VaCTexture *RaCountingIconDB::GetKeyLabelIcon(int label)
{
    ++sharedCalls;
    if (label < 0 || label > 10)
        return nullptr;
    // Label 10 is the letter F, 0 to 9 are the digits.
    return Named(label == 10 ? std::string("key F") : "key " + std::to_string(label), 12, 14);
}

VaCTexture *RaCountingIconDB::GetOverlayIcon()
{
    ++sharedCalls;
    return Named("overlay", 40, 40);
}

VaCSharedTexture *RaCountingIconDB::GetFallbackTexture()
{
    ++sharedCalls;
    return &fallback;
}

int RaCountingIconDB::Held() const
{
    int held = 0;
    // Counts are not simply summed, since one leak (+1) and one surplus release (-1) would give 0;
    // this way they give 1001.
    for (const auto &entry : refs)
        held += entry.second < 0 ? 1000 : entry.second;
    return held;
}

int RaCountingIconDB::Calls() const
{
    return int(acquires.size() + releases.size() + lookups.size()) + sharedCalls;
}

std::vector<std::string> RaDrawnImages(const MRecordingRenderer &renderer)
{
    std::vector<std::string> drawn;
    for (const MRecordingRenderer::IMAGEDRAW &image : renderer.m_ImageDraws)
    {
        char line[96];
        // Four numbers of at most 11 characters and 8 hex digits fit the buffer; the name is
        // joined outside it, so its length does not matter.
        std::snprintf(line, sizeof(line), " (%d,%d) %dx%d %08X", image.at.x, image.at.y, image.width, image.height,
                      image.colour);
        drawn.push_back(RaNamedTexture::NameOf(image.texture) + line);
    }
    return drawn;
}

int RaKitShapes(const MRecordingRenderer &renderer)
{
    return int(std::count_if(renderer.m_Calls.begin(), renderer.m_Calls.end(),
                             [](const std::string &call) { return call.rfind("DrawShape(", 0) == 0; }));
}

RaRenderControlTest::RaRenderControlTest() : m_Engine(&m_UITable)
{
    // Taken out again in the destructor, while m_Icons still exists.
    m_Engine.SetIIconTexDB(&m_Icons);
}

RaRenderControlTest::~RaRenderControlTest()
{
    m_Engine.SetIIconTexDB(nullptr);
}

std::vector<std::string> RaRenderControlTest::Draw(MIBase2D *control, int *shapes)
{
    // A new recorder for each call, so the result holds this drawing's images only.
    MRecordingRenderer renderer;
    const POINT origin = {5, 5};
    control->Draw(&renderer, &origin);
    EXPECT_TRUE(renderer.m_Faults.empty());
    if (shapes)
        *shapes = RaKitShapes(renderer);
    return RaDrawnImages(renderer);
}
