/*
 * Fills per-gender and per-id containers from eight table files and answers lookups on avatar
 * looks, chat triggers, motion commands and titles. Init goes through the files in table order;
 * Load passes each one to m_Tables, which calls back into ReadRow, and ReadRow decides by table
 * number which columns to read and where the row goes. The base face number lists are derived
 * afterwards from the finished base face maps. Loading adds to what is already there, so Reload
 * empties the containers before it runs Init again. Pointers and references into the containers do
 * not outlive that.
 */
#include "RaCAvatarInfoMgr.h"
#include "RaCTableReader.h"
#include "RaTableLookup.h"

#include "KoLogger3.h"
#include "RaGameAPI.h"
#include "RaGameText.h"

namespace
{
constexpr int CLT_ARCHIVE = 24;
constexpr int TEXT_BUFFER = 256; // the narrow buffer of the chat's trigger and command texts
constexpr int RENDER_LOADED = 14;
// Indexed by the TABLE enum, as are FAILS and the cases of ReadRow; a new table needs its entry at
// the same position in each.
const char *const FILES[RaCAvatarInfoMgr::TABLE_COUNT] = {
    "MATCHING_HAIR.clt",     "MATCHING_FACE.clt", "MATCHING_EMOTION.clt", "MATCHING_SKIN_COLOR.clt",
    "MATCHING_EMOTICON.clt", "TITLE.clt",         "TITLE_EFFECT.clt",     "CLI_COMMAND_MOTION.clt"};
// Base faces and emotions share one text, so only the file name printed with it tells which of the
// two failed.
const char *const FAILS[RaCAvatarInfoMgr::TABLE_COUNT] = {
    "LoadHairInfo failed! - %s\n",    "LoadFaceInfo failed! - %s\n",     "LoadFaceInfo failed! - %s\n",
    "LoadSkinInfo failed! - %s\n",    "LoadEmoticon failed! - %s\n",     "LoadTitle failed! - %s\n",
    "LoadTitleEffect failed! - %s\n", "LoadMotionCommand failed! - %s\n"};

// Works on plain a to z without the C locale: 'q' is 16 past 'a' and becomes 'A' + 16, 'Q'. Other
// bytes pass unchanged.
char AsciiUpper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string Narrow(const char16_t *text)
{
    char buffer[TEXT_BUFFER];
    WideToMulti(text, buffer, TEXT_BUFFER);
    return buffer;
}
} // namespace

// The row callback holds this, so m_Tables is tied to this one object; the deleted copy operations
// keep it from pointing at another.
RaCAvatarInfoMgr::RaCAvatarInfoMgr()
    : m_Tables(FILES, TABLE_COUNT, [this](int table, RaCTableReader &t, int32_t row) { ReadRow(table, t, row); }),
      m_bLoaded(0)
{
}

RaCAvatarInfoMgr::~RaCAvatarInfoMgr() = default;

// Stops at the first table that fails. The tables read before it stay filled, and neither the flag
// nor the render message is set off.
int RaCAvatarInfoMgr::Init()
{
    KoCIRD *archive = GetIRD(CLT_ARCHIVE);
    for (int table = 0; table < TABLE_COUNT; ++table)
        if (!Load(table, archive, FILES[table]))
        {
            g_Log.PrintErrTag(__FILE__, __LINE__);
            g_Log.Print(FAILS[table], FILES[table]);
            return 0;
        }
    // Reached only when all eight tables were read, so a set flag means a complete set.
    m_bLoaded = 1;
    SendMsgToRdr(RENDER_LOADED, 0, 0, 0);
    return 1;
}

void RaCAvatarInfoMgr::Finish()
{
}

// The flag drops first, so IsLoaded answers 0 if the new Init fails. Without Empty, the lists
// would hold their rows twice and the keyed maps would keep the old rows, as try_emplace does not
// overwrite.
int RaCAvatarInfoMgr::Reload()
{
    m_bLoaded = 0;
    Empty();
    return Init();
}

int RaCAvatarInfoMgr::IsLoaded() const
{
    return m_bLoaded;
}

