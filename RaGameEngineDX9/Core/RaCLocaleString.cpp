/*
 * Merges two deciphered text tables, a loose file and an archive entry, into one map by id and
 * answers lookups from it. Reload empties the map, then runs Load and LoadSysMsg, which both hand
 * their table to LoadTable. The free functions at the end reach the object through ms_pCurrent,
 * pick a column and pass its text to ApplyTextArgsW. Pointers from GetText and GetText2 point into
 * the map, so they hold only until Clear.
 */
#include "RaCLocaleString.h"
#include "RaCGameEngine.h"
#include "RaGameText.h"

#include "DecryptManager.h"
#include "KoCIRD.h"
#include "KoFci.h"
#include "KoLogger3.h"

#include <vector>

namespace
{
const char LOCALE_FILE[] = "_L.clt";
const char SYSMSG_FILE[] = "MATCHING_SYS_MSG.clt";
// Equals RAIRD_CLT in RAIRDDATA_TYPE; a change to that enum's order must be followed here.
const int CLT_ARCHIVE = 24;
} // namespace

RaCLocaleString *RaCLocaleString::ms_pCurrent = nullptr;

RaCLocaleString g_LocaleString;

RaCLocaleString::RaCLocaleString() : m_nCount(0)
{
    ms_pCurrent = this;
}

RaCLocaleString::~RaCLocaleString()
{
    // A table built later has taken the pointer over; destroying an older one must leave it alone.
    if (ms_pCurrent == this)
        ms_pCurrent = nullptr;
}

void RaCLocaleString::Clear()
{
    m_Rows.clear();
    m_nCount = 0;
    std::lock_guard<std::mutex> hold(m_MissingLock);
    m_Missing.clear();
}

int RaCLocaleString::LoadTable(DecryptManager &table, int emptyFails, const char *name)
{
    if (table.GetBytesLeft() < 4)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("RaCLocaleString: %s holds no row count\n", name);
        return 0;
    }
    const int32_t count = table.GetInt();
    // Checked before any row is read; the 64-bit product keeps a huge count from wrapping round to
    // a small size.
    if (count < 0 || static_cast<uint64_t>(count) * MIN_ROW_BYTES > table.GetBytesLeft())
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("RaCLocaleString: %s announces %d rows in %u bytes\n", name, count, table.GetBytesLeft());
        return 0;
    }
    if (count == 0 && emptyFails)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("RaCLocaleString: %s holds no rows\n", name);
        return 0;
    }
    m_nCount = count;
    // One buffer serves all three strings, so TEXT2_SIZE must be no smaller than NAME_SIZE and
    // TEXT_SIZE.
    std::vector<char16_t> text(TEXT2_SIZE);
    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t id = table.GetInt();
        Row row;
        table.GetWordString(text.data(), NAME_SIZE);
        row.m_Name = text.data();
        table.GetWordString(text.data(), TEXT_SIZE);
        row.m_Text = text.data();
        table.GetWordString(text.data(), TEXT2_SIZE);
        row.m_Text2 = text.data();
        // An id already present keeps its first row: if both tables hold id 7, the loose file's
        // wins, because Reload loads it first.
        m_Rows.try_emplace(id, std::move(row));
    }
    return 1;
}

int RaCLocaleString::Load()
{
    // Read-only: an install the player cannot write to still has its texts.
    KoFci file;
    if (!file.Open(LOCALE_FILE, "rb"))
        return 0;
    FILE *fp = file.GetFP();
    DecryptManager table;
    if (!table.ReadCltFile(fp, nullptr))
        return 0;
    return LoadTable(table, 0, LOCALE_FILE);
}

int RaCLocaleString::LoadSysMsg()
{
    KoCIRD *archive = RaCGameEngine::m_pThis ? RaCGameEngine::m_pThis->GetIRD(CLT_ARCHIVE) : nullptr;
    KoCIRDFile *entry = archive ? archive->OpenFile(SYSMSG_FILE) : nullptr;
    if (!entry)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("RaCLocaleString: no %s in the table archive\n", SYSMSG_FILE);
        return 0;
    }
    KoIRDFILEINFO info;
    FILE *fp = entry->GetFilePointer();
    DecryptManager table;
    const int read = entry->GetFileInfo(&info) && table.ReadCltFile(fp, &info);
    // Closed before the result is tested, so both outcomes release the entry.
    archive->CloseFile(entry);
    if (!read)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("RaCLocaleString: %s cannot be deciphered\n", SYSMSG_FILE);
        return 0;
    }
    return LoadTable(table, 1, SYSMSG_FILE);
}

int RaCLocaleString::Reload()
{
    Clear();
    // The result is dropped: without the loose file, the archive's table alone decides success.
    Load();
    return LoadSysMsg();
}

const char16_t *RaCLocaleString::GetText(int id) const
{
    auto it = m_Rows.find(id);
    return it == m_Rows.end() ? nullptr : it->second.m_Text.c_str();
}

const char16_t *RaCLocaleString::GetText2(int id) const
{
    auto it = m_Rows.find(id);
    return it == m_Rows.end() ? nullptr : it->second.m_Text2.c_str();
}

void RaCLocaleString::NoteMissing(int id) const
{
    {
        std::lock_guard<std::mutex> hold(m_MissingLock);
        // Each id is logged once until Clear; the inner block releases the lock before the log is
        // written.
        if (!m_Missing.insert(id).second)
            return;
    }
    g_Log.PrintErrTag(__FILE__, __LINE__);
    g_Log.Print("RaCLocaleString: missing text %d\n", id);
}

int RaCLocaleString::GetCount() const
{
    return m_nCount;
}

std::string GetLocaleStringEx(int id, const RaTextArgList *args, int lineBreak, int column)
{
    const RaCLocaleString *table = RaCLocaleString::ms_pCurrent;
    if (!table)
        return std::string();
    if (column != 0 && column != 1)
        return std::string();
    const char16_t *text = column == 0 ? table->GetText(id) : table->GetText2(id);
    if (!text)
    {
        table->NoteMissing(id);
        return std::string();
    }
    return ApplyTextArgsW(text, args, lineBreak);
}

std::string GetLocaleString(int id, const RaTextArgList *args, int lineBreak)
{
    return GetLocaleStringEx(id, args, lineBreak, 0);
}
