// CFRFile: the reader of the class-registry text file. Each entry of the file names a class and
// the library that holds it:
//
//   name
//   {
//       CLASSID "class name"
//       LIBNAME "library name"
//       DESCRIB "..."   DEPENDE "..."   VERSION "..."   (each on a line of its own)
//   }
//
// Lines without a token and lines whose first token begins with "//" are skipped between entries.
#pragma once

class CFRFile
{
  public:
    enum
    {
        MAX_LINE = 255, // characters of a line that are read; the rest of a longer line is skipped
        MAX_TEXT = 79,  // characters kept of a name or value; longer ones are cut
    };

    // One entry, in file order. A key missing from the entry leaves its text empty.
    struct ENTRY
    {
        char szName[MAX_TEXT + 1];
        char szClassID[MAX_TEXT + 1];
        char szLibName[MAX_TEXT + 1];
        char szDescrib[MAX_TEXT + 1];
        char szDepende[MAX_TEXT + 1];
        char szVersion[MAX_TEXT + 1];
        ENTRY *pNext;
    };

    CFRFile();
    ~CFRFile();
    CFRFile(const CFRFile &) = delete;
    CFRFile &operator=(const CFRFile &) = delete;

    // Appends the entries of the file (a Windows path is resolved on disk). 0 when the file cannot
    // be opened. Faults of the file (over-long lines and values, a missing "{", a value without its
    // closing quote, the end of the file inside an entry) are logged; the reader keeps what it
    // could read and always stops at the end of the file.
    int Load(const char *path);
    // Frees every entry.
    void Clear();

    ENTRY *GetFirstEntry() const
    {
        return m_pHead;
    }
    int GetEntryCount() const
    {
        return m_nCount;
    }

  private:
    ENTRY *AddEntry();

    ENTRY *m_pHead;
    ENTRY *m_pTail;
    int m_nCount;
};
