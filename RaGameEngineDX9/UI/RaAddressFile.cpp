#include "RaAddressFile.h"

#include "Platform/Files/FilePath.h"

#include "KoLogger3.h"

#include <cctype>
#include <cstdio>

namespace
{
bool StartsWithNoCase(const std::string &word, const char *prefix)
{
    for (size_t i = 0; prefix[i]; ++i)
        if (i >= word.size() || std::tolower(static_cast<unsigned char>(word[i])) != prefix[i])
            return false;
    return true;
}
} // namespace

bool ReadAddressFile(const char *name, std::string &address)
{
    address.clear();
    FILE *fp = std::fopen(PlatformPath(name).c_str(), "r");
    if (!fp)
        return false;
    // The first word, read whole: a word that does not fit is refused, never opened cut.
    std::string word;
    int c = std::fgetc(fp);
    while (c != EOF && std::isspace(c))
        c = std::fgetc(fp);
    for (; c != EOF && !std::isspace(c); c = std::fgetc(fp))
    {
        // Tested before adding, so 1027 characters pass and the 1028th refuses the word.
        if (word.size() == RA_ADDRESS_CHARS)
        {
            std::fclose(fp);
            g_Log.Print("%s : the address is longer than %d characters and is not used\n", name, RA_ADDRESS_CHARS);
            return true;
        }
        word += static_cast<char>(c);
    }
    std::fclose(fp);
    // An empty word is no error and goes unlogged.
    if (!word.empty() && !StartsWithNoCase(word, "http://") && !StartsWithNoCase(word, "https://"))
    {
        g_Log.Print("%s : the address is not an http or https address and is not used\n", name);
        return true;
    }
    address = word;
    return true;
}
