/*
 * Implements resources that do no real drawing or playing but leave traces a test can read. A 2D
 * resource creates players, and each player holds a reference to its resource, reads the
 * resource's name and bounds when asked, and writes its calls to its own list. Draws also go to a
 * list shared by all players, which shows their order across players. The wave counts how often it
 * is played, and the font answers with sizes computed from its descriptor.
 */
#include "TestSupport/MTestResource2D.h"

#include "MClassRecord.h"

// The record is a function-local static, built on the first call, and later calls return the same
// object. Its address therefore identifies the class.
MClassRecord &MTestResource2D::Class()
{
    static MClassRecord record("MTestImage2D", &MResource::s_Class, nullptr, 0x01010200, MClassRecord::REGISTER_LATER);
    return record;
}

MTestResource2D::MTestResource2D(const char *name, int32_t frames) : m_nFrames(frames)
{
    // m_Name belongs to the base class, so it can't be set in the initializer list.
    m_Name = name;
}

int32_t MTestResource2D::AddRef()
{
    return MResource::AddRef();
}

int32_t MTestResource2D::Release()
{
    return MResource::Release();
}

bool MTestResource2D::QueryInterface(const MInterfaceID *id, void **out)
{
    // The base class answers first; only an id it does not know is compared with the 2D interface.
    if (MResource::QueryInterface(id, out))
        return true;
    if (id && *id == MIID_RESOURCE2D)
        return Answer(static_cast<MIResource2D *>(this), out);
    return false;
}

const MClassRecord *MTestResource2D::GetRuntimeClass() const
{
    return &Class();
}

bool MTestResource2D::Attach(MIUnknown *, int32_t)
{
    return true;
}

void MTestResource2D::Detach()
{
}

void MTestResource2D::OnLostDevice()
{
}

void MTestResource2D::OnResetDevice()
{
}

void MTestResource2D::GetName(MString *out)
{
    MResource::GetName(out);
}

void MTestResource2D::SetName(const char *name)
{
    MResource::SetName(name);
}

// The range is dereferenced by the player's constructor, so it can't be null. The player is handed
// out as its MIPlayer part, the pointer type a caller will read from out.
bool MTestResource2D::CreatePlayer(const MPlayRange *range, void **out)
{
    auto *player = new MTestPlayer(this, range);
    m_Players.push_back(player);
    *out = static_cast<MIPlayer *>(player);
    return true;
}

int32_t MTestResource2D::GetFrameCount()
{
    return m_nFrames;
}

void MTestResource2D::Draw(MRenderer *, const POINT *, const RECT *)
{
}

// The resource itself is never hit; the hit test against m_Bounds is the player's.
bool MTestResource2D::HitTest(const POINT *)
{
    return false;
}

int32_t MTestResource2D::GetDuration()
{
    return m_nDuration;
}

void MTestResource2D::SetDuration(int32_t ms)
{
    m_nDuration = ms;
}

void MTestResource2D::GetBounds(RECT *out)
{
    *out = m_Bounds;
}

int32_t MTestResource2D::Count() const
{
    return m_nRefCount;
}

int MTestPlayer::s_nAlive = 0;
// Nothing here empties this list, so a test that compares it must clear it first.
std::vector<std::string> MTestPlayer::s_Draws;

MTestPlayer::MTestPlayer(MTestResource2D *resource, const MPlayRange *range)
    : m_pResource(resource), m_Range(*range), m_nFrame(range->start)
{
    // Keeps the resource alive as long as the player, which reads its name and bounds through
    // m_pResource.
    static_cast<MIResource2D *>(m_pResource)->AddRef();
    ++s_nAlive;
}

MTestPlayer::~MTestPlayer()
{
    --s_nAlive;
    // Matches the AddRef of the constructor. It may give up the last reference, so nothing may use
    // m_pResource after it.
    static_cast<MIResource2D *>(m_pResource)->Release();
}

int32_t MTestPlayer::AddRef()
{
    return MUnknown::AddRef();
}

int32_t MTestPlayer::Release()
{
    return MUnknown::Release();
}

bool MTestPlayer::QueryInterface(const MInterfaceID *id, void **out)
{
    if (MUnknown::QueryInterface(id, out))
        return true;
    if (id && *id == MIID_PLAYER)
        return Answer(static_cast<MIPlayer *>(this), out);
    return false;
}

// Adds a reference for the caller, who has to release it.
MIResource2D *MTestPlayer::GetResource()
{
    static_cast<MIResource2D *>(m_pResource)->AddRef();
    return m_pResource;
}

void MTestPlayer::SetCallback(MIUnknown *)
{
    m_Calls.push_back("SetCallback");
}

// Replaces the range but leaves the current frame alone, even if it now lies outside.
void MTestPlayer::SetRange(const MPlayRange *range)
{
    m_Range = *range;
    m_Calls.push_back("SetRange");
}

void MTestPlayer::SetFrame(int32_t frame)
{
    m_nFrame = frame;
    m_Calls.push_back("SetFrame(" + std::to_string(frame) + ")");
}

int32_t MTestPlayer::GetFrame()
{
    return m_nFrame;
}

int32_t MTestPlayer::GetEndFrame()
{
    return m_Range.end;
}

void MTestPlayer::SetLoop(bool loop)
{
    m_Range.loop = loop;
}

void MTestPlayer::SetPlaying(int32_t state)
{
    m_Calls.push_back("SetPlaying(" + std::to_string(state) + ")");
}

void MTestPlayer::Reserved11()
{
}

// Only notes the call: the frame does not move, so a test steps it with SetFrame.
void MTestPlayer::Advance(int32_t ms)
{
    m_Calls.push_back("Advance(" + std::to_string(ms) + ")");
}

