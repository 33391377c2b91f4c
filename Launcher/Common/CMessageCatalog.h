// Message catalogues of the launcher tools. Every text a tool shows is asked for by id with an
// English default; the texts of the installation's language come from a catalogue file beside the
// tool ("Sorbeting.clt", "DZUpdater.clt", "SbSetup.clt"), read from the current folder.
//
// The file, little-endian, no header: the record count (i32, 0 or less: none), then per record the
// id (i32) and three texts, each its length in UTF-16 units (i32; at most 32, 128 and 1024) and
// the units. The tools show the third text only; the first two are kept.
//
// CMessageCatalog (the patch client and the updater) converts each text once when it loads,
// with the line-feed escapes turned into line feeds. CConfigMessageCatalog (the settings program)
// keeps the records and converts a text each time it is asked for, escapes as typed. Both read a
// file once: a catalogue that holds entries is not read again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>

enum
{
    MESSAGE_SHORT_MAX = 32,
    MESSAGE_MID_MAX = 128,
    MESSAGE_LONG_MAX = 1024,
    MESSAGE_ANSI_MAX = 2048
};

// One record of a catalogue, its texts terminated.
struct MESSAGE_RECORD
{
    int32_t id;
    char16_t shortText[MESSAGE_SHORT_MAX + 1];
    char16_t midText[MESSAGE_MID_MAX + 1];
    char16_t longText[MESSAGE_LONG_MAX + 1];
};

// The text (up to its terminator) in the system code page into out, MESSAGE_ANSI_MAX + 1 bytes that
// are cleared first: a text that needs more is cut after the last whole character that fits in
// MESSAGE_ANSI_MAX bytes; then the trailing blanks (" ") are removed.
void WideToAnsiTrimmed(const char16_t *text, char *out);

// Reads the catalogue file and hands each whole record to store, in file order. A record whose
// length is negative or above its limit, or that runs past the end of the file, ends the reading
// there with one logged line: the records before it are kept. False when the file cannot be opened.
bool ReadMessageCatalog(const char *fileName, const std::function<void(const MESSAGE_RECORD &)> &store);

// A catalogue text that takes one argument, filled in: its first "%s" becomes the argument and
// "%%" one "%"; everything else stays as typed. The texts come from files beside the tools, so they
// are never handed to printf as a format.
std::string FillTextArgument(const char *text, const char *argument);

class CMessageCatalog
{
  public:
    // True when the file was read or the catalogue already holds entries (then nothing is read);
    // false when the file cannot be opened. A later record of an id replaces the earlier one.
    bool Load(const char *fileName);
    // The stored text of the id (which may be empty), else defaultText itself.
    const char *Lookup(int32_t id, const char *defaultText) const;
    size_t GetCount() const
    {
        return m_Entries.size();
    }

  private:
    struct Entry
    {
        MESSAGE_RECORD record;
        std::string text; // converted, the line-feed escapes turned into line feeds
    };
    std::map<int32_t, Entry> m_Entries;
};

class CConfigMessageCatalog
{
  public:
    // The table's buckets, set up before the load.
    void InitHashTable(size_t buckets);
    // As CMessageCatalog::Load.
    bool Load(const char *fileName);
    // Whether the id is present; its text converted now into text.
    bool Lookup(int32_t id, std::string &text) const;
    // The id's text converted now, or the default.
    std::string Lookup(int32_t id, const char *defaultText) const;
    size_t GetCount() const
    {
        return m_Records.size();
    }
    size_t GetBucketCount() const
    {
        return m_Records.bucket_count();
    }

  private:
    std::unordered_map<int32_t, MESSAGE_RECORD> m_Records;
};
