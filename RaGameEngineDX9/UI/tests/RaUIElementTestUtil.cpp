#include "RaUIElementTestUtil.h"

#include "VaCVane3D3.h"

#include "MBufferedStream.h"
#include "MClassRecord.h"
#include "MKitClasses.h"
#include "MMemoryReadStream.h"
#include "MModuleManager.h"
#include "MObject.h"
#include "MPage.h"
#include "MRenderer.h"
#include "MResourceCollection.h"
#include "MServiceList.h"

#include "QxMESSAGE.h"

#include "Platform/Direct3D9/WinGdiFontTesting.h"
#include "Platform/Window/WinUser.h"
#include "Platform/Window/WinUserTesting.h"
#include "Platform/Base/WinModuleTesting.h"
#include "TestSupport/OffscreenGL.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

// Compares the edges as they stand: two empty rectangles at different places are unequal, and
// swapped edges are not put in order.
bool operator==(const RECT &a, const RECT &b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::ostream &operator<<(std::ostream &out, const RECT &r)
{
    return out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

// Equal counts mean that no pass is open, so a second Begin without an End is caught here by the
// counts differing.
void RaRecordingSprite::Begin()
{
    EXPECT_EQ(begins, ends) << "Begin inside a pass";
    ++begins;
}

void RaRecordingSprite::End()
{
    // Counted before the check, so that a matched End brings the counts level again, for example 1
    // and 1, while a stray one gives 1 and 2.
    ++ends;
    EXPECT_EQ(begins, ends) << "End outside a pass";
}

// Exactly one pass must be open, which shows as begins being one ahead of ends. Both rectangles
// are read through their pointers and copied, so they must not be null but may be temporaries of
// the caller.
void RaRecordingSprite::Draw(VaCTexture *texture, const RECT *source, const RECT *destination, DWORD colour,
                             const VaVector3 &centre)
{
    EXPECT_EQ(begins, ends + 1) << "drawn outside Begin and End";
    // Without turnsAndScales the picture must not be turned, so x and y of the vector have to be
    // zero; z is recorded but not checked.
    if (!turnsAndScales)
    {
        EXPECT_EQ(0.0f, centre.x);
        EXPECT_EQ(0.0f, centre.y);
    }
    drawn.push_back({texture, *source, *destination, colour, centre});
}

// Fails the test whenever it is reached and records nothing.
void RaRecordingSprite::DrawAt(VaCTexture *, const RECT *, int, int)
{
    ADD_FAILURE() << "DrawAt";
}

void RaRecordingSprite::DrawSized(VaCTexture *, const RECT *, int, int, int, int, DWORD)
{
    ADD_FAILURE() << "DrawSized";
}

// Records the whole texture as the source and works out the destination from the scale, so that a
// test can compare it like a Draw.
void RaRecordingSprite::DrawScaled(VaCTexture *texture, int x, int y, float scaleX, float scaleY, DWORD colour)
{
    if (!turnsAndScales)
    {
        ADD_FAILURE() << "DrawScaled";
        return;
    }
    EXPECT_EQ(begins, ends + 1) << "drawn outside Begin and End";
    // One scale is stored per picture, so the two directions must agree.
    EXPECT_EQ(scaleX, scaleY);
    const RECT whole = {0, 0, texture ? texture->GetWidth() : 0, texture ? texture->GetHeight() : 0};
    // A 64 by 32 texture at (10, 20) with scale 0.5 gives (10, 20, 42, 36). The cast cuts
    // fractions off, and a null texture gives an empty rectangle at the point.
    const RECT at = {x, y, x + static_cast<LONG>(whole.right * scaleX), y + static_cast<LONG>(whole.bottom * scaleY)};
    drawn.push_back({texture, whole, at, colour, VaVector3(0.0f, 0.0f, 0.0f), scaleX});
}

// Forgets the passes and pictures but keeps turnsAndScales, which is the test's setting and not a
// record.
void RaRecordingSprite::Clear()
{
    begins = ends = 0;
    drawn.clear();
}

// Adding a name again destroys the earlier texture, so pointers to it must not be kept. Ids
// already handed out for that name then answer the new one.
VaCTexture *RaLedgerUITextureDB::AddFile(const std::string &name, int width, int height)
{
    auto &file = files[name];
    file = std::make_unique<VaCTexture>(nullptr, width, height);
    return file.get();
}

int RaLedgerUITextureDB::LoadTexture(int width, int height, const char *fileName, int archive)
{
    // Noted before the file is looked up, so loads that fail are listed too.
    loads.push_back(std::string(fileName) + " " + std::to_string(width) + " " + std::to_string(height) + " " +
                    std::to_string(archive));
    // An unknown name answers 0, which cannot be mistaken for an id because those count up from
    // 100.
    if (!files.count(fileName))
        return 0;
    // A fresh id is given on each successful load, so a file loaded twice holds two ids and needs
    // two releases.
    ids[nextID] = fileName;
    return nextID++;
}

// Goes from id to name to file on each call; a released or unknown id answers null.
VaCTexture *RaLedgerUITextureDB::GetTexture(int id)
{
    auto held = ids.find(id);
    return held == ids.end() ? nullptr : files[held->second].get();
}

// Erasing tells how many entries went: 1 for a held id, 0 for one released twice or never given,
// which fails the test.
void RaLedgerUITextureDB::ReleaseTexture(int id)
{
    EXPECT_EQ(1u, ids.erase(id)) << "released id " << id << " not held";
}

// Succeeds for whatever name is asked, and replaces a picture still loaded without counting an
// unload.
int RaLedgerUITextureDB::LoadPicture(const char *fileName, int archive)
{
    pictures.push_back(std::string(fileName) + " " + std::to_string(archive));
    picture = fileName;
    return 1;
}

VaCTexture *RaLedgerUITextureDB::GetPicturePart(int part)
{
    // The range is tested before pictureParts is indexed. The four parts are the same objects
    // whichever picture is loaded, so a test tells pictures apart by the name in picture.
    if (picture.empty() || part < 0 || part > 3 || !pictureParts[part])
        return nullptr;
    return &parts[part];
}

// Counts the call even when no picture is loaded, so a test can notice a needless unload.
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

// A multiset keeps repeats: a file loaded twice and released once is still listed once.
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

// The base destructor runs after this body and after m_Archives is destroyed. Clearing the
// pointers first keeps it from reaching the test's objects or the freed array.
RaElementTestEngine::~RaElementTestEngine()
{
    m_pSoundMgr = nullptr; // the test's
    SetUITexDB(nullptr);
    m_ppIRD = nullptr;
    m_nIRDCount = 0;
}

void RaElementTestEngine::SetArchive(int index, KoCIRD *archive)
{
    // Grows only when needed and fills the gap with null: index 20 on an empty engine makes 21
    // entries, the first 20 of them null. The index must not be negative.
    if (m_Archives.size() <= size_t(index))
        m_Archives.resize(size_t(index) + 1, nullptr);
    m_Archives[size_t(index)] = archive;
    // Growing the vector can move its storage, so the base's pointer and count are taken anew on
    // each call.
    m_ppIRD = m_Archives.data();
    m_nIRDCount = static_cast<int>(m_Archives.size());
}

void RaElementTestEngine::SetSoundMgr(QxISoundMgr *soundMgr)
{
    m_pSoundMgr = soundMgr;
}

// Walks the queue from its head and copies each message out, leaving the queue as it was.
std::vector<RaElementTestEngine::POSTED> RaElementTestEngine::Posted() const
{
    std::vector<POSTED> posted;
    for (const QxMESSAGE *msg = m_MsgQueue.m_pHead; msg; msg = msg->GetNext())
        posted.push_back({msg->nSender, msg->nReceiver, msg->nType, msg->nParam, msg->dwValue1, msg->dwValue2});
    return posted;
}

HRESULT RaRecordingDevice::QueryInterface(REFIID, void **)
{
    return E_NOINTERFACE;
}

ULONG RaRecordingDevice::AddRef()
{
    return 1;
}

ULONG RaRecordingDevice::Release()
{
    return 1;
}

HRESULT RaRecordingDevice::TestCooperativeLevel()
{
    return D3D_OK;
}

HRESULT RaRecordingDevice::GetDeviceCaps(D3DCAPS9 *)
{
    return D3D_OK;
}

void RaRecordingDevice::SetCursorPosition(int, int, DWORD)
{
}

BOOL RaRecordingDevice::ShowCursor(BOOL)
{
    return TRUE;
}

HRESULT RaRecordingDevice::Reset(D3DPRESENT_PARAMETERS *)
{
    return D3D_OK;
}

HRESULT RaRecordingDevice::Present(const RECT *, const RECT *, HWND, const RGNDATA *)
{
    return D3D_OK;
}

HRESULT RaRecordingDevice::BeginScene()
{
    return D3D_OK;
}

HRESULT RaRecordingDevice::EndScene()
{
    return D3D_OK;
}

HRESULT RaRecordingDevice::Clear(DWORD, const D3DRECT *, DWORD, D3DCOLOR, float, DWORD)
{
    return D3D_OK;
}

// The viewport is stored twice: as the current one for GetViewport and in the history for the
// test. A null pointer is refused and leaves both alone.
HRESULT RaRecordingDevice::SetViewport(const D3DVIEWPORT9 *set)
{
    if (!set)
        return D3DERR_INVALIDCALL;
    viewport = *set;
    viewports.push_back(*set);
    return D3D_OK;
}

HRESULT RaRecordingDevice::GetViewport(D3DVIEWPORT9 *out)
{
    if (!out)
        return D3DERR_INVALIDCALL;
    *out = viewport;
    return D3D_OK;
}

// Appends without looking for an earlier entry, so setting a state twice leaves two entries and a
// test can check the order.
HRESULT RaRecordingDevice::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    states.push_back({state, value});
    return D3D_OK;
}

// Answers from the recorded history, so a state not set since the last Forget reads 0 and not
// Direct3D's default.
HRESULT RaRecordingDevice::GetRenderState(D3DRENDERSTATETYPE state, DWORD *value)
{
    if (!value)
        return D3DERR_INVALIDCALL;
    *value = State(state);
    return D3D_OK;
}

HRESULT RaRecordingDevice::SetTexture(DWORD stage, IDirect3DBaseTexture9 *texture)
{
    // Another stage fails the test, yet the texture is still added to the list.
    EXPECT_EQ(0u, stage);
    textures.push_back(texture);
    return D3D_OK;
}

HRESULT RaRecordingDevice::SetFVF(DWORD set)
{
    fvf = set;
    return D3D_OK;
}

// The number of vertices follows from the primitive type: a strip of 2 triangles reads 4 vertices,
// a list of 2 reads 6. At a stride of 20 that is 80 or 120 bytes.
HRESULT RaRecordingDevice::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void *vertexData,
                                           UINT stride)
{
    // Only strips and lists of triangles are drawn here.
    const UINT vertices = type == D3DPT_TRIANGLESTRIP ? primitiveCount + 2 : primitiveCount * 3;
    if (!vertexData || !primitiveCount || !stride)
        return D3DERR_INVALIDCALL;
    const uint8_t *bytes = static_cast<const uint8_t *>(vertexData);
    // The vertices are copied because the caller's memory need not outlive the call. The format
    // saved with them is the one from the latest SetFVF.
    draws.push_back(
        {type, primitiveCount, stride, fvf, std::vector<uint8_t>(bytes, bytes + size_t(vertices) * stride)});
    return D3D_OK;
}

