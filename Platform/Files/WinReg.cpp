/*
 * Keeps a small registry in two text files, one for each supported root. Nothing is cached: a
 * query parses the store file afresh, and a change goes through Update, which reads, alters and
 * replaces the file whole under a lock file. Open handles hold only a path, an access mask and the
 * choice of store, so they stay valid while the files change beneath them. One mutex guards the
 * handle table and the folder, and the public functions take it before they touch either.
 */
#include "Platform/Files/WinReg.h"
#include "Platform/Files/FilePath.h"
#include "Platform/Files/WinRegTesting.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <string>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// What an open handle points to. The two roots are fixed handle values with no such record behind
// them, so code must test IsRoot before it reads a field.
struct HKEY__
{
    std::string path; // below the root, parts joined by '\'; empty for the root
    REGSAM access;
    bool classes; // below HKEY_CLASSES_ROOT, else HKEY_CURRENT_USER
};

namespace
{
// One value of a key; type tells which of text (REG_SZ) and number (REG_DWORD) counts.
struct Value
{
    std::string name; // empty for the default value
    DWORD type;
    std::string text;
    DWORD number;
};

struct Key
{
    std::string path;
    std::vector<Value> values;
};

std::mutex s_lock; // the handle table, the folder and this process's writers
// Handles given out and not yet closed; a handle is looked up here before it is dereferenced, so a
// closed or foreign one is refused.
std::set<HKEY> s_handles;
std::string s_folder; // the tests' folder; empty for the user's config folder

bool SameName(const std::string &a, const std::string &b)
{
    // The lengths are compared first, as strncasecmp alone would accept a name that merely begins
    // with the other.
    return a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

// A name may hold any byte; names compare case-blind, so a case-blind prefix test finds the keys
// below a path.
bool IsBelow(const std::string &path, const std::string &parent)
{
    if (parent.empty())
        return true;
    // The separator test keeps "SoftwareX" from counting as below "Software", while "software\Foo"
    // does.
    return path.size() > parent.size() && path[parent.size()] == '\\' &&
           strncasecmp(path.c_str(), parent.c_str(), parent.size()) == 0;
}

// A key path: parts separated by one '\', none empty, no control bytes; one trailing '\' is
// allowed.
bool CheckPath(std::string &path)
{
    // The caller's string is changed: "A\B\" becomes "A\B". A lone '\' becomes empty, which is
    // accepted and means the key itself.
    if (!path.empty() && path.back() == '\\')
        path.pop_back();
    if (path.empty())
        return true;
    size_t start = 0;
    for (;;)
    {
        size_t end = path.find('\\', start);
        size_t len = (end == std::string::npos ? path.size() : end) - start;
        if (len == 0)
            return false;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    // The store has one key to a line and paths are written unescaped, so a line break in a path
    // would split its section line.
    for (unsigned char c : path)
        if (c < 0x20 || c == 0x7F)
            return false;
    return true;
}

void Report(const std::string &file, int line, const char *why)
{
    char text[512];
    std::snprintf(text, sizeof text, "Registry store %s line %d skipped: %s\n", file.c_str(), line, why);
    OutputDebugStringA(text);
}

// Reads a quoted text at p (the opening quote) within [p, end): the unescaped bytes, and p moved
// past the closing quote. False for a text without its closing quote, a bad escape or a zero byte.
bool ReadQuoted(const char *&p, const char *end, std::string &out)
{
    if (p >= end || *p != '"')
        return false;
    ++p;
    while (p < end)
    {
        char c = *p++;
        if (c == '"')
            return true;
        if (c == 0)
            return false; // as an escaped zero: the text would end early, and be lost when written back
        if (c != '\\')
        {
            out += c;
            continue;
        }
        if (p >= end)
            return false;
        char e = *p++;
        if (e == '\\' || e == '"')
            out += e;
        else if (e == 'x' && end - p >= 2 && std::isxdigit(static_cast<unsigned char>(p[0])) &&
                 std::isxdigit(static_cast<unsigned char>(p[1])))
        {
            const char hex[3] = {p[0], p[1], 0};
            char b = static_cast<char>(std::strtoul(hex, nullptr, 16));
            if (b == 0)
                return false; // a zero would end the text early
            out += b;
            p += 2;
        }
        else
            return false;
    }
    return false;
}

// The inverse of ReadQuoted. Control bytes become \x and two hex digits, a line break "\x0a", so a
// value always fits on one line; bytes from 0x80 up are written as they are.
std::string Quote(const std::string &text)
{
    std::string out = "\"";
    for (char c : text)
    {
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '\\' || c == '"')
        {
            out += '\\';
            out += c;
        }
        else if (u < 0x20 || u == 0x7F)
        {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", u);
            out += hex;
        }
        else
            out += c;
    }
    return out + "\"";
}

// One value line; false (and why) when it cannot be read.
bool ParseValue(const char *p, const char *end, Value &value, const char *&why)
{
    // '@' stands for the default value and leaves the name empty.
    if (p < end && *p == '@')
        ++p;
    else if (!ReadQuoted(p, end, value.name))
    {
        why = "bad value name";
        return false;
    }
    if (p >= end || *p != '=')
    {
        why = "no '=' after the name";
        return false;
    }
    ++p;
    if (p < end && *p == '"')
    {
        value.type = REG_SZ;
        value.number = 0;
        if (!ReadQuoted(p, end, value.text))
        {
            why = "bad text";
            return false;
        }
    }
    else if (end - p > 6 && std::strncmp(p, "dword:", 6) == 0)
    {
        p += 6;
        value.type = REG_DWORD;
        value.number = 0;
        int digits = 0;
        // "dword:0000002a" gives 42. Digits are counted because more than 8 would have pushed the
        // first ones out of the 32 bits; fewer than 8 are accepted.
        for (; p < end && std::isxdigit(static_cast<unsigned char>(*p)); ++p, ++digits)
            value.number =
                value.number * 16 +
                static_cast<DWORD>(std::isdigit(static_cast<unsigned char>(*p)) ? *p - '0' : (*p | 0x20) - 'a' + 10);
        if (digits == 0 || digits > 8)
        {
            why = "bad dword";
            return false;
        }
    }
    else
    {
        why = "unknown value type";
        return false;
    }
    // Nothing may follow the value, not even a blank.
    if (p != end)
    {
        why = "text after the value";
        return false;
    }
    return true;
}

std::string Folder()
{
    return s_folder.empty() ? PlatformUserConfigDir() : s_folder;
}

// HKEY_CURRENT_USER's keys in "registry.txt", HKEY_CLASSES_ROOT's in "classes.txt".
std::string StorePath(bool classes)
{
    return Folder() + (classes ? "/classes.txt" : "/registry.txt");
}

bool IsRoot(HKEY key)
{
    return key == HKEY_CURRENT_USER || key == HKEY_CLASSES_ROOT;
}

bool InClasses(HKEY key)
{
    return key == HKEY_CLASSES_ROOT || (key != HKEY_CURRENT_USER && key->classes);
}

// Reads a store line by line. A line that cannot be read is reported and left out, and the rest is
// still used. Since Update writes back only what was parsed, skipped lines and comments are gone
// after the next write.
std::vector<Key> Parse(const std::string &bytes, const std::string &file)
{
    std::vector<Key> keys;
    Key *current = nullptr;
    int lineNo = 0;
    size_t pos = 0;
    while (pos < bytes.size())
    {
        size_t nl = bytes.find('\n', pos);
        size_t stop = nl == std::string::npos ? bytes.size() : nl;
        const char *p = bytes.data() + pos;
        const char *end = bytes.data() + stop;
        pos = nl == std::string::npos ? bytes.size() : nl + 1;
        ++lineNo;
        if (end > p && end[-1] == '\r')
            --end;
        if (p == end || *p == ';')
            continue;
        if (*p == '[')
        {
            std::string path(p + 1, end);
            // Only the last character must be ']', so a key path may itself contain one.
            if (path.empty() || path.back() != ']')
            {
                Report(file, lineNo, "section without ']'");
                // With no current key, the values under a bad section line are reported too and do
                // not end up in the key before it.
                current = nullptr;
                continue;
            }
            path.pop_back();
            if (path.empty() || !CheckPath(path))
            {
                Report(file, lineNo, "bad key path");
                current = nullptr;
                continue;
            }
            // A section that occurs again, in any case of letters, adds its values to the first
            // one.
            current = nullptr;
            for (Key &k : keys)
                if (SameName(k.path, path))
                    current = &k;
            if (!current)
            {
                // Adding a key may move the whole vector, so current is taken anew from it
                // straight after.
                keys.push_back({path, {}});
                current = &keys.back();
            }
            continue;
        }
        if (!current)
        {
            Report(file, lineNo, "value outside a key");
            continue;
        }
        Value value{};
        const char *why = "";
        if (!ParseValue(p, end, value, why))
        {
            Report(file, lineNo, why);
            continue;
        }
        // The first value of a name wins; later ones are dropped, so names within a key stay
        // unique.
        bool twice = false;
        for (const Value &v : current->values)
            twice = twice || SameName(v.name, value.name);
        if (twice)
        {
            Report(file, lineNo, "value named twice");
            continue;
        }
        current->values.push_back(value);
    }
    return keys;
}

// A store that has never been written reads as no keys.
std::vector<Key> Load(bool classes)
{
    const std::string file = StorePath(classes);
    std::string bytes;
    if (FILE *fp = std::fopen(file.c_str(), "rb"))
    {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, fp)) > 0)
            bytes.append(buffer, n);
        std::fclose(fp);
    }
    return Parse(bytes, file);
}

