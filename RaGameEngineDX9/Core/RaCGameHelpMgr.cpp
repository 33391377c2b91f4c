#include "RaCGameHelpMgr.h"
#include "RaGameAPI.h"

#include "KoCIRD.h"
#include "KoLogger3.h"

#include "Platform/Files/FileApi.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

const KoCRTClass RaCGameHelpMgr::rtClass = {"RaCGameHelpMgr", 19, static_cast<int32_t>(sizeof(RaCGameHelpMgr)),
                                            &QxCObject::rtClass};

namespace
{
enum
{
    MSG_LOGIN = 283,
    MSG_SHOW_HELP = 284,
    MSG_HELP_SHOWN = 285,
    MSG_SHOW_TIP = 286,
    MSG_ENABLE_HELP = 287,

    UI_MANAGER = -7,
    UI_ARCHIVE = 20,
    OPTION_SHOW_HELP = 20,
    // A user's list never comes near this; a larger file is read up to here.
    MAX_FILE_BYTES = 1 << 20
};

// The longest file name the file systems take, and what the name of the settings file adds to the
// escaped login name: its extension and the temporary file's.
const size_t FILE_NAME_MAX = 255;
const char SETTINGS_EXTENSION[] = ".qhh";
const char TEMPORARY_EXTENSION[] = ".tmp";
const size_t STEM_MAX = FILE_NAME_MAX - (sizeof(SETTINGS_EXTENSION) - 1) - (sizeof(TEMPORARY_EXTENSION) - 1);
// "~" and 16 hexadecimal digits of the whole name's hash; '~' is always escaped in a name, so a
// cut name never meets a whole one.
const size_t HASH_TAIL = 17;

uint64_t NameHash(const char *name)
{
    // FNV-1a, 64 bits.
    uint64_t hash = 0xCBF29CE484222325ull;
    for (const char *p = name; *p; ++p)
    {
        hash ^= static_cast<unsigned char>(*p);
        hash *= 0x100000001B3ull;
    }
    return hash;
}

bool KeptInFileName(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.';
}

int HelpOption()
{
    unsigned long show = 0;
    GetGameConfig(OPTION_SHOW_HELP, &show);
    return show != 0;
}
} // namespace

RaCGameHelpMgr::RaCGameHelpMgr() : m_nTipCount(0), m_bHelpEnabled(0)
{
}

const KoCRTClass *RaCGameHelpMgr::GetRTClass() const
{
    return &rtClass;
}

int RaCGameHelpMgr::GetClassType()
{
    return 19;
}

int RaCGameHelpMgr::Init()
{
    m_nTipCount = 0;
    if (KoCIRD *archive = GetIRD(UI_ARCHIVE))
    {
        KoIRDFILEINFO info;
        if (KoIRDFINDINFO *search = archive->FindFirstFileA(&info, "Help\\Tips\\*.*", 0))
        {
            do
                ++m_nTipCount;
            while (archive->FindNextFileA(search, &info));
            archive->FindClose(search);
        }
    }
    m_ShownPages.clear();
    m_bHelpEnabled = 0;
    return 1;
}

void RaCGameHelpMgr::Finish()
{
    SaveUserSetting();
}

DWORD_PTR RaCGameHelpMgr::MessageProc(int, int msg, int param, DWORD_PTR value1, DWORD_PTR)
{
    switch (msg)
    {
    case MSG_LOGIN: {
        const auto *node = reinterpret_cast<const QxCParamNode *>(value1);
        if (!node || node->nType != QxCParamNode::TYPE_BUFFER || !node->pBuffer)
        {
            g_Log.PrintErrTag(__FILE__, __LINE__);
            g_Log.Print("RaCGameHelpMgr::MessageProc: message %d without a login name\n", msg);
            break;
        }
        // The name ends at its zero, at the buffer's end or after 127 bytes, whichever comes first.
        const size_t limit = std::min<size_t>(node->dwValue2, USER_NAME_MAX);
        const char *end = static_cast<const char *>(std::memchr(node->pBuffer, '\0', limit));
        m_UserName = std::string(node->pBuffer, end ? static_cast<size_t>(end - node->pBuffer) : limit).c_str();
        LoadUserSetting();
        break;
    }
    case MSG_SHOW_HELP:
        ShowHelp(param);
        break;
    case MSG_HELP_SHOWN:
        m_ShownPages.push_back(param);
        SaveUserSetting();
        break;
    case MSG_SHOW_TIP:
        ShowTips(param);
        break;
    case MSG_ENABLE_HELP:
        m_bHelpEnabled = param;
        break;
    default:
        break;
    }
    return 0;
}

