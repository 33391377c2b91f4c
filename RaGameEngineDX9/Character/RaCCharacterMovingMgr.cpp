/*
 * Turns footsteps into ripples, skill effects, sounds and fading footprints. Load fills the land
 * grid and LoadInitFile the land types, in either order, but Add makes nothing until both are
 * there, because a grid cell's value is an index into the land types. Add appends live records to
 * the ripple and footprint lists, and Action, run with the elapsed time, ages them, removes the
 * expired ones and renews the count of free sounds that Add spends. Clear empties all of this, so
 * both loads are needed again afterwards.
 */
#include "RaCCharacterMovingMgr.h"
#include "RaCSkillData.h"
#include "RaCSkillMgr.h"

#include "BMPImage.h"
#include "KoCIRD.h"
#include "KoCIRDFile.h"
#include "KoLogger3.h"
#include "KoStr.h"
#include "QxI3DSound.h"
#include "QxISoundMgr.h"
#include "RaGameAPI.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

const KoCRTClass RaCCharacterMovingMgr::rtClass = {
    "RaCCharacterMovingMgr", 20, static_cast<int32_t>(sizeof(RaCCharacterMovingMgr)), &QxCObject::rtClass};

namespace
{
const char *const LAND_TYPE_FILE = "LandType.ltp";
const char *const MOVING_FOLDER = "Moving\\";

// Copies the bytes instead of casting the pointer, because values in the file need not be aligned:
// the records start at offset 302, which is no multiple of 4. The bytes are taken in the machine's
// own order.
float ReadFloat(const uint8_t *at)
{
    float value;
    std::memcpy(&value, at, sizeof(value));
    return value;
}

int32_t ReadInt(const uint8_t *at)
{
    int32_t value;
    std::memcpy(&value, at, sizeof(value));
    return value;
}

// A zero-terminated name of a fixed field; a name that fills its field is cut at its end.
std::string ReadName(const uint8_t *at, size_t field)
{
    const auto *text = reinterpret_cast<const char *>(at);
    return std::string(text, strnlen(text, field));
}

// a / b, or 0 where the file gave a span of no length (an instant step, not a division by 0).
float Ratio(float a, float b)
{
    return b > 0.0f ? a / b : 0.0f;
}
} // namespace

// These defaults stay in force until LoadInitFile has accepted a file. The ripple life of 3 is the
// sum of fade-in, hold and fade-out (1 + 1 + 1), the same sum LoadInitFile forms.
RaCCharacterMovingMgr::RaCCharacterMovingMgr()
    : m_fRippleLife(3.0f), m_fAlphaStart(0.0f), m_fAlphaFull(1.0f), m_fAlphaEnd(0.0f), m_fFadeIn(1.0f), m_fHold(1.0f),
      m_fFadeOut(1.0f), m_fSizeStart(0.0f), m_fSizeEnd(3.0f), m_szRippleModel{}, m_fTrackLife(3.0f), m_fTrackFade(1.0f),
      m_fTrackHalfSize(0.5f), m_nGridWidth(0), m_nGridHeight(0), m_nEffectCounter(0)
{
}

RaCCharacterMovingMgr::~RaCCharacterMovingMgr()
{
    // Qualified because virtual dispatch in a destructor stops at this class anyway. After Finish
    // the containers are already empty and nothing is released twice.
    RaCCharacterMovingMgr::Clear();
}

const KoCRTClass *RaCCharacterMovingMgr::GetRTClass() const
{
    return &rtClass;
}

int RaCCharacterMovingMgr::GetClassType()
{
    return CLASS_TYPE;
}

int RaCCharacterMovingMgr::Init()
{
    return 1;
}

void RaCCharacterMovingMgr::Finish()
{
    Clear();
}

DWORD_PTR RaCCharacterMovingMgr::MessageProc(int, int msg, int, DWORD_PTR, DWORD_PTR)
{
    if (msg == MSG_LOAD_FIELD)
    {
        KoStr path;
        // Without a current field path Load is not called and the present grid stays.
        if (GetCurFieldPath(path, 0))
            Load(path);
    }
    else if (msg == MSG_LOAD_INIT_FILE)
        LoadInitFile();
    return 0;
}