// Writes the form Parse reads: a comment line, then each key's section with its values in their
// order.
std::string Format(const std::vector<Key> &keys, bool classes)
{
    std::string out = classes ? "; Sorbeting registry (HKEY_CLASSES_ROOT); each write replaces this file whole.\n"
                              : "; Sorbeting registry (HKEY_CURRENT_USER); each write replaces this file whole.\n";
    for (const Key &k : keys)
    {
        out += "[" + k.path + "]\n";
        for (const Value &v : k.values)
        {
            out += v.name.empty() ? std::string("@") : Quote(v.name);
            out += "=";
            if (v.type == REG_DWORD)
            {
                char hex[16];
                // Always eight digits: 42 is written as "dword:0000002a".
                std::snprintf(hex, sizeof hex, "dword:%08x", v.number);
                out += hex;
            }
            else
                out += Quote(v.text);
            out += "\n";
        }
    }
    return out;
}

bool MakeFolders(const std::string &path)
{
    // Starts at 1 to pass over the leading '/'. For "/a/b" it makes "/a" at position 2 and "/a/b"
    // at 4; a folder that is there already (EEXIST) is no failure.
    for (size_t pos = 1; pos <= path.size(); ++pos)
    {
        if (pos != path.size() && path[pos] != '/')
            continue;
        if (mkdir(path.substr(0, pos).c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

bool WriteAll(int fd, const std::string &bytes)
{
    size_t done = 0;
    while (done < bytes.size())
    {
        // write may take fewer bytes than asked, so the loop goes on from where it stopped. A
        // signal means trying again; a count of 0 is a failure, as repeating it might never end.
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Reads, changes and writes the store under the lock file, so that another program's write
// between our read and our rename is never lost. Called with s_lock held.
template <class Change> LSTATUS Update(bool classes, Change change)
{
    const std::string folder = Folder();
    if (!MakeFolders(folder))
        return ERROR_CANTWRITE;
    // The lock is on a file of its own because the rename below puts a new file in the store's
    // place: a lock on the store would stay with the old one. Both stores share this lock.
    const std::string lockPath = folder + "/registry.lock";
    int lockFd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd < 0)
        return ERROR_CANTWRITE;
    while (flock(lockFd, LOCK_EX) != 0 && errno == EINTR)
    {
    }
    // Read only after the lock is taken; keys read earlier could miss another program's change and
    // undo it.
    std::vector<Key> keys = Load(classes);
    LSTATUS result = ERROR_SUCCESS;
    // change edits the keys in place and returns whether anything needs writing; false leaves the
    // file untouched.
    bool changed = change(keys, result);
    if (changed && result == ERROR_SUCCESS)
    {
        // The temporary file is made beside the store, since rename works only within one file
        // system. It replaces the store in one step, so queries, which take no file lock, see
        // either the old file or the new one whole.
        std::string temp = StorePath(classes) + ".XXXXXX";
        int fd = mkstemp(temp.data());
        if (fd < 0)
            result = ERROR_CANTWRITE;
        else
        {
            // The bytes are flushed to disk before the rename; otherwise a crash could leave the
            // store's name on a file without its contents.
            bool ok = WriteAll(fd, Format(keys, classes)) && fsync(fd) == 0;
            // close stands first so that the descriptor is closed even when writing failed.
            ok = close(fd) == 0 && ok;
            if (!ok || rename(temp.c_str(), StorePath(classes).c_str()) != 0)
            {
                unlink(temp.c_str());
                result = ERROR_CANTWRITE;
            }
        }
    }
    flock(lockFd, LOCK_UN);
    close(lockFd);
    return result;
}

// A key also exists when only a deeper one is stored: with "A\B" in the file, "A" can be opened
// though it has no section. The root always exists.
bool KeyExists(const std::vector<Key> &keys, const std::string &path)
{
    if (path.empty())
        return true;
    for (const Key &k : keys)
        if (SameName(k.path, path) || IsBelow(k.path, path))
            return true;
    return false;
}

// Finds only keys with a section of their own, so it can return null where KeyExists is true. The
// pointer holds until a key is added or removed.
Key *FindKey(std::vector<Key> &keys, const std::string &path)
{
    for (Key &k : keys)
        if (SameName(k.path, path))
            return &k;
    return nullptr;
}

// The full path of an open key's subkey; false for a handle that is not open.
LSTATUS Resolve(HKEY key, LPCSTR subKey, std::string &path)
{
    // Order matters: the roots are no pointers, and any other handle is dereferenced only once it
    // is found in the table. The caller must hold s_lock.
    if (IsRoot(key))
        path.clear();
    else if (s_handles.count(key))
        path = key->path;
    else
        return ERROR_INVALID_HANDLE;
    // A null or empty subkey means the key itself.
    std::string sub = subKey ? subKey : "";
    if (!sub.empty() && sub[0] == '\\')
        return ERROR_BAD_PATHNAME;
    if (!CheckPath(sub))
        return ERROR_BAD_PATHNAME;
    // "Software" with "Games\" gives "Software\Games"; below a root the subkey is the whole path.
    if (!sub.empty())
        path = path.empty() ? sub : path + "\\" + sub;
    return ERROR_SUCCESS;
}

HKEY NewHandle(const std::string &path, REGSAM access, bool classes)
{
    HKEY handle = new HKEY__{path, access, classes};
    s_handles.insert(handle);
    return handle;
}

REGSAM Access(HKEY key)
{
    return IsRoot(key) ? KEY_ALL_ACCESS : key->access;
}
} // namespace

std::string PlatformRegistryPath()
{
    std::lock_guard<std::mutex> guard(s_lock);
    return StorePath(false);
}

void PlatformSetRegistryFolder(const char *folder)
{
    std::lock_guard<std::mutex> guard(s_lock);
    // Handles opened earlier carry no folder, so they too work on the new one from the next call.
    s_folder = folder ? folder : "";
}

LSTATUS RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD, REGSAM desired, PHKEY result)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    std::lock_guard<std::mutex> guard(s_lock);
    std::string path;
    LSTATUS status = Resolve(key, subKey, path);
    if (status != ERROR_SUCCESS)
        return status;
    // A subkey stays in the store of the key it was opened from.
    const bool classes = InClasses(key);
    if (!KeyExists(Load(classes), path))
        return ERROR_FILE_NOT_FOUND;
    *result = NewHandle(path, desired, classes);
    return ERROR_SUCCESS;
}

LSTATUS RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM desired, const LPSECURITY_ATTRIBUTES,
                        PHKEY result, LPDWORD disposition)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    std::lock_guard<std::mutex> guard(s_lock);
    std::string path;
    LSTATUS status = Resolve(key, subKey, path);
    if (status != ERROR_SUCCESS)
        return status;
    bool created = false;
    const bool classes = InClasses(key);
    status = Update(classes, [&](std::vector<Key> &keys, LSTATUS &) {
        // An existing key, the root included, leaves the file unwritten, and created stays false
        // for the disposition. That also keeps an empty path, which Parse would refuse, out of the
        // store.
        if (KeyExists(keys, path))
            return false;
        // Parents get no sections of their own, as KeyExists infers them from this path.
        keys.push_back({path, {}});
        created = true;
        return true;
    });
    if (status != ERROR_SUCCESS)
        return status;
    if (disposition)
        *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    *result = NewHandle(path, desired, classes);
    return ERROR_SUCCESS;
}

