// SbResourceWriter: module resources from a small text source, written as the files the platform
// reads them from ("<module>.res/<type>/<name>", numbers spelt "#<number>"). The source holds menu
// templates in the resource-script form:
//
//     101 MENU
//     BEGIN
//         POPUP "&File"
//         BEGIN
//             MENUITEM "Save &As ...", 4001
//             MENUITEM SEPARATOR
//             MENUITEM "&Exit", 4003, GRAYED
//         END
//     END
//
// Texts are UTF-8 in the source ("" for a quote inside a text) and UTF-16 in the template; options
// after an item's id are GRAYED, INACTIVE and CHECKED; '#' or "//" starts a comment line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SbResource
{
    std::string type; // "#4" for a menu
    std::string name; // "#101"
    std::vector<uint8_t> data;
};

// The resources of the source, or false with a message naming the line.
bool SbParseResources(const std::string &source, std::vector<SbResource> &resources, std::string &error);
// Writes each resource to folder/type/name, making the folders.
bool SbWriteResources(const std::vector<SbResource> &resources, const std::string &folder, std::string &error);