int RaCCharacterMovingMgr::Load(const char *name)
{
    // The old grid goes first, so a null name or a failed read leaves GetType answering -1 instead
    // of the previous field's types. Width and height keep their old values then, which is why
    // GetType tests the grid for emptiness first.
    m_LandGrid.clear();
    m_LandGrid.shrink_to_fit();
    if (!name)
        return 1;
    const std::string path = std::string(name) + ".lnt";
    BMPImage image;
    if (!ReadBMPFromIRD(GetIRD(ARCHIVE_MAP), path.c_str(), image))
        return 1;
    m_nGridWidth = image.nWidth;
    m_nGridHeight = image.nHeight;
    // The first width x height bytes of the rows are the cells' types, whatever the pixel size.
    const size_t cells = size_t(image.nWidth) * size_t(image.nHeight);
    // Each byte is widened to one int32_t cell. The copy has to be made before FreeBMP gives the
    // image back.
    m_LandGrid.assign(image.pData, image.pData + cells);
    FreeBMP(image);
    return 1;
}

// Fills the caller's record from a 300-byte header, a two-byte count and 520-byte records. When
// the count is refused, the header fields of the output are already written, so a caller must
// check the result before using any of them.
int RaCCharacterMovingMgr::ParseLandTypeFile(const uint8_t *data, size_t size, RaLANDTYPEFILE &out)
{
    out.types.clear();
    if (!data || size < HEADER_SIZE + 2)
        return 0;
    out.fAlphaStart = ReadFloat(data + 0);
    out.fAlphaFull = ReadFloat(data + 4);
    out.fAlphaEnd = ReadFloat(data + 8);
    out.fFadeIn = ReadFloat(data + 12);
    out.fHold = ReadFloat(data + 16);
    out.fFadeOut = ReadFloat(data + 20);
    out.fSizeStart = ReadFloat(data + 24);
    out.fSizeEnd = ReadFloat(data + 28);
    out.rippleModel = ReadName(data + 32, NAME_SIZE);
    out.fTrackLife = ReadFloat(data + 288);
    out.fTrackFade = ReadFloat(data + 292);
    out.fTrackHalfSize = ReadFloat(data + 296);
    // The count is stored low byte first: bytes 2 and 1 give 2 + 1 * 256 = 258.
    const size_t count = size_t(data[HEADER_SIZE]) | size_t(data[HEADER_SIZE + 1]) << 8;
    // Dividing the remaining bytes avoids a product that could overflow. With 1342 bytes, (1342 -
    // 302) / 520 = 2, so a count of 3 is refused, while spare bytes after the last record are
    // accepted.
    if ((size - HEADER_SIZE - 2) / RECORD_SIZE < count)
        return 0;
    out.types.resize(count);
    const uint8_t *record = data + HEADER_SIZE + 2;
    for (RaLANDTYPEREC &type : out.types)
    {
        type.bRipple = ReadInt(record);
        type.nEffectID = ReadInt(record + 4);
        type.sound = ReadName(record + 8, NAME_SIZE);
        type.track = ReadName(record + 8 + NAME_SIZE, NAME_SIZE);
        record += RECORD_SIZE;
    }
    return 1;
}

