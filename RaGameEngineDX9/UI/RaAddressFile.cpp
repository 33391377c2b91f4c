#include "RaAddressFile.h"

#include "Platform/Files/FilePath.h"

#include <cstdio>

bool ReadAddressFile(const char *name, std::string &address)
{
    address.clear();
    FILE *fp = std::fopen(PlatformPath(name).c_str(), "r");
    if (!fp)
        return false;
    char word[RA_ADDRESS_CHARS + 1] = {};
    static_assert(RA_ADDRESS_CHARS == 1027, "the scan's width below");
    if (std::fscanf(fp, "%1027s", word) == 1)
        address = word;
    std::fclose(fp);
    return true;
}