LSTATUS RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD size)
{
    std::lock_guard<std::mutex> guard(s_lock);
    if (!IsRoot(key) && !s_handles.count(key))
        return ERROR_INVALID_HANDLE;
    if (data && !size)
        return ERROR_INVALID_PARAMETER;
    if (!(Access(key) & KEY_QUERY_VALUE))
        return ERROR_ACCESS_DENIED;
    const std::string path = IsRoot(key) ? std::string() : key->path;
    const std::string name = valueName ? valueName : "";
    std::vector<Key> keys = Load(InClasses(key));
    Key *k = FindKey(keys, path);
    // A missing section alone is no sign of this: the key may be known only through a deeper one,
    // and then merely has no values.
    if (!k && !KeyExists(keys, path))
        return ERROR_FILE_NOT_FOUND; // the key went since it was opened
    const Value *found = nullptr;
    if (k)
        for (const Value &v : k->values)
            if (SameName(v.name, name))
                found = &v;
    if (!found)
        return ERROR_FILE_NOT_FOUND;
    // Text counts its terminating zero: "abc" needs 4 bytes.
    const DWORD needed = found->type == REG_DWORD ? 4 : static_cast<DWORD>(found->text.size() + 1);
    if (type)
        *type = found->type;
    // Without a size the caller learns only that the value exists and, if asked, its type.
    if (!size)
        return ERROR_SUCCESS;
    if (!data)
    {
        *size = needed;
        return ERROR_SUCCESS;
    }
    // Nothing is copied when the buffer is too small; the caller gets the size to come back with.
    if (*size < needed)
    {
        *size = needed;
        return ERROR_MORE_DATA;
    }
    if (found->type == REG_DWORD)
        std::memcpy(data, &found->number, 4);
    else
        std::memcpy(data, found->text.c_str(), needed);
    *size = needed;
    return ERROR_SUCCESS;
}

