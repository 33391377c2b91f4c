/*
 * Keeps tables in a hash map that owns them and moves the whole set to and from a stream. Writing
 * puts the table count before the tables; an HTML page also gets a title and an index of links.
 * Reading empties the database, follows the same order and hands each finished table to AddTable.
 * A failed read leaves the tables read so far, so a caller that must keep its old ones reads into
 * a second database and then uses Swap.
 */
#include "KoDBDatabase.h"
#include "KoLogger3.h"
#include "KoTextStream.h"

#include <cstring>

namespace
{
// "테이블 수: " (number of tables) in code page 949, as the page shows it.
const char TABLE_COUNT_TEXT[] = "\xC5\xD7\xC0\xCC\xBA\xED \xBC\xF6: ";
// The reader skips the count text by the length of "테이블수: ", without the inner blank: the
// blank the page has besides is white space and skipped on its own.
const char TABLE_COUNT_SKIP[] = "\xC5\xD7\xC0\xCC\xBA\xED\xBC\xF6: ";
const char TITLE_TEXT[] = "[ Plan Cell Database ]";
const char INDEX_END[] = "</a>&nbsp&nbsp";

// Words read from an HTML file: names are short.
constexpr int WORD_SIZE = 256;

// The cast holds only for text streams, so this is called on the HTML path alone.
int ReadWord(KoIStream &stream, char (&word)[WORD_SIZE])
{
    word[0] = 0;
    return static_cast<KoTextStream &>(stream).ReadWord(word, WORD_SIZE);
}
} // namespace

uint32_t KoDBHashName(const char *name)
{
    uint32_t hash = 0xDEADBEEFu;
    if (!name)
        return hash;
    const int length = static_cast<int>(std::strlen(name));
    // A name of 20 characters gives step 2 and adds characters 0, 2 and so on up to 18; names
    // under 16 use every character, and an empty one returns the start value.
    const int step = length / 16 + 1;
    for (int i = 0; i <= length - step; i += step)
        hash += static_cast<uint32_t>(static_cast<int>(static_cast<signed char>(name[i])));
    return hash;
}

KoDBDatabase::KoDBDatabase(const char *name) : m_strName(name)
{
}

KoDBDatabase::~KoDBDatabase()
{
    DeleteAllTables();
}

KoDBTable *KoDBDatabase::CreateTable(const char *name, const KODBPROP *properties, int count, int keyIndex)
{
    std::unique_ptr<KoDBTable> table(new KoDBTable(name, properties, count, keyIndex));
    if (!AddTable(table.get()))
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("Database %s holds a table %s already.\n", m_strName.CStr(), table->GetName());
        return nullptr;
    }
    // AddTable has taken the pointer by now; without release the table would be deleted twice.
    return table.release();
}

KoDBTable *KoDBDatabase::FindTable(const char *name) const
{
    auto found = m_Tables.find(name ? name : "");
    return found == m_Tables.end() ? nullptr : found->second.get();
}

int KoDBDatabase::AddTable(KoDBTable *table)
{
    if (!table)
        return 0;
    // The slot is made empty first and filled only when it is new, so a duplicate leaves the table
    // untouched and with the caller.
    auto placed = m_Tables.try_emplace(table->GetName());
    if (!placed.second)
        return 0;
    placed.first->second.reset(table);
    return 1;
}

void KoDBDatabase::DeleteAllTables()
{
    m_Tables.clear();
}

void KoDBDatabase::Swap(KoDBDatabase &other)
{
    KoStr name(m_strName);
    m_strName = other.m_strName;
    other.m_strName = name;
    // Only the maps change hands, so table pointers stay valid but now belong to the other
    // database.
    m_Tables.swap(other.m_Tables);
}

// ---- stream forms ---------------------------------------------------------------------------------

KoIStream &operator<<(KoIStream &stream, const KoDBDatabase &database)
{
    const int numTables = database.GetNumTables();
    if (stream.GetType() == KoIStream::BINARY)
    {
        stream << numTables;
        for (const auto &entry : database.m_Tables)
            stream << *entry.second;
        return stream;
    }
    stream << tag_out("<html>") << endl << tag_out("<head>") << endl;
    stream << tag_out("<title>") << tag_out(TITLE_TEXT) << database.GetName() << tag_out("</title>") << endl;
    stream << tag_out("</head>") << endl << tag_out("<body>") << endl;
    stream << TABLE_COUNT_TEXT << numTables << tag_out("<br>") << endl;
    // The map has no fixed order, but both loops run over it unchanged, so links and tables come
    // in the same order.
    for (const auto &entry : database.m_Tables)
    {
        const char *name = entry.second->GetName();
        stream << tag_out("<a href=") << "\"#" << name << "\"" << tag_out(">") << name << tag_out(INDEX_END) << endl;
    }
    for (const auto &entry : database.m_Tables)
        stream << *entry.second;
    stream << tag_out("</body>") << endl << tag_out("</html>") << endl;
    return stream;
}

KoIStream &operator>>(KoIStream &stream, KoDBDatabase &database)
{
    const bool binary = stream.GetType() == KoIStream::BINARY;
    database.DeleteAllTables();

    int numTables = -1;
    char word[WORD_SIZE];
    if (binary)
        stream >> numTables;
    else
    {
        stream >> dummy("<html>") >> dummy("<head>") >> dummy("<title>") >> dummy(TITLE_TEXT);
        // The page's title renames the database; the binary form holds no database name, so there
        // the old one stays.
        if (ReadWord(stream, word))
            database.m_strName = word;
        stream >> dummy("</title>") >> dummy("</head>") >> dummy("<body>") >> dummy(TABLE_COUNT_SKIP) >> numTables >>
            dummy("<br>");
    }
    // Every table takes at least one byte of the file.
    if (stream.IsFailed() || !stream.CheckCount(numTables))
        return stream;
    // The index lines repeat the names of the tables that follow.
    for (int i = 0; i < numTables && !binary && !stream.IsFailed(); ++i)
    {
        stream >> dummy("<a href=");
        ReadWord(stream, word);
        stream >> dummy(">");
        ReadWord(stream, word);
        stream >> dummy(INDEX_END);
    }

    for (int i = 0; i < numTables; ++i)
    {
        std::unique_ptr<KoDBTable> table(new KoDBTable());
        stream >> *table;
        if (stream.IsFailed())
            return stream;
        // A duplicate is not a read failure: the unique_ptr still owns it and deletes it at the
        // end of this pass, and the loop goes on.
        if (database.AddTable(table.get()))
            table.release();
        else
        {
            g_Log.PrintErrTag(__FILE__, __LINE__);
            g_Log.Print("Table %s is in database %s twice; the second is left out.\n", table->GetName(),
                        database.GetName());
        }
    }
    if (!binary)
        stream >> dummy("</body>") >> dummy("</html>");
    return stream;
}
