#include "RaUIElementTestUtil.h"

#include "VaCVane3D3.h"

#include "Platform/Window/WinUser.h"
#include "Platform/Window/WinUserTesting.h"
#include "TestSupport/OffscreenGL.h"
#include "TestSupport/WholeFile.h"

#include <gtest/gtest.h>

#include <filesystem>

bool operator==(const RECT &a, const RECT &b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::ostream &operator<<(std::ostream &out, const RECT &r)
{
    return out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

void RaRecordingSprite::Begin()
{
    EXPECT_EQ(begins, ends) << "Begin inside a pass";
    ++begins;
}

void RaRecordingSprite::End()
{
    ++ends;
    EXPECT_EQ(begins, ends) << "End outside a pass";
}

void RaRecordingSprite::Draw(VaCTexture *texture, const RECT *source, const RECT *destination, DWORD colour,
                             const VaVector3 &centre)
{
    EXPECT_EQ(begins, ends + 1) << "drawn outside Begin and End";
    EXPECT_EQ(0.0f, centre.x);
    EXPECT_EQ(0.0f, centre.y);
    drawn.push_back({texture, *source, *destination, colour});
}

void RaRecordingSprite::DrawAt(VaCTexture *, const RECT *, int, int)
{
    ADD_FAILURE() << "DrawAt";
}

void RaRecordingSprite::DrawSized(VaCTexture *, const RECT *, int, int, int, int, DWORD)
{
    ADD_FAILURE() << "DrawSized";
}

void RaRecordingSprite::DrawScaled(VaCTexture *, int, int, float, float, DWORD)
{
    ADD_FAILURE() << "DrawScaled";
}

void RaRecordingSprite::Clear()
{
    begins = ends = 0;
    drawn.clear();
}

VaCTexture *RaLedgerUITextureDB::AddFile(const std::string &name, int width, int height)
{
    auto &file = files[name];
    file = std::make_unique<VaCTexture>(nullptr, width, height);
    return file.get();
}

int RaLedgerUITextureDB::LoadTexture(int width, int height, const char *fileName, int archive)
{
    loads.push_back(std::string(fileName) + " " + std::to_string(width) + " " + std::to_string(height) + " " +
                    std::to_string(archive));
    if (!files.count(fileName))
        return 0;
    ids[nextID] = fileName;
    return nextID++;
}

VaCTexture *RaLedgerUITextureDB::GetTexture(int id)
{
    auto held = ids.find(id);
    return held == ids.end() ? nullptr : files[held->second].get();
}

void RaLedgerUITextureDB::ReleaseTexture(int id)
{
    EXPECT_EQ(1u, ids.erase(id)) << "released id " << id << " not held";
}

int RaLedgerUITextureDB::LoadPicture(const char *fileName, int archive)
{
    pictures.push_back(std::string(fileName) + " " + std::to_string(archive));
    picture = fileName;
    return 1;
}

VaCTexture *RaLedgerUITextureDB::GetPicturePart(int part)
{
    if (picture.empty() || part < 0 || part > 3 || !pictureParts[part])
        return nullptr;
    return &parts[part];
}

void RaLedgerUITextureDB::UnloadPicture()
{
    picture.clear();
    ++unloads;
}

void RaLedgerUITextureDB::FreeUnusedTextures()
{
}

void RaLedgerUITextureDB::ReleaseEpisodeTextures()
{
}

VaCTexture *RaLedgerUITextureDB::GetDanceMachineTexture()
{
    return danceMachine;
}

void RaLedgerUITextureDB::PrepareDanceMachineTexture()
{
    ++danceMachinePrepared;
}

VaCTexture *RaLedgerUITextureDB::GetInvenAvatarTexture()
{
    return invenAvatar;
}

void RaLedgerUITextureDB::PrepareInvenAvatarTexture()
{
    ++invenAvatarPrepared;
}

VaCTexture *RaLedgerUITextureDB::GetEpisodeClearAvatarTexture()
{
    return episodeClearAvatar;
}

void RaLedgerUITextureDB::PrepareEpisodeClearAvatarTexture()
{
    ++episodeClearAvatarPrepared;
}

std::multiset<std::string> RaLedgerUITextureDB::Held() const
{
    std::multiset<std::string> held;
    for (const auto &entry : ids)
        held.insert(entry.second);
    return held;
}

RaElementTestEngine::RaElementTestEngine(RaIUITextureDB *table)
{
    SetUITexDB(table);
}

RaElementTestEngine::~RaElementTestEngine()
{
    SetUITexDB(nullptr);
    m_ppIRD = nullptr;
    m_nIRDCount = 0;
}

void RaElementTestEngine::SetArchive(int index, KoCIRD *archive)
{
    if (m_Archives.size() <= size_t(index))
        m_Archives.resize(size_t(index) + 1, nullptr);
    m_Archives[size_t(index)] = archive;
    m_ppIRD = m_Archives.data();
    m_nIRDCount = static_cast<int>(m_Archives.size());
}

bool RaMakeUIArchive(const std::string &folder, const std::vector<RaTestUIFile> &files, KoCIRD &archive)
{
    namespace fs = std::filesystem;
    const fs::path source = fs::path(folder) / "src";
    std::set<std::string> top;
    for (const RaTestUIFile &file : files)
    {
        std::string path = file.name;
        for (char &c : path)
            if (c == '\\')
                c = '/';
        const fs::path target = source / path;
        fs::create_directories(target.parent_path());
        WriteWholeFile(target.string(), file.bytes);
        top.insert(fs::path(path).begin()->string());
    }
    if (top.empty())
    {
        // An archive with one other file, so that it opens.
        fs::create_directories(source);
        WriteWholeFile((source / "other.txt").string(), "x");
        top.insert("other.txt");
    }
    std::vector<const char *> names;
    for (const std::string &name : top)
        names.push_back(name.c_str());
    const std::string path = (fs::path(folder) / "UI.IRD").string();
    return archive.MakeIRD(path.c_str(), source.string().c_str(), names.data(), int(names.size())) == 1 &&
           archive.OpenIRD(path.c_str(), 1) == 1;
}

class RaOffscreenLibrary::Callbacks : public VaIGameCallbacks
{
  public:
    int GetCameraView(QxIObject *, VACAMERAVIEW &) override
    {
        return 0;
    }
    KoCIRD *GetArchive(int index) override
    {
        return index == 20 ? archive : nullptr;
    }
    KoCIRD *archive = nullptr;
};

RaOffscreenLibrary::RaOffscreenLibrary(int width, int height, KoCIRD *uiArchive)
    : m_pCallbacks(std::make_unique<Callbacks>()), m_nHeight(height)
{
    m_pCallbacks->archive = uiArchive;
    UseOffscreenVideo();
    if (!PlatformSetWindowBackend(PLATFORM_WINDOWS_SDL))
        return;
    WNDCLASSA wc{};
    wc.lpfnWndProc = &DefWindowProcA;
    wc.lpszClassName = "RaElementTest";
    RegisterClassA(&wc);
    m_hWnd =
        CreateWindowExA(0, "RaElementTest", "", WS_OVERLAPPED, 0, 0, width, height, nullptr, nullptr, nullptr, nullptr);
    if (!m_hWnd)
        return;
    VaINITINFO info = {m_hWnd, width, height, 32, 0, 0, 0, 1, m_pCallbacks.get()};
    m_pLibrary = new VaCVane3D3(nullptr);
    if (m_pLibrary->Init(&info) != 1 || m_pLibrary->InitDeviceObjects() != 1)
        return;
    m_pEngine = new RaCGameEngine(nullptr);
    m_pEngine->SetUITexDB(Table());
    m_pEngine->SetIIconTexDB(Icons());
    m_bReady = true;
}

RaOffscreenLibrary::~RaOffscreenLibrary()
{
    if (m_pEngine)
    {
        m_pEngine->SetUITexDB(nullptr);
        m_pEngine->SetIIconTexDB(nullptr);
        m_pEngine->Release();
    }
    if (m_pLibrary)
        m_pLibrary->Release();
    if (m_hWnd)
        DestroyWindow(m_hWnd);
    UnregisterClassA("RaElementTest", nullptr);
    PlatformSetWindowBackend(PLATFORM_WINDOWS_HEADLESS);
}

bool RaOffscreenLibrary::Ready() const
{
    return m_bReady;
}

VaCSprite *RaOffscreenLibrary::Sprite()
{
    return m_pLibrary->GetSprite();
}

RaIUITextureDB *RaOffscreenLibrary::Table()
{
    return static_cast<RaIUITextureDB *>(m_pLibrary->GetUITextureDB());
}

void RaOffscreenLibrary::Clear(DWORD colour)
{
    m_pLibrary->GetDevice()->Clear(0, nullptr, D3DCLEAR_TARGET, colour, 1.0f, 0);
}

uint32_t RaOffscreenLibrary::Pixel(int x, int y) const
{
    return BackBufferPixel(x, y, m_nHeight) & 0xFFFFFF;
}

IDirect3DDevice9 *RaOffscreenLibrary::Device()
{
    return m_pLibrary ? m_pLibrary->GetDevice() : nullptr;
}

HWND RaOffscreenLibrary::Window() const
{
    return m_hWnd;
}

RaIIconTextureDB *RaOffscreenLibrary::Icons()
{
    return m_pLibrary ? static_cast<RaIIconTextureDB *>(m_pLibrary->GetIconTextureDB()) : nullptr;
}