DWORD RaRecordingDevice::State(D3DRENDERSTATETYPE state, DWORD otherwise) const
{
    // Searched from the back, so the latest setting wins over earlier ones of the same state.
    for (auto it = states.rbegin(); it != states.rend(); ++it)
        if (it->state == state)
            return it->value;
    return otherwise;
}

// Drops the histories only. The current viewport and vertex format stay, but render states live in
// their history alone and read as unset afterwards.
void RaRecordingDevice::Forget()
{
    viewports.clear();
    states.clear();
    textures.clear();
    draws.clear();
}

int RaRecordingFont::PutText(const char *text, int count, RECT *rect, DWORD format, DWORD colour)
{
    // The text must be passed as null-terminated, with -1 for the count, since the length is taken
    // with strlen.
    EXPECT_EQ(-1, count);
    if (!text || !rect)
        return 0;
    if (format & VAFONT_CALCRECT)
    {
        ++measures;
        // With widthPerByte 7, "abcd" at left 10 ends at 10 + 4 * 7 = 38; with 0 it ends at 110.
        // Bytes are counted, so a two-byte character is twice as wide as a Latin one.
        rect->right = rect->left + (widthPerByte ? LONG(std::strlen(text)) * widthPerByte : 100);
        rect->bottom = rect->top + height;
        return height;
    }
    // Only real drawing gets here. Text and rectangle are copied, so later changes by the caller
    // do not alter the record.
    puts.push_back({text, *rect, format, colour});
    return height;
}