void RaCAvatarInfoMgr::Empty()
{
    for (int i = 0; i < 2; ++i)
    {
        m_HairInfos[i].Free();
        m_BaseFaceIDs[i].Free();
        m_BaseFaces[i].clear();
        m_EmotionFaces[i].clear();
        m_SkinColors[i].clear();
    }
    m_Titles.clear();
    m_TitleEffects.clear();
    m_Emoticons.clear();
    m_MotionCommands.clear();
}

const char *RaCAvatarInfoMgr::GetFileName(int table)
{
    return table >= 0 && table < TABLE_COUNT ? FILES[table] : nullptr;
}

// Base faces need a second step: the number lists are built from the whole map, so they can only
// be made once its last row is in.
int RaCAvatarInfoMgr::LoadRows(int table, DecryptManager &data, const char *name)
{
    const int read = m_Tables.LoadRows(table, data, name);
    if (read && table == TABLE_BASE_FACE)
        MakeBaseFaceLists();
    return read;
}

int RaCAvatarInfoMgr::Load(int table, KoCIRD *archive, const char *name)
{
    const int read = m_Tables.Load(table, archive, name);
    if (read && table == TABLE_BASE_FACE)
        MakeBaseFaceLists();
    return read;
}

int RaCAvatarInfoMgr::LoadHairInfo(KoCIRD *archive, const char *name)
{
    return Load(TABLE_HAIR, archive, name);
}

int RaCAvatarInfoMgr::LoadBaseFaceInfo(KoCIRD *archive, const char *name)
{
    return Load(TABLE_BASE_FACE, archive, name);
}

// Fills the caller's tables and goes past m_Tables, so the manager's own faces and number lists
// stay as they are. tables must point to two maps, one per gender.
int RaCAvatarInfoMgr::LoadFaceInfo(KoCIRD *archive, const char *name, FaceTable *tables)
{
    return RaCTableReader::ReadFile(archive, name, [tables](RaCTableReader &t, int32_t) { ReadFace(t, tables); });
}

int RaCAvatarInfoMgr::LoadSkinInfo(KoCIRD *archive, const char *name)
{
    return Load(TABLE_SKIN, archive, name);
}

int RaCAvatarInfoMgr::LoadEmoticon(KoCIRD *archive, const char *name)
{
    return Load(TABLE_EMOTICON, archive, name);
}

int RaCAvatarInfoMgr::LoadTitle(KoCIRD *archive, const char *name)
{
    return Load(TABLE_TITLE, archive, name);
}

int RaCAvatarInfoMgr::LoadTitleEffect(KoCIRD *archive, const char *name)
{
    return Load(TABLE_TITLE_EFFECT, archive, name);
}

int RaCAvatarInfoMgr::LoadMotionCommand(KoCIRD *archive, const char *name)
{
    return Load(TABLE_MOTION, archive, name);
}

