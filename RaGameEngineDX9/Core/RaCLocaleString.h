// RaCLocaleString: the game's texts by number, loaded at start-up from "_L.clt" in the working
// folder and "MATCHING_SYS_MSG.clt" in the table archive. A row is an id and three UTF-16 texts
// (fields of 33, 129 and 1025 characters; the first is kept but never returned). The one instance
// is a global of the library; the lookups reach it through ms_pCurrent. Both files are outside
// input: a row count the deciphered bytes cannot hold fails the load, and texts are cut to fit. A
// text asked for and not held is logged once per id (until the table is emptied), so that a gap
// in an install's table shows in the log instead of as an empty box.
#pragma once

#include "RaTextArgs.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>

class DecryptManager;

class RaCLocaleString
{
  public:
    enum
    {
        NAME_SIZE = 33,
        TEXT_SIZE = 129,
        TEXT2_SIZE = 1025,
        MIN_ROW_BYTES = 16 // an id and three empty texts
    };

    RaCLocaleString();
    ~RaCLocaleString();
    RaCLocaleString(const RaCLocaleString &) = delete;
    RaCLocaleString &operator=(const RaCLocaleString &) = delete;

    // "_L.clt" in the working folder; 0 rows are accepted.
    int Load();
    // "MATCHING_SYS_MSG.clt" in the engine's table archive (24); 0 rows fail.
    int LoadSysMsg();
    // Empties the table and loads both again; the result is the second loader's.
    int Reload();
    // Rows from a deciphered table; an id loaded already keeps its first text.
    int LoadTable(DecryptManager &table, int emptyFails, const char *name);
    void Clear();

    // Column 0 and column 1 of the id; null when the id is absent.
    const char16_t *GetText(int id) const;
    const char16_t *GetText2(int id) const;
    // Logs "missing text" with the id the first time the id is asked for and not held.
    void NoteMissing(int id) const;
    // Rows the file loaded last announced.
    int GetCount() const;

    // The table the lookups use; the global instance while it lives.
    static RaCLocaleString *ms_pCurrent;

  private:
    struct Row
    {
        std::u16string m_Name;
        std::u16string m_Text;
        std::u16string m_Text2;
    };
    std::unordered_map<int32_t, Row> m_Rows;
    int32_t m_nCount;
    // The lookups may come from the loading threads too.
    mutable std::mutex m_MissingLock;
    mutable std::unordered_set<int32_t> m_Missing;
};

extern RaCLocaleString g_LocaleString;

// The text of the id in column 0 or 1, converted to the ANSI code page and substituted; empty for
// an absent id or another column.
std::string GetLocaleStringEx(int id, const RaTextArgList *args, int lineBreak, int column);
std::string GetLocaleString(int id, const RaTextArgList *args, int lineBreak);