int RaCCharacterMovingMgr::LoadInitFile()
{
    KoCIRD *archive = GetIRD(ARCHIVE_TILE);
    KoCIRDFile *entry = archive ? archive->OpenFile(LAND_TYPE_FILE) : nullptr;
    // This return comes before ReleaseLandTypes, so when the file cannot be opened the land types
    // loaded earlier stay in use.
    if (!entry)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("[RaCCharacterMovingMgr::LoadInitFile] Failed to open tileset info\n\n");
        return 0;
    }
    std::vector<uint8_t> bytes;
    uint8_t chunk[4096];
    for (unsigned got; (got = entry->fRead(chunk, sizeof(chunk))) > 0;)
        bytes.insert(bytes.end(), chunk, chunk + got);
    archive->CloseFile(entry);

    // Parsing goes into a local record, so a refused file cannot touch the tuning members.
    RaLANDTYPEFILE file;
    const int read = ParseLandTypeFile(bytes.data(), bytes.size(), file);
    // The old sounds must be given back before the table is rebuilt, since the assignments below
    // would overwrite the only pointers to them.
    ReleaseLandTypes();
    if (!read)
    {
        // The header's values of a file that lies about its land types are not taken either.
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("[RaCCharacterMovingMgr::LoadInitFile] Damaged tileset info (%u bytes); no land types\n",
                    static_cast<unsigned>(bytes.size()));
        return 0;
    }
    m_fAlphaStart = file.fAlphaStart;
    m_fAlphaFull = file.fAlphaFull;
    m_fAlphaEnd = file.fAlphaEnd;
    m_fFadeIn = file.fFadeIn;
    m_fHold = file.fHold;
    m_fFadeOut = file.fFadeOut;
    m_fSizeStart = file.fSizeStart;
    m_fSizeEnd = file.fSizeEnd;
    m_fTrackLife = file.fTrackLife;
    m_fTrackFade = file.fTrackFade;
    m_fTrackHalfSize = file.fTrackHalfSize;
    // Action relies on this sum: the life minus fade-in and hold is exactly the fade-out span.
    m_fRippleLife = m_fFadeIn + m_fHold + m_fFadeOut;
    if (!file.rippleModel.empty())
        std::snprintf(m_szRippleModel, sizeof(m_szRippleModel), "%s%s", MOVING_FOLDER, file.rippleModel.c_str());

    QxISoundMgr *sounds = GetSoundMgr();
    m_LandTypes.resize(file.types.size());
    for (size_t i = 0; i < file.types.size(); ++i)
    {
        const RaLANDTYPEREC &from = file.types[i];
        RaSLandType &type = m_LandTypes[i];
        type = {from.bRipple, from.nEffectID, 0, {nullptr, nullptr, nullptr}, -1};
        if (!from.sound.empty() && sounds)
        {
            // Three instances of the same sound let footsteps overlap. A creation that fails
            // leaves a null slot, which Add and Action test for.
            for (QxI3DSound *&sound : type.apSounds)
            {
                sound = sounds->Create3DSound(from.sound.c_str());
                type.nFreeSounds += sound ? 1 : 0;
            }
            // The first sound is the player's own; only the other two are free for others.
            type.nFreeSounds = std::max(0, type.nFreeSounds - 1);
        }
        // Equal names are not merged: each type with a track gets its own entry. If the first type
        // has none and the second has one, their indices are -1 and 0.
        if (!from.track.empty())
        {
            m_TrackTextures.push_back(MOVING_FOLDER + from.track);
            type.nTrackIndex = static_cast<int32_t>(m_TrackTextures.size() - 1);
        }
    }
    // Sent last, when the tuning values, ripple model and track textures are in place for the twin
    // to read.
    SendMsgToRdr(RDR_LOAD, 0, 0, 0);
    return 1;
}

int RaCCharacterMovingMgr::GetType(const VaVector3 &point) const
{
    // Written so that a point that is not a number is outside too.
    if (m_LandGrid.empty() || !(point.x >= 0.0f) || !(point.z >= 0.0f) || !(point.x < float(m_nGridWidth)) ||
        !(point.z < float(m_nGridHeight)))
        return -1;
    // Checked before the casts, because truncation would turn -0.5 into cell 0. In a grid 256
    // wide, the point x 3.7, z 2.2 gives 2 * 256 + 3 = 515.
    const size_t cell = size_t(int(point.z)) * size_t(m_nGridWidth) + size_t(int(point.x));
    return cell < m_LandGrid.size() ? m_LandGrid[cell] : -1;
}

void RaCCharacterMovingMgr::Add(const VaVector3 &foot, const VaVector3 &direction, int value, int mine)
{
    const int t = GetType(foot);
    // A cell may name a type the table does not have, for instance while no land types are loaded;
    // such a step makes nothing.
    if (t < 0 || size_t(t) >= m_LandTypes.size())
        return;
    RaSLandType &type = m_LandTypes[size_t(t)];
    if (type.bRipple)
        AddRipple(foot);
    if (type.nEffectID)
        AddEffect(foot, type.nEffectID);
    if (mine)
    {
        if (type.apSounds[0])
        {
            // The player's own sound restarts on every step, even if the last one is still
            // playing, and never uses up the count for others.
            type.apSounds[0]->Stop();
            PlaySound(type.apSounds[0], foot);
        }
    }
    else if (type.nFreeSounds > 0)
    {
        // The count falls even if neither sound turns out to be idle, and only Action raises it
        // again. Other characters therefore start at most two sounds per land type between two
        // Action calls.
        --type.nFreeSounds;
        for (QxI3DSound *sound : {type.apSounds[1], type.apSounds[2]})
            if (sound && !sound->IsPlaying())
            {
                PlaySound(sound, foot);
                break;
            }
    }
    if (type.nTrackIndex != -1)
        AddTracking(foot, direction, type.nTrackIndex, value);
}

