// RaCUIMarker: the windows' number formatter - thousands grouping of numbers for display and its
// reverse for what the player types. One instance, made and deleted by the in-game screen and
// reached through g_pUIMarker; it holds no data.
#pragma once

#include <cstdint>
#include <string>

class MString;

class RaCUIMarker
{
  public:
    // Publishes the instance through g_pUIMarker; the destructor clears it.
    RaCUIMarker();
    virtual ~RaCUIMarker();
    RaCUIMarker(const RaCUIMarker &) = delete;
    RaCUIMarker &operator=(const RaCUIMarker &) = delete;

    // The decimal text with a comma before every third digit from the right (a minus sign stays in
    // front); a zero with dashForZero gives "-". Returns out.
    MString *FormatGroupedNumber(MString *out, int64_t value, bool dashForZero) const;
    // The number of the text without its commas: leading blanks, an optional sign and the digits up
    // to the first other character; 0 when there are none.
    int64_t ParseGroupedNumber(const MString &text) const;
};

extern RaCUIMarker *g_pUIMarker;

// The living marker's grouping; plain decimal digits while no marker lives.
std::string FormatGroupedText(int64_t value, bool dashForZero = false);
// The living marker's reading of a grouped number; 0 while no marker lives.
int64_t ParseGroupedText(const char *text);
