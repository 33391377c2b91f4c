// The shapes the stand-in draws for characters, read from a plain-text list of ours ("Shapes.txt"
// at the root of the Avatar, Monster and NPC archives). A row names a class type and a sort value
// (an avatar's gender, a monster's or NPC's shell id) and gives the box drawn for it (width,
// height, depth in world units), its colour and how long its named timed states last:
//
//     # class sort width height depth colour [name=seconds ...]
//     29 1 0.6 1.8 0.6 3060C0 die=2.0 item=1.0 attack=0.8
//
// Blank lines and lines from '#' on are skipped; a line that does not parse is logged and skipped.
// A row of class type 29 stands for every avatar class (29 to 32) that has no row of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct VaCHARSHAPE
{
    enum
    {
        MAX_NAMES = 16,
        NAME_SIZE = 16
    };
    struct TIMED
    {
        char szName[NAME_SIZE];
        float fSeconds;
    };

    int32_t nClassType = 0;
    int32_t nSort = 0;
    float fWidth = 0.6f;
    float fHeight = 1.8f;
    float fDepth = 0.6f;
    uint32_t dwColour = 0xFF808080; // opaque, 0xAARRGGBB
    int32_t nTimed = 0;
    TIMED timed[MAX_NAMES] = {};

    // The seconds of the named state; without a row for it, the row's "motion", else 1 second.
    float GetSeconds(const char *name) const;
};

// Appends the rows of the list's text (length bytes, no terminator needed); answers how many
// lines were refused. The source names the list in the log lines.
int vaParseCharacterShapes(const char *text, size_t length, const char *source, std::vector<VaCHARSHAPE> &rows);
// The row for a character, else the default shape.
VaCHARSHAPE vaFindCharacterShape(const std::vector<VaCHARSHAPE> &rows, int classType, int sort);
