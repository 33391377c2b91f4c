/*
 * Keeps the choices made while creating a character in one static object and hands them out as a
 * plain record. Setters store numbers unchecked, while a name passes through CopyName both on its
 * way in and on its way out. GetCreateInfo only reads, so it can be called repeatedly, and the
 * choices stay until Clear or another setter changes them.
 */
#include "RaCAvatarMakeData.h"

#include "RaCLoginEventProcess.h"
#include "RaGameText.h"

#include <cstring>

RaCAvatarMakeData *g_AvatarMakeData = nullptr;

namespace
{
// Copies the text into out[size] within size - 1 bytes, never half a double-byte character, and
// zero-fills the rest.
void CopyName(char *out, size_t size, const char *text)
{
    // Wiping first leaves an empty, terminated string for null text and supplies the terminator
    // after a copy. The text must therefore not point into out, and size must be at least 1, or
    // size - 1 would wrap around.
    std::memset(out, 0, size);
    if (!text)
        return;
    // The scan stops at size bytes, so long text is not read to its end. For a 200-byte buffer and
    // 250 bytes of text, strnlen gives 200 and at most 199 bytes are copied, one fewer if the cut
    // would split a character.
    const size_t length = FitBytes(text, strnlen(text, size), size - 1);
    std::memcpy(out, text, length);
}

// The record of the run, made when the library loads.
RaCAvatarMakeData s_AvatarMakeData;
} // namespace

RaCAvatarMakeData::RaCAvatarMakeData()
{
    // The pointer's null initializer is a constant, applied before constructors run, so it cannot
    // overwrite this assignment later.
    g_AvatarMakeData = this;
    Clear();
}

RaCAvatarMakeData::~RaCAvatarMakeData()
{
    g_AvatarMakeData = nullptr;
}

void RaCAvatarMakeData::Clear()
{
    std::memset(m_szName, 0, sizeof(m_szName));
    m_idWorld = 0;
    m_nPhone = 0;
    m_nGender = 0;
    m_idSchool = 0;
    m_nBirthMonth = 0;
    m_nBirthDay = 0;
    m_nFace = 0;
    m_nHair = 0;
    m_nSkin = 0;
    m_nBloodType = 0;
    m_nHairIndex = 0;
    m_nFaceIndex = 0;
    m_nSkinIndex = 0;
}

void RaCAvatarMakeData::GetCreateInfo(RaAVATARMAKEINFO *info) const
{
    if (!info)
        return;
    info->idWorld = m_idWorld;
    // The stored name can be longer than the record's field, so it is cut again here to the size
    // of the target array.
    CopyName(info->szName, sizeof(info->szName), m_szName);
    info->phone = m_nPhone;
    info->gender = m_nGender;
    info->idSchool = m_idSchool;
    info->typeFace = m_nFace;
    info->typeHair = m_nHair;
    info->typeSkin = m_nSkin;
    info->birthMon = m_nBirthMonth;
    info->birthDay = m_nBirthDay;
    info->bloodType = m_nBloodType;
}

void RaCAvatarMakeData::SetName(const char *name)
{
    CopyName(m_szName, sizeof(m_szName), name);
}

const char *RaCAvatarMakeData::GetName() const
{
    return m_szName;
}

// Each use defines one setter and getter pair that must match the header's declarations. A new
// number also needs a reset in Clear, and a line in GetCreateInfo if the request carries it.
#define RA_MAKE_DATA_FIELD(Name, member)                                                                               \
    void RaCAvatarMakeData::Set##Name(int32_t value)                                                                   \
    {                                                                                                                  \
        member = value;                                                                                                \
    }                                                                                                                  \
    int32_t RaCAvatarMakeData::Get##Name() const                                                                       \
    {                                                                                                                  \
        return member;                                                                                                 \
    }
RA_MAKE_DATA_FIELD(WorldId, m_idWorld)
RA_MAKE_DATA_FIELD(PhoneNum, m_nPhone)
RA_MAKE_DATA_FIELD(Gender, m_nGender)
RA_MAKE_DATA_FIELD(SchoolId, m_idSchool)
RA_MAKE_DATA_FIELD(BirthMonth, m_nBirthMonth)
RA_MAKE_DATA_FIELD(BirthDay, m_nBirthDay)
RA_MAKE_DATA_FIELD(Face, m_nFace)
RA_MAKE_DATA_FIELD(Hair, m_nHair)
RA_MAKE_DATA_FIELD(Skin, m_nSkin)
RA_MAKE_DATA_FIELD(BloodType, m_nBloodType)
RA_MAKE_DATA_FIELD(HairIndex, m_nHairIndex)
RA_MAKE_DATA_FIELD(FaceIndex, m_nFaceIndex)
RA_MAKE_DATA_FIELD(SkinIndex, m_nSkinIndex)
#undef RA_MAKE_DATA_FIELD
