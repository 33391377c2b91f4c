// SbPatchServer: makes the folder a patch server serves, from plain-text sources, for the patch
// client's tests and demo:
//   version.txt   "section<TAB>key<TAB>value" lines, written as the version file "version.ini";
//                 @ROOT@ in a value stands for the server folder's address given to Build
//   patches.txt   the patch list in its order, one "version" a line; patch N's files are the
//                 files under patches/N/, stored by their relative names ("/" between folders,
//                 "<name>.IRD/" for an archive's entries) in the cabinet "new/N.cab"
//   selfupdate/   when present, its files go into "Sorbeting.cab"
// The list "patchinfo.dat" holds one 12-byte record per line of patches.txt: the version, the
// cabinet's size and 0, little-endian. Cabinets are made by gcab (MSZIP). In every text source '#'
// starts a comment and blank lines are skipped; a source that cannot be read stops the build with
// its file and line.
#pragma once

#include <string>
#include <vector>

class SbPatchServer
{
  public:
    // The server folder in out (made when missing); false with the reason.
    static bool Build(const std::string &sources, const std::string &out, const std::string &root, std::string &error);

  private:
    static bool WriteVersionFile(const std::string &sources, const std::string &out, const std::string &root,
                                 std::string &error);
    static bool WritePatches(const std::string &sources, const std::string &out, std::string &error);
    // gcab run in the folder over every file under it; false with the reason.
    static bool MakeCabinet(const std::string &folder, const std::string &cabinet, std::string &error);
    static bool ReadLines(const std::string &path, std::vector<std::pair<int, std::string>> &lines, std::string &error);
};
