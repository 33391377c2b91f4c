// The install's address files ("BBSURL" for the club board, "HelpURL" for the help guide): one web
// address, the first word of the file in the working folder.
#pragma once

#include <string>

enum : int
{
    RA_ADDRESS_CHARS = 1027, // the longest address read; a longer word is refused
};

// The file's first word, at most RA_ADDRESS_CHARS characters, into address (empty for a file
// without one, and, with a logged line, for a longer word or one that is no http or https address);
// false, the address empty, when the file cannot be opened.
bool ReadAddressFile(const char *name, std::string &address);