LSTATUS RegSetValueExA(HKEY key, LPCSTR valueName, DWORD, DWORD type, const BYTE *data, DWORD size)
{
    std::lock_guard<std::mutex> guard(s_lock);
    if (!IsRoot(key) && !s_handles.count(key))
        return ERROR_INVALID_HANDLE;
    if (!(Access(key) & KEY_SET_VALUE))
        return ERROR_ACCESS_DENIED;
    if (!data && size)
        return ERROR_INVALID_PARAMETER;
    Value value{valueName ? valueName : "", type, {}, 0};
    if (type == REG_SZ)
    {
        const char *text = reinterpret_cast<const char *>(data);
        // Text ends at its first zero or at size, whichever comes first: the 6 bytes of "ab",
        // zero, "cd", zero store "ab", and text without a zero is taken whole.
        value.text.assign(text, size ? strnlen(text, size) : 0);
    }
    else if (type == REG_DWORD)
    {
        // A wrong size is refused before the copy; with size 4, the check above has already ruled
        // out null data.
        if (size != 4)
            return ERROR_INVALID_PARAMETER;
        std::memcpy(&value.number, data, 4);
    }
    else
        return ERROR_NOT_SUPPORTED;
    const std::string path = IsRoot(key) ? std::string() : key->path;
    if (path.empty())
        return ERROR_ACCESS_DENIED; // the store keeps values of keys below the root only
    return Update(InClasses(key), [&](std::vector<Key> &keys, LSTATUS &) {
        Key *k = FindKey(keys, path);
        // The key may be known only through a deeper one, or have gone since it was opened; either
        // way it gets a section now.
        if (!k)
        {
            keys.push_back({path, {}});
            k = &keys.back();
        }
        for (Value &v : k->values)
            if (SameName(v.name, value.name))
            {
                // The value is replaced where it stands, so its place and the first spelling of
                // its name are kept.
                v.type = value.type;
                v.text = value.text;
                v.number = value.number;
                return true;
            }
        k->values.push_back(value);
        return true;
    });
}

LSTATUS RegCloseKey(HKEY key)
{
    // Roots were never allocated, so closing one does nothing and it stays usable.
    if (IsRoot(key))
        return ERROR_SUCCESS;
    std::lock_guard<std::mutex> guard(s_lock);
    // Leaving the table comes before the delete, both under the lock, so a second close of the
    // handle finds no entry and is refused.
    if (!s_handles.erase(key))
        return ERROR_INVALID_HANDLE;
    delete key;
    return ERROR_SUCCESS;
}