// Columns must be read in file order, as each read moves the reader on. A row is stored only if
// the reader is still good after its last column, so a row cut short leaves nothing behind.
void RaCAvatarInfoMgr::ReadRow(int table, RaCTableReader &t, int32_t row)
{
    switch (table)
    {
    case TABLE_HAIR: {
        if (row == 0)
        {
            // Sized for the announced rows, but never beyond what the data can hold (8 bytes a row).
            const uint32_t fit = t.GetBytesLeft() / 8;
            // A negative count becomes a huge unsigned number, so the data's limit wins: with 100
            // bytes left and a count of -1, fit is 100 / 8 = 12 and so is the capacity.
            const uint32_t rows = static_cast<uint32_t>(t.GetRowCount());
            const int capacity = static_cast<int>(rows < fit ? rows : fit);
            for (KoArray<int> &list : m_HairInfos)
                if (capacity > 0)
                    list.Create(capacity, 16);
        }
        const int32_t hair = t.Int();
        const int32_t gender = t.Int();
        if (t.IsGood() && (gender == 1 || gender == 2))
            m_HairInfos[gender - 1].Add(hair);
        break;
    }
    case TABLE_BASE_FACE:
    case TABLE_EMOTION:
        ReadFace(t, table == TABLE_BASE_FACE ? m_BaseFaces : m_EmotionFaces);
        break;
    case TABLE_SKIN: {
        const int32_t id = t.Int();
        // Forces the top byte to FF: 0x00336699 is stored as 0xFF336699.
        const uint32_t color = static_cast<uint32_t>(t.Int()) | 0xFF000000u;
        // The id alone picks the map: 1999 goes to the first, 2000 to the second. The first row of
        // an id wins.
        if (t.IsGood())
            m_SkinColors[id < 2000 ? 0 : 1].try_emplace(id, color);
        break;
    }
    case TABLE_EMOTICON: {
        // Integer division drops the last digit, so rows 120 to 129 all give their triggers the id
        // 12.
        const int32_t id = t.Int() / 10;
        // Gathered apart from m_Emoticons, so a row that fails at a later column adds none of its
        // triggers. Empty columns are skipped, so a row gives 0 to 10 entries.
        std::vector<RaEMOTICON> found;
        for (int i = 0; i < 10; ++i)
        {
            char16_t text[TEXT_BUFFER] = {};
            t.Text(text);
            if (text[0])
                found.push_back({id, Narrow(text)});
        }
        if (t.IsGood())
            m_Emoticons.insert(m_Emoticons.end(), found.begin(), found.end());
        break;
    }
    case TABLE_TITLE: {
        RaTitle r{};
        r.nTitleID = t.Int();
        t.Text(r.szName);
        t.Text(r.szText1);
        t.Text(r.szText2);
        r.nStatFlag = t.Int();
        if (t.IsGood())
            m_Titles.try_emplace(r.nTitleID, r);
        break;
    }
    case TABLE_TITLE_EFFECT: {
        RaTitleEffect r{};
        r.nTitleID = t.Int();
        r.nKind = t.Int();
        r.nValue = t.Int();
        if (t.IsGood())
            m_TitleEffects.emplace(r.nTitleID, r); // after the title's earlier effects
        break;
    }
    case TABLE_MOTION: {
        RaMOTIONCOMMAND r;
        r.nMotion = t.Int();
        char16_t text[TEXT_BUFFER] = {};
        t.Text(text);
        r.nParam = t.Int();
        // Checked before the conversion and the append: a command's position in the vector is its
        // index for callers, and a bad row must not take one.
        if (!t.IsGood())
            break;
        r.text = Narrow(text);
        m_MotionCommands.push_back(std::move(r));
        break;
    }
    default:
        break;
    }
}

// Shared by ReadRow and LoadFaceInfo, which is why the target comes as a parameter. For a repeated
// face id the first row stays.
void RaCAvatarInfoMgr::ReadFace(RaCTableReader &t, FaceTable *tables)
{
    RaFACEINFO r{};
    r.nFaceID = t.Int();
    t.Text(r.szCodeName);
    r.fValue = t.Float();
    r.nGender = t.Int();
    if (t.IsGood() && (r.nGender == 1 || r.nGender == 2))
        tables[r.nGender - 1].try_emplace(r.nFaceID, r);
}

// Several faces share one number: ids 1230 and 1231 both give 123, which Find lets in once. The
// order of the numbers follows the unordered map and is not the file's.
void RaCAvatarInfoMgr::MakeBaseFaceLists()
{
    for (int gender = 0; gender < 2; ++gender)
    {
        KoArray<int> &list = m_BaseFaceIDs[gender];
        // Sized for the case that no two faces share a number.
        list.Create(static_cast<int>(m_BaseFaces[gender].size()), 16);
        for (const auto &[id, face] : m_BaseFaces[gender])
            if (list.Find(id / 10) < 0)
                list.Add(id / 10);
    }
}

// An index other than 0 or 1 gives an empty container (the list is emptied again each time, as a
// caller may have added to it).
KoArray<int> &RaCAvatarInfoMgr::GetHairInfos(int index)
{
    if (index == 0 || index == 1)
        return m_HairInfos[index];
    m_NoList.Free();
    return m_NoList;
}