void RaCCharacterMovingMgr::PlaySound(QxI3DSound *sound, const VaVector3 &foot)
{
    sound->SetPos(foot.x, foot.y, foot.z);
    sound->Play(1);
}

void RaCCharacterMovingMgr::AddRipple(const VaVector3 &foot)
{
    float height = 0.0f;
    // Where no water height is reported, no ripple is made, even if the land type asks for one.
    if (!GetWaterHeight(int(foot.x), int(foot.z), height))
        return;
    m_Ripples.push_back({VaVector3(foot.x, height + 0.02f, foot.z), 0.0f, m_fAlphaStart, m_fSizeStart});
}

void RaCCharacterMovingMgr::AddEffect(const VaVector3 &foot, int effectID)
{
    RaCSkillMgr *skills = RaCSkillMgr::GetSingletonPtr();
    RaSSkillTarget at;
    at.SetPosition(foot);
    RaCSkillData request;
    request.Set(RaCSkillData::KIND_WORLD, m_nEffectCounter, effectID, RaSSkillTarget(), at, 0, nullptr, 1.0f);
    if (skills)
        skills->ActivateSkill(request, 0, 0, 0);
    // Advances even without a skill manager, so successive requests carry different numbers.
    ++m_nEffectCounter;
}

void RaCCharacterMovingMgr::AddTracking(const VaVector3 &foot, const VaVector3 &direction, int index, int value)
{
    // Only the direction's part along the ground counts; without one the footprint has no side.
    const float length = std::sqrt(direction.x * direction.x + direction.z * direction.z);
    // The negated test also catches a length that is not a number, and the second one a length
    // that overflowed to infinity.
    if (!(length > 0.0f) || !std::isfinite(length))
        return;
    const float h = m_fTrackHalfSize;
    // With direction (3, 0, 4) and half size 0.5, the length is 5, d is (0.3, 0, 0.4) and s is
    // (0.4, 0, -0.3). Corner 0 then lies at (-0.7, -0.1) from the foot in x and z and corner 3 at
    // (0.7, 0.1), a square of side 1.
    const VaVector3 d(direction.x / length * h, 0.0f, direction.z / length * h);
    // (0, 1, 0) x d, which has d's length already.
    const VaVector3 s(d.z, 0.0f, -d.x);
    const VaVector3 p(foot.x, foot.y + 0.01f, foot.z);
    RaSChMovTracking track;
    // Corners go back then front on the -s side, then back and front on the +s side.
    track.vCorners[0] = VaVector3(p.x - s.x - d.x, p.y, p.z - s.z - d.z);
    track.vCorners[1] = VaVector3(p.x - s.x + d.x, p.y, p.z - s.z + d.z);
    track.vCorners[2] = VaVector3(p.x + s.x - d.x, p.y, p.z + s.z - d.z);
    track.vCorners[3] = VaVector3(p.x + s.x + d.x, p.y, p.z + s.z + d.z);
    track.nValue = value;
    track.fAge = 0.0f;
    track.nOpacity = 255;
    track.nTexture = index;
    m_Trackings.push_back(track);
}