// Writes two entries. A resource "hero" drawn at (10,20) with source (0,0,16,8) adds "hero@(10,20)
// src(0,0,16,8)" to the shared list, and "Draw(10,20,src)" to the player's own. The position can't
// be null, while the source may be.
void MTestPlayer::Draw(MRenderer *, const POINT *position, const RECT *source)
{
    MString name;
    m_pResource->GetName(&name);
    std::string draw = std::string(static_cast<const char *>(name)) + "@(" + std::to_string(position->x) + "," +
                       std::to_string(position->y) + ")";
    if (source)
        draw += " src(" + std::to_string(source->left) + "," + std::to_string(source->top) + "," +
                std::to_string(source->right) + "," + std::to_string(source->bottom) + ")";
    s_Draws.push_back(draw);
    m_Calls.push_back("Draw(" + std::to_string(position->x) + "," + std::to_string(position->y) +
                      (source ? ",src)" : ")"));
}

bool MTestPlayer::HitTest(const POINT *pt)
{
    m_Calls.push_back("HitTest(" + std::to_string(pt->x) + "," + std::to_string(pt->y) + ")");
    // Right and bottom are exclusive: with bounds (0,0,16,8) the point (15,7) hits and (16,0)
    // misses. The point is compared with the resource's bounds directly, without regard to where
    // the player was last drawn.
    return pt->x >= m_pResource->m_Bounds.left && pt->x < m_pResource->m_Bounds.right &&
           pt->y >= m_pResource->m_Bounds.top && pt->y < m_pResource->m_Bounds.bottom;
}

// Read from the resource at each call, so a test that changes m_Bounds affects players already
// made.
void MTestPlayer::GetBounds(RECT *out)
{
    *out = m_pResource->m_Bounds;
}

MClassRecord &MTestWave::Class()
{
    static MClassRecord record("MTestWave", &MResource::s_Class, nullptr, 0x01030100, MClassRecord::REGISTER_LATER);
    return record;
}

MTestWave::MTestWave(const char *name)
{
    m_Name = name;
}

int32_t MTestWave::AddRef()
{
    return MResource::AddRef();
}

int32_t MTestWave::Release()
{
    return MResource::Release();
}

bool MTestWave::QueryInterface(const MInterfaceID *id, void **out)
{
    if (MResource::QueryInterface(id, out))
        return true;
    if (id && *id == MIID_WAVE)
        return Answer(static_cast<MIWave *>(this), out);
    return false;
}

const MClassRecord *MTestWave::GetRuntimeClass() const
{
    return &Class();
}

// Reports failure, unlike the 2D resource and the font, so code that attaches a wave takes its
// failure path.
bool MTestWave::Attach(MIUnknown *, int32_t)
{
    return false;
}

void MTestWave::Detach()
{
}

void MTestWave::OnLostDevice()
{
}

void MTestWave::OnResetDevice()
{
}

void MTestWave::GetName(MString *out)
{
    MResource::GetName(out);
}

void MTestWave::SetName(const char *name)
{
    MResource::SetName(name);
}

// Counts looped and single plays alike.
void MTestWave::Play(bool)
{
    ++m_nPlayed;
}

int32_t MTestWave::Count() const
{
    return m_nRefCount;
}

MClassRecord &MTestFont::Class()
{
    static MClassRecord record("MTestFont", &MResource::s_Class, nullptr, 0x01010300, MClassRecord::REGISTER_LATER);
    return record;
}

MTestFont::MTestFont(const char *name)
{
    m_Name = name;
}

int32_t MTestFont::AddRef()
{
    return MResource::AddRef();
}

int32_t MTestFont::Release()
{
    return MResource::Release();
}

bool MTestFont::QueryInterface(const MInterfaceID *id, void **out)
{
    if (MResource::QueryInterface(id, out))
        return true;
    if (id && *id == MIID_FONT)
        return Answer(static_cast<MIFont *>(this), out);
    return false;
}

const MClassRecord *MTestFont::GetRuntimeClass() const
{
    return &Class();
}

bool MTestFont::Attach(MIUnknown *, int32_t)
{
    return true;
}

void MTestFont::Detach()
{
}

void MTestFont::OnLostDevice()
{
}

void MTestFont::OnResetDevice()
{
}

void MTestFont::GetName(MString *out)
{
    MResource::GetName(out);
}

void MTestFont::SetName(const char *name)
{
    MResource::SetName(name);
}

// Draws nothing and leaves the rectangle unchanged; the result is the height a single line would
// take.
int32_t MTestFont::DrawText(RECT *, const char *, int32_t, uint32_t, uint32_t)
{
    return m_Desc.height;
}

void MTestFont::MeasureText(RECT *inout, const char *text, int32_t count, uint32_t)
{
    // A negative count means the text runs to its terminating zero; otherwise text is not read at
    // all.
    const int32_t n = count < 0 ? static_cast<int32_t>(std::string(text).size()) : count;
    // Every byte is 6 wide, so results don't depend on real fonts: "abc" with count -1 and a
    // height of 12 measures 18 by 12. Line breaks and flags have no effect, and left and top stay
    // as given.
    inout->right = inout->left + n * 6;
    inout->bottom = inout->top + m_Desc.height;
}

int32_t MTestFont::GetLineHeight()
{
    return m_Desc.height;
}

// Does the same as SetFont; the renderer is ignored.
bool MTestFont::AttachFont(MIUnknown *, const MFontDesc *desc)
{
    m_Desc = *desc;
    return true;
}

bool MTestFont::SetFont(const MFontDesc *desc)
{
    m_Desc = *desc;
    return true;
}

// Points at the live descriptor, so a change made through it shows in the next measurement.
MFontDesc *MTestFont::GetDesc()
{
    return &m_Desc;
}

int32_t MTestFont::Count() const
{
    return m_nRefCount;
}