IDirect3DDevice9 *RaRecordingVane3D3::GetDevice()
{
    return hasDevice ? &device : nullptr;
}

VaCFont *RaRecordingVane3D3::CreateFont(int width, int height, const char *face, int weight, int italic, int underline,
                                        int charSet)
{
    // Noted before the refusal, so a test also sees requests that got no font.
    fontsAsked.push_back(std::to_string(width) + " " + std::to_string(height) + " " + (face ? face : "(null)") + " " +
                         std::to_string(weight) + " " + std::to_string(italic) + " " + std::to_string(underline) + " " +
                         std::to_string(charSet));
    if (refuseFonts)
        return nullptr;
    // Each font is allocated on its own, so pointers handed out stay valid when the vector grows.
    // The measures are copied in, and later changes to fontHeight affect only fonts made
    // afterwards.
    fonts.push_back(std::make_unique<RaRecordingFont>());
    fonts.back()->height = fontHeight;
    fonts.back()->widthPerByte = fontWidthPerByte;
    return fonts.back().get();
}

// Counts the release but keeps the font, so a test can still read what was drawn with it.
void RaRecordingVane3D3::ReleaseFont(VaCFont *font)
{
    EXPECT_NE(nullptr, font);
    ++released;
}

RaRecordingFont *RaRecordingVane3D3::LastFont() const
{
    return fonts.empty() ? nullptr : fonts.back().get();
}