// A wrong index gets the same m_NoList as in GetHairInfos, so a later wrong call to either empties
// what an earlier one returned.
KoArray<int> &RaCAvatarInfoMgr::GetBaseFaceIDInfos(int index)
{
    if (index == 0 || index == 1)
        return m_BaseFaceIDs[index];
    m_NoList.Free();
    return m_NoList;
}

// The fallback can be one shared static here, since callers get it const and cannot add to it.
const RaCAvatarInfoMgr::FaceTable &RaCAvatarInfoMgr::GetBaseFaceInfos(int index) const
{
    static const FaceTable none;
    return index == 0 || index == 1 ? m_BaseFaces[index] : none;
}

const RaCAvatarInfoMgr::FaceTable &RaCAvatarInfoMgr::GetEmotionInfos(int index) const
{
    static const FaceTable none;
    return index == 0 || index == 1 ? m_EmotionFaces[index] : none;
}

const RaCAvatarInfoMgr::ColorTable &RaCAvatarInfoMgr::GetSkinInfos(int index) const
{
    static const ColorTable none;
    return index == 0 || index == 1 ? m_SkinColors[index] : none;
}

const std::vector<RaEMOTICON> &RaCAvatarInfoMgr::GetEmoticons() const
{
    return m_Emoticons;
}

// Groups count from 1, unlike the getters' index from 0. Only the given group is searched: id 2000
// is found in group 2, never in group 1.
uint32_t RaCAvatarInfoMgr::GetSkinColor(int colorID, int group) const
{
    if (group != 1 && group != 2)
        return 0xFFFFFFFFu;
    const uint32_t *color = RaFindIn(m_SkinColors[group - 1], colorID);
    return color ? *color : 0xFFFFFFFFu;
}

int RaCAvatarInfoMgr::FindMotionCommandIndex(const char *text) const
{
    if (!text)
        return -1;
    for (size_t i = 0; i < m_MotionCommands.size(); ++i)
    {
        const std::string &command = m_MotionCommands[i].text;
        size_t n = 0;
        // Stops at the first difference or at the end of either text, so text is never read past
        // its terminator.
        while (n < command.size() && text[n] && AsciiUpper(command[n]) == AsciiUpper(text[n]))
            ++n;
        // Both texts must have ended. Command "/sit" against "/site" stops at n = 4 with 'e' left
        // over, and against "/si" at n = 3, short of the command's 4; neither matches.
        if (n == command.size() && !text[n])
            return static_cast<int>(i);
    }
    return -1;
}

// Takes the result of FindMotionCommandIndex directly, as -1 gives null. The pointer goes stale
// when the vector grows or is emptied.
const RaMOTIONCOMMAND *RaCAvatarInfoMgr::GetMotionCommand(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_MotionCommands.size())
        return nullptr;
    return &m_MotionCommands[index];
}

const RaTitle *RaCAvatarInfoMgr::FindTitle(int titleID) const
{
    return RaFindIn(m_Titles, titleID);
}

// The index is a position from 0 to GetTitleNum() - 1, not a title id; FindTitle takes the id.
const RaTitle *RaCAvatarInfoMgr::GetTitle(int index) const
{
    return RaTableAt(m_Titles, index);
}

int RaCAvatarInfoMgr::GetTitleNum() const
{
    return RaTableCount(m_Titles);
}

int RaCAvatarInfoMgr::GetTitleTypeID(int index) const
{
    const RaTitle *title = GetTitle(index);
    return title ? title->nTitleID : 0;
}

// A multimap keeps equal keys in insertion order, so the first hit is the earliest row in the
// file.
const RaTitleEffect *RaCAvatarInfoMgr::FindTitleEffect(int titleID, int kind) const
{
    const auto range = m_TitleEffects.equal_range(titleID);
    for (auto it = range.first; it != range.second; ++it)
        if (it->second.nKind == kind)
            return &it->second;
    return nullptr;
}
