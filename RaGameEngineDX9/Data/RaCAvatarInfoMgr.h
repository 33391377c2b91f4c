// RaCAvatarInfoMgr: what an avatar may look like and how it expresses itself: hair styles, base
// and emotion faces and skin colours per gender, the chat's emoticon triggers and motion commands,
// and the titles with their effects. A manager engine object made by the object factory (kind 56)
// at start-up, whose Init reads eight table files of the table archive (24); the engine owns it.
// It answers the engine object's class record. Main thread only.
#pragma once

#include "RaCBaseMgr.h"
#include "RaCTableSet.h"
#include "RaItemRecords.h"

#include "KoArray.h"

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

class DecryptManager;
class KoCIRD;
class RaCTableReader;

// "MATCHING_FACE.clt" and "MATCHING_EMOTION.clt".
struct RaFACEINFO
{
    int32_t nFaceID; // a base face's number is the id divided by 10
    char szCodeName[RA_CODE_NAME_SIZE];
    float fValue;
    int32_t nGender;
};

// One trigger text of "MATCHING_EMOTICON.clt", in the system code page.
struct RaEMOTICON
{
    int32_t nID;
    std::string text;
};

// "CLI_COMMAND_MOTION.clt"; the text in the system code page.
struct RaMOTIONCOMMAND
{
    int32_t nMotion;
    std::string text;
    int32_t nParam;
};

// "TITLE.clt".
struct RaTitle
{
    int32_t nTitleID;
    char16_t szName[11];
    char16_t szText1[101];
    char16_t szText2[101];
    int32_t nStatFlag; // wearing it applies its effects
};

// "TITLE_EFFECT.clt": every row is kept.
struct RaTitleEffect
{
    int32_t nTitleID;
    int32_t nKind;
    int32_t nValue;
};

class RaCAvatarInfoMgr : public RaCBaseMgr<RaCAvatarInfoMgr>
{
  public:
    using FaceTable = std::unordered_map<int32_t, RaFACEINFO>;
    using ColorTable = std::unordered_map<int32_t, uint32_t>;
    enum TABLE
    {
        TABLE_HAIR,
        TABLE_BASE_FACE,
        TABLE_EMOTION,
        TABLE_SKIN,
        TABLE_EMOTICON,
        TABLE_TITLE,
        TABLE_TITLE_EFFECT,
        TABLE_MOTION,
        TABLE_COUNT
    };

    RaCAvatarInfoMgr();
    ~RaCAvatarInfoMgr() override;
    RaCAvatarInfoMgr(const RaCAvatarInfoMgr &) = delete;
    RaCAvatarInfoMgr &operator=(const RaCAvatarInfoMgr &) = delete;

    // The eight files in order; 1 and render message 14, or 0 with a log line at the first failure.
    int Init() override;
    void Finish() override;
    int Reload();
    int IsLoaded() const;
    static const char *GetFileName(int table);
    int LoadRows(int table, DecryptManager &data, const char *name);
    int LoadHairInfo(KoCIRD *archive, const char *name);
    int LoadBaseFaceInfo(KoCIRD *archive, const char *name);
    // Rows go to tables[gender - 1]; rows of another gender are dropped.
    int LoadFaceInfo(KoCIRD *archive, const char *name, FaceTable *tables);
    int LoadSkinInfo(KoCIRD *archive, const char *name);
    int LoadEmoticon(KoCIRD *archive, const char *name);
    int LoadTitle(KoCIRD *archive, const char *name);
    int LoadTitleEffect(KoCIRD *archive, const char *name);
    int LoadMotionCommand(KoCIRD *archive, const char *name);

    // Index 0 or 1: gender index + 1; any other index gives an empty container.
    KoArray<int> &GetHairInfos(int index);
    KoArray<int> &GetBaseFaceIDInfos(int index);
    const FaceTable &GetBaseFaceInfos(int index) const;
    const FaceTable &GetEmotionInfos(int index) const;
    const ColorTable &GetSkinInfos(int index) const;
    const std::vector<RaEMOTICON> &GetEmoticons() const;
    // 0xFFFFFFFF for a group other than 1 or 2 or an absent id.
    uint32_t GetSkinColor(int colorID, int group) const;
    // The first command whose text equals text apart from the case of ASCII letters, or -1.
    int FindMotionCommandIndex(const char *text) const;
    const RaMOTIONCOMMAND *GetMotionCommand(int index) const;
    const RaTitle *FindTitle(int titleID) const;
    const RaTitle *GetTitle(int index) const;
    int GetTitleNum() const;
    int GetTitleTypeID(int index) const; // 0 outside 0 to count - 1
    // The title's first effect of the kind, in file order, or null.
    const RaTitleEffect *FindTitleEffect(int titleID, int kind) const;

  private:
    RaCTableSet m_Tables;
    int Load(int table, KoCIRD *archive, const char *name);
    void ReadRow(int table, RaCTableReader &t, int32_t row);
    static void ReadFace(RaCTableReader &t, FaceTable *tables);
    void MakeBaseFaceLists();
    void Empty();

    int32_t m_bLoaded;
    KoArray<int> m_HairInfos[2];
    KoArray<int> m_BaseFaceIDs[2];
    FaceTable m_BaseFaces[2];
    FaceTable m_EmotionFaces[2];
    ColorTable m_SkinColors[2]; // ids below 2000, from 2000
    std::unordered_map<int32_t, RaTitle> m_Titles;
    std::multimap<int32_t, RaTitleEffect> m_TitleEffects;
    std::vector<RaEMOTICON> m_Emoticons;
    std::vector<RaMOTIONCOMMAND> m_MotionCommands;
    KoArray<int> m_NoList; // what an index other than 0 or 1 gets
};