const char RA_DEJAVU_SANS_FILE[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Creates a font from the description below and asks the platform layer which file it opened. The
// answer is taken before DeleteObject, while the handle is still valid.
std::string RaIconGlyphFontFile()
{
    LOGFONTA face = {};
    face.lfHeight = 14;
    face.lfWeight = 700;
    face.lfCharSet = DEFAULT_CHARSET;
    std::strcpy(face.lfFaceName, "Arial");
    HFONT font = CreateFontIndirectA(&face);
    const std::string file = PlatformGdiFontFile(font);
    DeleteObject(font);
    return file;
}

// Writes the files as a tree under "src" in the folder, then packs the top-level entries of that
// tree into UI.IRD and opens it through the caller's archive.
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
        // Only the first part of a path is kept: "ui\login\a.tga" is written as ui/login/a.tga and
        // adds "ui". The set lists a folder once however many files it holds.
        top.insert(fs::path(path).begin()->string());
    }
    if (top.empty())
    {
        // An archive with one other file, so that it opens.
        fs::create_directories(source);
        WriteWholeFile((source / "other.txt").string(), "x");
        top.insert("other.txt");
    }
    // The pointers refer to the strings inside the set, so the set must not change until the
    // archive is made.
    std::vector<const char *> names;
    for (const std::string &name : top)
        names.push_back(name.c_str());
    const std::string path = (fs::path(folder) / "UI.IRD").string();
    // Both calls report success as 1, and opening is not tried when packing failed.
    return archive.MakeIRD(path.c_str(), source.string().c_str(), names.data(), int(names.size())) == 1 &&
           archive.OpenIRD(path.c_str(), 1) == 1;
}

// What the 3D library asks of the game: the UI archive is answered at index 20 and null at the
// others, and the camera view is left unwritten with the answer 0.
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

// Each step needs the one before it, and a failure returns early with m_bReady still false. The
// destructor then takes down just what was made.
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
    // The library is given a plain pointer to the callbacks. They are a member, so they are still
    // alive when the destructor releases the library.
    VaINITINFO info = {m_hWnd, width, height, 32, 0, 0, 0, 1, m_pCallbacks.get()};
    m_pLibrary = new VaCVane3D3(nullptr);
    if (m_pLibrary->Init(&info) != 1 || m_pLibrary->InitDeviceObjects() != 1)
        return;
    // The engine comes last because the tables it hands out are the library's.
    m_pEngine = new RaCGameEngine(nullptr);
    m_pEngine->SetUITexDB(Table());
    m_pEngine->SetIIconTexDB(Icons());
    m_bReady = true;
}

// Runs against the order of construction. The engine drops the library's tables before either is
// released, the library goes while its window still exists, and the class can be unregistered only
// once its window is destroyed.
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

// Reads through the library without a check, so call it only once Ready has answered true; the
// same holds for Table, Clear and Pixel.
VaCSprite *RaOffscreenLibrary::Sprite()
{
    return m_pLibrary->GetSprite();
}

