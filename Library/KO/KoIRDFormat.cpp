/*
 * Provides byte-level helpers for names, paths and whole files. Comparing and folding follow the
 * same rule: a double-byte character is stepped over as a pair and only single bytes fold, so both
 * must walk from the start of the text. The file helpers report success only when each step
 * worked.
 */
#include "KoIRDFormat.h"

#include "Platform/Base/CodePage.h"
#include "Platform/Files/FileApi.h"

#include <string>

int koIRDNameCmp(const char *a, const char *b)
{
    const unsigned char *p = reinterpret_cast<const unsigned char *>(a);
    const unsigned char *q = reinterpret_cast<const unsigned char *>(b);
    for (;;)
    {
        // The two bytes of a double-byte character are compared exactly: a trail byte may have the
        // value of an ASCII letter without being one.
        if (p[0] && p[1] && IsDBCSLeadByte(p[0]))
        {
            if (p[0] != q[0])
                return p[0] - q[0];
            if (p[1] != q[1])
                return p[1] - q[1];
            // p[1] is not 0 here, so equal pairs mean q has two bytes too and the step cannot pass
            // its terminator.
            p += 2;
            q += 2;
            continue;
        }
        int c = (p[0] >= 'A' && p[0] <= 'Z') ? p[0] + ('a' - 'A') : p[0];
        int d = (q[0] >= 'A' && q[0] <= 'Z') ? q[0] + ('a' - 'A') : q[0];
        if (c != d)
            return c - d;
        if (!c)
            return 0;
        ++p;
        ++q;
    }
}

void koIRDFoldPath(char *text)
{
    unsigned char *p = reinterpret_cast<unsigned char *>(text);
    while (*p)
    {
        // A lead byte right before the terminator is handled as a single byte, since a step of 2
        // would jump over the end.
        if (p[1] && IsDBCSLeadByte(p[0]))
        {
            p += 2;
            continue;
        }
        if (*p >= 'A' && *p <= 'Z')
            *p = static_cast<unsigned char>(*p + ('a' - 'A'));
        else if (*p == '/')
            *p = '\\';
        ++p;
    }
}

int koStrCopy(char *out, size_t size, const char *text)
{
    if (!out || !size)
        return 0;
    size_t n = 0;
    if (text)
    {
        while (text[n] && n + 1 < size)
        {
            out[n] = text[n];
            ++n;
        }
    }
    out[n] = '\0';
    // With size 4, "abcd" is stored as "abc" and gives 0, because text[3] is still 'd'. A null
    // text gives an empty string and 1.
    return !text || !text[n];
}

const char *koIRDBaseName(const char *path)
{
    const char *base = path;
    for (const char *p = path; *p; ++p)
    {
        if (koIRDIsSeparator(*p))
            base = p + 1;
    }
    return base;
}

bool koIRDReadFile(const char *path, std::vector<char> &bytes)
{
    FILE *fp = PlatformFOpen(path, "rb");
    if (!fp)
        return false;
    bool ok = fseeko(fp, 0, SEEK_END) == 0;
    const off_t size = ok ? ftello(fp) : -1;
    ok = ok && size >= 0 && static_cast<uint64_t>(size) < 0xffffffffull && fseeko(fp, 0, SEEK_SET) == 0;
    if (ok)
    {
        bytes.resize(static_cast<size_t>(size));
        ok = fread(bytes.data(), 1, bytes.size(), fp) == bytes.size();
    }
    fclose(fp);
    return ok;
}

bool koIRDReplaceFile(const char *path, const char *suffix, const void *bytes, size_t length)
{
    const std::string temp = std::string(path) + suffix;
    FILE *fp = PlatformFOpen(temp.c_str(), "wb");
    bool ok = fp && fwrite(bytes, 1, length, fp) == length;
    // The file is closed even after a failed write, and the result of fclose counts because
    // buffered bytes may fail to be written only then.
    if (fp)
        ok = fclose(fp) == 0 && ok;
    // The old file stays in place until the new one is complete and closed.
    ok = ok && MoveFileExA(temp.c_str(), path, MOVEFILE_REPLACE_EXISTING);
    if (!ok)
        DeleteFileA(temp.c_str());
    return ok;
}
