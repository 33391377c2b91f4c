// KoWordFinder: a dictionary of byte strings with int values in a character trie, searched for
// the longest word that begins at the first possible character boundary of a text. Ignored
// characters are skipped between the letters of a word, letter case can be ignored, and
// double-byte characters of the system code page are kept whole. A finder belongs to one thread.
#pragma once

#include <string>
#include <vector>

class KoWordFinder
{
  public:
    struct FindResult
    {
        const char *m_pszStart = nullptr; // the match in the searched text
        int m_nLength = 0;                // in bytes, ignored characters inside and after it included
        int m_nValue = 0;
    };

    KoWordFinder(bool caseInsensitive, const char *ignoredChars);
    ~KoWordFinder();
    KoWordFinder(const KoWordFinder &) = delete;
    KoWordFinder &operator=(const KoWordFinder &) = delete;

    void SetIgnoredCharSet(const char *chars);
    bool IsIgnored(char c) const;
    const char *SkipIgnored(const char *text) const;
    bool IsEmpty() const;

    // Stores the word as given (canonicalise it first); a word added again gets the new value.
    void AddToDictionary(const char *word, int value);
    // Lower-cases (when case-insensitive) and drops the ignored characters before each character.
    void Canonicalize(std::string &text) const;
    // Drops the ignored bytes that follow a kept byte; a leading ignored byte stays.
    void RemoveIgnoredChars(std::string &text) const;

    // Returns the end of the match, where a caller continues its scan; without a match the end of
    // the text, with a zero-length result there. A null result fills the finder's own.
    const char *Find(const char *text, FindResult *result = nullptr);
    const FindResult &GetLastFindResult() const
    {
        return m_LastResult;
    }
    // One line "word, value\n" per word in byte order.
    void DumpToString(std::vector<std::string> &lines);

    // The longest line DumpToString makes, line end included.
    static constexpr size_t DUMP_LINE_MAX = 79;

  private:
    struct Node;
    void Sort();

    Node *m_pRoot;
    bool m_bSorted;
    bool m_bCaseInsensitive;
    std::string m_strIgnored;
    FindResult m_LastResult;
};