VaIVane3D3 *RaOffscreenLibrary::Library()
{
    return m_pLibrary;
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
    // The mask removes the top byte, so 0xFF102030 is answered as 0x102030.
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

// The module folder must be set before the manager is asked for the plug-in by file name. The
// library has to outlive this object, because the renderer works on its device.
RaRealRenderer::RaRealRenderer(RaOffscreenLibrary &library, int width, int height)
    : m_pModules(std::make_unique<ScratchDir>()), m_pManager(std::make_unique<MModuleManager>())
{
#ifdef RAUI_REAL_RENDERER
    std::filesystem::copy_file(RAUI_REAL_RENDERER, std::filesystem::path(m_pModules->Path()) /
                                                       std::filesystem::path(RAUI_REAL_RENDERER).filename());
#endif
    PlatformSetModuleFolder(m_pModules->Path().c_str());
    MRegisterKitClasses();
    void *made = nullptr;
    if (!m_pManager->CreateObject("PaneRenderDX9.dll", &MIID_RENDERER, &made))
    {
        ADD_FAILURE() << "no renderer plug-in";
        return;
    }
    m_pRenderer = static_cast<MRenderer *>(made);
    // A negative result is a failure, as with an HRESULT.
    if (m_pRenderer->Init(library.Device(), library.Window()) < 0)
        ADD_FAILURE() << "the renderer did not start on the device";
    const RECT screen = {0, 0, width, height};
    m_pRenderer->SetScreenRect(&screen);
}

// The renderer is shut down and released while the manager still exists. The members then go in
// reverse order of declaration, so the scratch folder is removed after the manager.
RaRealRenderer::~RaRealRenderer()
{
    if (m_pRenderer)
    {
        m_pRenderer->Shutdown();
        m_pRenderer->Release();
    }
    PlatformSetModuleFolder(nullptr);
}

MRenderer *RaRealRenderer::Get() const
{
    return m_pRenderer;
}

// Builds the bytes a page would hold for the font and has the object read them, so the font is set
// up by its own loading code.
bool RaAddRendererFont(MPage *page, const char *name, int32_t height)
{
    static const char NANUM_GOTHIC[] = "\xB3\xAA\xB4\xAE\xB0\xED\xB5\xF1"; // 나눔고딕
    uint32_t classId = 0x01010300;
    void *made = nullptr;
    if (!MClassRecord::CreateObjectByID(&classId, &MIID_OBJECT, &made))
    {
        ADD_FAILURE() << "no font class of the renderer plug-in";
        return false;
    }
    MIObject *object = static_cast<MIObject *>(made);
    // Two null-terminated strings followed by three 4-byte numbers: a one-letter name gives 2 + 9
    // + 12 = 23 bytes. The terminators are appended as characters because joining C strings would
    // drop them.
    std::string payload = std::string(name) + '\0' + NANUM_GOTHIC + '\0';
    for (int32_t value : {height, 0, 0}) // height, weight, italic
        payload.append(reinterpret_cast<const char *>(&value), 4);
    MMemoryReadStream source(payload.data(), int32_t(payload.size()));
    MBufferedStream stream(&source, 64);
    void *resource = nullptr;
    // The read must use up the payload exactly; a shorter or longer count means the layout does
    // not match. The resource interface is asked for only after that.
    const bool read = object->Read(&stream, int32_t(payload.size())) == int32_t(payload.size()) &&
                      object->QueryInterface(&MIID_RESOURCE, &resource);
    if (read)
    {
        page->EnsureCollections();
        page->GetResources()->Insert(page->GetResources()->End(), static_cast<MIResource *>(resource));
        // Gives back the reference QueryInterface took, now that the resource is in the
        // collection. The object's own reference is released below on both paths.
        static_cast<MIResource *>(resource)->Release();
    }
    else
        ADD_FAILURE() << "the font's payload does not read";
    object->Release();
    return read;
}

// The service list is how the page finds the renderer. It is needed only for this call and is
// released whether or not attaching worked.
bool RaAttachPageResources(MPage *page, MRenderer *renderer)
{
    MServiceList *services = new MServiceList;
    services->Add(renderer);
    const bool attached = page->AttachResources(services, 0);
    services->Release();
    if (!attached)
        ADD_FAILURE() << "the page's resources do not attach";
    return attached;
}