int RaCGameHelpMgr::ShowHelp(int page)
{
    if (!m_bHelpEnabled)
        return 1;
    if (std::find(m_ShownPages.begin(), m_ShownPages.end(), page) != m_ShownPages.end())
        return 0;
    // The UI confirms a page it showed with 285; only then is it recorded.
    if (HelpOption())
        SendMsg(UI_MANAGER, MSG_SHOW_HELP, page, DWORD_PTR{0}, DWORD_PTR{0});
    return 1;
}

int RaCGameHelpMgr::ShowTips(int tip)
{
    if (!m_bHelpEnabled)
        return 1;
    if (tip < 0 || tip >= m_nTipCount)
        return 0;
    if (HelpOption())
        SendMsg(UI_MANAGER, MSG_SHOW_TIP, tip, DWORD_PTR{0}, DWORD_PTR{0});
    return 1;
}

std::string RaCGameHelpMgr::SettingsPath(const char *userName)
{
    std::string name;
    for (const char *p = userName ? userName : ""; *p; ++p)
    {
        const auto c = static_cast<unsigned char>(*p);
        if (KeptInFileName(c) && !(c == '.' && name.empty()))
        {
            name += static_cast<char>(c);
            continue;
        }
        char escaped[4];
        std::snprintf(escaped, sizeof(escaped), "%%%02X", c);
        name += escaped;
    }
    // Escaping triples the bytes of a non-ASCII name; one that no longer fits a file name is cut
    // (never within an escape) and told apart from the others by the hash of the whole name.
    if (name.size() > STEM_MAX)
    {
        size_t keep = STEM_MAX - HASH_TAIL;
        if (name[keep - 1] == '%')
            keep -= 1;
        else if (name[keep - 2] == '%')
            keep -= 2;
        char tail[HASH_TAIL + 1];
        std::snprintf(tail, sizeof(tail), "~%016llX", static_cast<unsigned long long>(NameHash(userName)));
        name.resize(keep);
        name += tail;
    }
    return PlatformUserDataDir() + "/" + name + SETTINGS_EXTENSION;
}

int RaCGameHelpMgr::LoadUserSetting()
{
    m_ShownPages.clear();
    FILE *file = PlatformFOpen(SettingsPath(m_UserName.CStr()).c_str(), "rb");
    if (!file)
        return 0;
    std::vector<unsigned char> bytes(MAX_FILE_BYTES);
    const size_t size = std::fread(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    if (size < 4)
        return 1;
    int32_t count = 0;
    std::memcpy(&count, bytes.data(), 4);
    // A count beyond the pages the file holds reads what is there; a negative one reads nothing.
    const size_t stored = (size - 4) / 4;
    const size_t pages = count < 0 ? 0 : std::min(static_cast<size_t>(count), stored);
    for (size_t i = 0; i < pages; ++i)
    {
        int32_t page = 0;
        std::memcpy(&page, bytes.data() + 4 + 4 * i, 4);
        m_ShownPages.push_back(page);
    }
    return 1;
}

int RaCGameHelpMgr::SaveUserSetting()
{
    if (m_UserName.Length() == 0)
        return 1;
    std::vector<int32_t> data;
    data.push_back(static_cast<int32_t>(m_ShownPages.size()));
    data.insert(data.end(), m_ShownPages.begin(), m_ShownPages.end());
    const DWORD size = static_cast<DWORD>(data.size() * sizeof(int32_t));

    // The new list goes to a file beside the old one and replaces it in one step, so that a crash
    // or a full disk leaves the previous list whole.
    const std::string path = SettingsPath(m_UserName.CStr());
    const std::string temporary = path + TEMPORARY_EXTENSION;
    HANDLE file = CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    bool written = false;
    if (file != INVALID_HANDLE_VALUE)
    {
        DWORD done = 0;
        written = WriteFile(file, data.data(), size, &done, nullptr) && done == size && FlushFileBuffers(file);
        written = CloseHandle(file) && written;
    }
    if (written && MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING))
        return 1;
    DeleteFileA(temporary.c_str());
    g_Log.PrintErrTag(__FILE__, __LINE__);
    g_Log.Print("RaCGameHelpMgr::SaveUserSetting: cannot write %s\n", path.c_str());
    return 0;
}

int RaCGameHelpMgr::GetTipCount() const
{
    return m_nTipCount;
}

const char *RaCGameHelpMgr::GetUserName() const
{
    return m_UserName.CStr();
}

const std::vector<int32_t> &RaCGameHelpMgr::GetShownPages() const
{
    return m_ShownPages;
}

int RaCGameHelpMgr::IsHelpEnabled() const
{
    return m_bHelpEnabled;
}