void RaCCharacterMovingMgr::Action(float elapsedSeconds)
{
    const float fadeEnd = m_fFadeIn + m_fHold;
    // One pass ages and removes, and the survivors keep their order, oldest first.
    std::erase_if(m_Ripples, [&](RaSChMovRipple &ripple) {
        ripple.fAge += elapsedSeconds;
        if (ripple.fAge > m_fRippleLife)
            return true;
        const float age = ripple.fAge;
        // The end size may be smaller than the start size, and std::clamp needs its bounds in
        // ascending order.
        const float lo = std::min(m_fSizeStart, m_fSizeEnd), hi = std::max(m_fSizeStart, m_fSizeEnd);
        ripple.fSize = std::clamp(m_fSizeStart + Ratio(age, m_fRippleLife) * (m_fSizeEnd - m_fSizeStart), lo, hi);
        // Opacity runs in three stages. With the default values, age 0.5 gives 0.5, age 1.5 gives
        // 1, and age 2.5 gives 1 + 0.5 * (0 - 1) = 0.5.
        float alpha;
        if (age <= m_fFadeIn)
            alpha = m_fAlphaStart + Ratio(age, m_fFadeIn) * (m_fAlphaFull - m_fAlphaStart);
        else if (age <= fadeEnd)
            alpha = m_fAlphaFull;
        else
            alpha = m_fAlphaFull + Ratio(age - fadeEnd, m_fRippleLife - fadeEnd) * (m_fAlphaEnd - m_fAlphaFull);
        ripple.fOpacity = std::clamp(alpha, 0.0f, 1.0f);
        return false;
    });
    std::erase_if(m_Trackings, [&](RaSChMovTracking &track) {
        track.fAge += elapsedSeconds;
        if (track.fAge > m_fTrackLife)
            return true;
        // Full opacity lasts until the fade time, then falls linearly to 0 at the end of life.
        // With life 3 and fade 1, age 2 gives 127.5, stored as 127. If the fade time is not below
        // the life, the footprint stays at 255 until it is removed.
        if (track.fAge > m_fTrackFade)
        {
            const float left = 255.0f - Ratio(track.fAge - m_fTrackFade, m_fTrackLife - m_fTrackFade) * 255.0f;
            track.nOpacity = static_cast<int32_t>(std::clamp(left, 0.0f, 255.0f));
        }
        return false;
    });
    // Recounted from the sounds themselves, which corrects whatever Add subtracted. The first
    // sound is left out because it belongs to the player.
    for (RaSLandType &type : m_LandTypes)
    {
        type.nFreeSounds = 0;
        for (QxI3DSound *sound : {type.apSounds[1], type.apSounds[2]})
            type.nFreeSounds += sound && !sound->IsPlaying() ? 1 : 0;
    }
}

void RaCCharacterMovingMgr::ReleaseLandTypes()
{
    QxISoundMgr *sounds = GetSoundMgr();
    for (RaSLandType &type : m_LandTypes)
        for (QxI3DSound *&sound : type.apSounds)
        {
            if (!sound)
                continue;
            sound->Stop();
            // A manager gone before us took its sounds with it.
            if (sounds)
                sounds->Release3DSound(sound);
            sound = nullptr;
        }
    m_LandTypes.clear();
    // The textures go together with the types, whose track indices point into this list.
    m_TrackTextures.clear();
}

void RaCCharacterMovingMgr::Clear()
{
    // Footprints are dropped before the textures they index.
    m_Ripples.clear();
    m_Trackings.clear();
    ReleaseLandTypes();
    m_LandGrid.clear();
}

// This and the next three views refer to the live containers: Add can reallocate the ripple and
// footprint lists and Action removes from them, so do not keep element references across those
// calls.
const std::vector<RaSChMovRipple> &RaCCharacterMovingMgr::GetRipples() const
{
    return m_Ripples;
}

const std::vector<RaSChMovTracking> &RaCCharacterMovingMgr::GetTrackings() const
{
    return m_Trackings;
}

const std::vector<RaSLandType> &RaCCharacterMovingMgr::GetLandTypes() const
{
    return m_LandTypes;
}

const std::vector<std::string> &RaCCharacterMovingMgr::GetTrackTextures() const
{
    return m_TrackTextures;
}

const char *RaCCharacterMovingMgr::GetRippleModel() const
{
    return m_szRippleModel;
}

// Width and height outlast Clear and a failed Load, so they do not tell whether a grid is present.
int RaCCharacterMovingMgr::GetGridWidth() const
{
    return m_nGridWidth;
}

int RaCCharacterMovingMgr::GetGridHeight() const
{
    return m_nGridHeight;
}

float RaCCharacterMovingMgr::GetRippleLife() const
{
    return m_fRippleLife;
}

// The number the next effect request will carry; Clear does not reset it.
int RaCCharacterMovingMgr::GetEffectCounter() const
{
    return m_nEffectCounter;
}
