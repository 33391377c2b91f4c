// SbMapWriter: makes a map's files (".ifo", ".env", ".nnn", ".tfx", ".qqq", ".ocg", ".mlt", ".ctg" and
// the BMP pictures of the height map and the object property cells) from the same records the game's
// readers give (RaMapFile.h), for the terrain tests and the sample install, and the field's other
// files the game opens with it: the light file ".plt", the water description ".wtr" with its
// heights ".hwt" and the land map ".lnt". From a plain-text description it writes a whole field
// into a folder:
//   size       <samples along x> <samples along z>     (each 2 to 4096)
//   tile       <tile size>
//   heightmap  <file name> <sample value 0..255>        an 8-bit picture of that value everywhere
//   cells      <property value>                         (samples - 1) x (samples - 1) cells, 16 bits
//   env        <version>                                20040721 or later
//   camera     <ten floats>                             the camera block, in its order
//   fog        <mode> <start> <end> <colour>            the colour as 0xAABBGGRR (red lowest)
//   mode       <environment mode>
//   quadtree   <levels>                                 (1 to 10) over the map, no objects
//   sun        <fifteen floats>                         the sun: direction, diffuse, specular and
//                                                       ambient (RGBA), without point lights
//   landmap    <land type 0..255>                       every cell's land type (".lnt")
//   water      <height step 0..255>                     every cell's water height (".hwt", 0: no
//                                                       water), no water surfaces (".wtr")
// one a line, fields separated by tabs or blanks, '#' starting a comment. Every key is needed once,
// but "sun", "landmap" and "water" may be left out, and then their files are not written; the sky
// names and light-key lists are empty, the navigation mesh file holds no mesh and nothing is
// placed, so no ".ocg" is written, and ".tfx", ".ctg" and ".mlt" hold no effects, triggers or
// monsters. A malformed line stops with its file and line.
#pragma once

#include "RaMapFile.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class SbMapWriter
{
  public:
    typedef std::string Bytes;

    static Bytes IFO(const RaSMapLevelInfo &info);
    // Colours are given in the file's form.
    static Bytes ENV(const RaSMapEnv &env);
    static Bytes NNN(const RaSMapNavFile &file);
    static Bytes TFX(const std::vector<RaSTfxRecord> &records);
    // Sections laid out one after another behind the table, in order 0 to 5.
    static Bytes QQQ(const RaSMapQQQ &qqq);
    static Bytes OCG(const std::vector<RaSTrObjectFileStruct> &models);
    static Bytes MLT(const std::vector<int32_t> &ids);
    // The 16-bit count of the records given, or the count given (which may announce more).
    static Bytes CTG(const std::vector<RaSTriggerRecord> &records);
    static Bytes CTG(uint16_t count, const std::vector<RaSTriggerRecord> &records);
    // ".plt": the sun (direction x, y, z, then diffuse, specular and ambient as r, g, b, a), no point
    // lights and no sun presets.
    static Bytes PLT(const float sun[15]);
    // ".wtr": a water description without vertices, strips, names or surfaces, in the object
    // archive's stream encoding (every item 32 bits, least significant byte first); its last two
    // values keep their default -1.
    static Bytes WTR();
    // A bottom-up BMP of 8 bits (grey palette) or 16 bits with every pixel the value.
    static Bytes Picture(int width, int height, int bits, uint32_t value);

    // The field of the description as "<folder>/<name>.<ext>" files (the height map under its own
    // name in the folder); false with "file:line: reason".
    static bool WriteField(const std::string &description, const std::string &folder, const std::string &name,
                           std::string &error);

    // The little-endian bytes of a value or a record, and of records one after another.
    template <class T> static Bytes LE(const T &value)
    {
        return Bytes(reinterpret_cast<const char *>(&value), sizeof(T));
    }
    template <class T> static Bytes Records(const std::vector<T> &records)
    {
        return records.empty() ? Bytes()
                               : Bytes(reinterpret_cast<const char *>(records.data()), records.size() * sizeof(T));
    }
};
