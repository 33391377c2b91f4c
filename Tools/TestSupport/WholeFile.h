// Whole files in and out for tests: the bytes of a file as one string (empty when it cannot be
// read), and a file replaced by the given bytes.
#pragma once

#include <string>

std::string ReadWholeFile(const std::string &path);
void WriteWholeFile(const std::string &path, const std::string &bytes);
