// RaCAvatarMakeData: the character-creation record. Every choice of the creation screens (world,
// school, name, birthday and blood type, phone number, appearance) is kept here until the final
// check sends the creation request. One instance lives for the whole run of the game, made when the
// library loads; it publishes itself in g_AvatarMakeData. The login event process reaches it only
// through the screen-call rows.
#pragma once

#include <cstddef>
#include <cstdint>

struct RaAVATARMAKEINFO;

class RaCAvatarMakeData
{
  public:
    enum : int32_t
    {
        NAME_SIZE = 200, // narrow text of the ANSI code page, zero-terminated
    };

    // Publishes the record and clears it.
    RaCAvatarMakeData();
    // Clears the global pointer.
    virtual ~RaCAvatarMakeData();
    RaCAvatarMakeData(const RaCAvatarMakeData &) = delete;
    RaCAvatarMakeData &operator=(const RaCAvatarMakeData &) = delete;

    // Zeroes the name bytes and every number.
    void Clear();
    // The values the creation request sends, as a plain record: the name within its 64 bytes, never
    // half a character; the blood type as stored (the request sends it + 1).
    void GetCreateInfo(RaAVATARMAKEINFO *info) const;

    // The name copied within the record's 200 bytes, never half a character; null empties it.
    void SetName(const char *name);
    const char *GetName() const;
    void SetWorldId(int32_t id);
    int32_t GetWorldId() const;
    void SetPhoneNum(int32_t phone);
    int32_t GetPhoneNum() const;
    void SetGender(int32_t gender);
    int32_t GetGender() const;
    void SetSchoolId(int32_t id);
    int32_t GetSchoolId() const;
    void SetBirthMonth(int32_t month);
    int32_t GetBirthMonth() const;
    void SetBirthDay(int32_t day);
    int32_t GetBirthDay() const;
    void SetFace(int32_t face);
    int32_t GetFace() const;
    void SetHair(int32_t hair);
    int32_t GetHair() const;
    void SetSkin(int32_t skin);
    int32_t GetSkin() const;
    void SetBloodType(int32_t index);
    int32_t GetBloodType() const;
    void SetHairIndex(int32_t index);
    int32_t GetHairIndex() const;
    void SetFaceIndex(int32_t index);
    int32_t GetFaceIndex() const;
    void SetSkinIndex(int32_t index);
    int32_t GetSkinIndex() const;

  private:
    char m_szName[NAME_SIZE];
    int32_t m_idWorld;
    int32_t m_nPhone;
    int32_t m_nGender;
    int32_t m_idSchool;
    int32_t m_nBirthMonth;
    int32_t m_nBirthDay;
    int32_t m_nFace;
    int32_t m_nHair;
    int32_t m_nSkin;
    int32_t m_nBloodType; // 0-3, the index of the blood-type picture
    int32_t m_nHairIndex;
    int32_t m_nFaceIndex;
    int32_t m_nSkinIndex;
};

// The record of the run, null before the library's load made it and after it went.
extern RaCAvatarMakeData *g_AvatarMakeData;
