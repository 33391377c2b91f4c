#include "CFRFile.h"

#include "KoLogger3.h"
#include "Platform/Files/FilePath.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace
{
const char *const DELIMITERS = " \t\r\n";

// Reads the file a line at a time into a buffer of MAX_LINE characters; the rest of a longer line
// is skipped, so it can never be taken for a line of its own.
class LineReader
{
  public:
    LineReader(FILE *fp, const char *path) : m_fp(fp), m_path(path), m_nLine(0)
    {
    }
    bool Read(char (&line)[CFRFile::MAX_LINE + 1])
    {
        // Read by character rather than with fgets: a NUL byte in the file must end only the text
        // of its own line, not make the line end look missing.
        size_t length = 0;
        int c = std::getc(m_fp);
        if (c == EOF)
            return false;
        for (; c != EOF && length < CFRFile::MAX_LINE; c = std::getc(m_fp))
        {
            line[length++] = static_cast<char>(c);
            if (c == '\n')
                break;
        }
        line[length] = '\0';
        ++m_nLine;
        if (c == EOF || c == '\n')
            return true;
        // c is the first character past the buffer.
        int skipped = 0;
        for (; c != EOF && c != '\n'; c = std::getc(m_fp))
            if (c != '\r')
                ++skipped;
        if (skipped)
        {
            g_Log.PrintErrTag(__FILE__, __LINE__);
            g_Log.Print("CFRFile::Load('%s'): line %d is longer than %d characters; the rest is skipped\n", m_path,
                        m_nLine, static_cast<int>(CFRFile::MAX_LINE));
        }
        return true;
    }
    int Line() const
    {
        return m_nLine;
    }
    const char *Path() const
    {
        return m_path;
    }

  private:
    FILE *m_fp;
    const char *m_path;
    int m_nLine;
};

// The first token of a line: its start and length (0 when the line has none).
const char *FirstToken(const char *line, size_t &length)
{
    const char *start = line + std::strspn(line, DELIMITERS);
    length = std::strcspn(start, DELIMITERS);
    return start;
}

typedef char TEXT[CFRFile::MAX_TEXT + 1];

// Copies at most MAX_TEXT characters and says whether the text had to be cut.
bool CopyText(TEXT &to, const char *from, size_t length)
{
    bool cut = length > CFRFile::MAX_TEXT;
    if (cut)
        length = CFRFile::MAX_TEXT;
    std::memcpy(to, from, length);
    to[length] = '\0';
    return cut;
}

// The text of a key of the entry, or null for a key the registry does not know.
TEXT *KeyText(CFRFile::ENTRY &entry, const std::string &key)
{
    if (key == "CLASSID")
        return &entry.szClassID;
    if (key == "LIBNAME")
        return &entry.szLibName;
    if (key == "DESCRIB")
        return &entry.szDescrib;
    if (key == "DEPENDE")
        return &entry.szDepende;
    if (key == "VERSION")
        return &entry.szVersion;
    return nullptr;
}

// A key line: the key, one separator, the opening quote, the value up to the next double quote.
void ReadKey(CFRFile::ENTRY &entry, const char *token, size_t length, const LineReader &reader)
{
    std::string key(token, length);
    TEXT *value = KeyText(entry, key);
    if (!value)
        return;
    (*value)[0] = '\0';
    const char *separator = token + length;
    const char *open = *separator ? separator + 1 : separator; // whatever stands there is taken for the quote
    const char *close = (*open && *open != '\r' && *open != '\n') ? std::strchr(open + 1, '"') : nullptr;
    if (!close)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("CFRFile::Load('%s'): line %d: the value of %s has no closing quote\n", reader.Path(),
                    reader.Line(), key.c_str());
        return;
    }
    if (CopyText(*value, open + 1, static_cast<size_t>(close - (open + 1))))
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("CFRFile::Load('%s'): line %d: the value of %s is cut to %d characters\n", reader.Path(),
                    reader.Line(), key.c_str(), static_cast<int>(CFRFile::MAX_TEXT));
    }
}
} // namespace

CFRFile::CFRFile() : m_pHead(nullptr), m_pTail(nullptr), m_nCount(0)
{
}

CFRFile::~CFRFile()
{
    Clear();
}

void CFRFile::Clear()
{
    while (m_pHead)
    {
        ENTRY *next = m_pHead->pNext;
        delete m_pHead;
        m_pHead = next;
    }
    m_pTail = nullptr;
    m_nCount = 0;
}

CFRFile::ENTRY *CFRFile::AddEntry()
{
    ENTRY *entry = new ENTRY{};
    if (m_pTail)
        m_pTail->pNext = entry;
    else
        m_pHead = entry;
    m_pTail = entry;
    ++m_nCount;
    return entry;
}

int CFRFile::Load(const char *path)
{
    FILE *fp = path ? std::fopen(PlatformPath(path).c_str(), "rb") : nullptr;
    if (!fp)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("CFRFile::Load('%s'): File open failed!\n", path ? path : "");
        return 0;
    }

    enum
    {
        BETWEEN, // looking for the next entry's name
        OPENING, // the name was read; "{" comes next
        INSIDE,  // key lines until "}"
    } state = BETWEEN;
    ENTRY *entry = nullptr;
    LineReader reader(fp, path);
    char line[MAX_LINE + 1];
    while (reader.Read(line))
    {
        size_t length = 0;
        const char *token = FirstToken(line, length);
        if (state == BETWEEN)
        {
            if (length == 0 || std::strncmp(token, "//", 2) == 0)
                continue;
            entry = AddEntry();
            if (CopyText(entry->szName, token, length))
            {
                g_Log.PrintErrTag(__FILE__, __LINE__);
                g_Log.Print("CFRFile::Load('%s'): line %d: the name is cut to %d characters\n", path, reader.Line(),
                            static_cast<int>(MAX_TEXT));
            }
            state = OPENING;
            continue;
        }
        if (state == OPENING)
        {
            state = INSIDE;
            if (length > 0 && token[0] == '{')
                continue;
            // Without its "{" the line already belongs to the entry; read it as such.
            g_Log.PrintErrTag(__FILE__, __LINE__);
            g_Log.Print("CFRFile::Load('%s'): line %d: '{' expected after '%s'\n", path, reader.Line(), entry->szName);
        }
        if (length > 0 && token[0] == '}')
        {
            state = BETWEEN;
            continue;
        }
        if (length > 0)
            ReadKey(*entry, token, length, reader);
    }
    if (state != BETWEEN)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("CFRFile::Load('%s'): the file ends inside the entry '%s'\n", path, entry->szName);
    }
    std::fclose(fp);
    return 1;
}
