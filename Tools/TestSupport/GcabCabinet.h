// Cabinets for the tests of the cabinet interface and the patch client, made by gcab (Debian's
// "gcab"): files written under a staging folder and stored by their relative names, "/" becoming
// "\" in the cabinet. gcab refuses names with ".." and leading separators, so such names are made
// by overwriting the name bytes of a made cabinet with a name of the same length (file names carry
// no checksum).
#pragma once

#include <string>
#include <utility>
#include <vector>

struct GcabFile
{
    std::string name; // relative, "/" between folders
    std::string bytes;
};

// Makes folder/cabName of the files, MSZIP-compressed or stored; returns its path, or "" when gcab
// failed (the caller asserts on it).
std::string MakeGcabCabinet(const std::string &folder, const std::string &cabName, const std::vector<GcabFile> &files,
                            bool compress);

// Replaces the first stored name equal to from (followed by its terminating zero) with to, which
// must have the same length. False when no such name is found.
bool RenameInCabinet(std::string &cabinet, const std::string &from, const std::string &to);
