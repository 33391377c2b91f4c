// SbSampleInstall: makes, from the plain-text sources under Tools/SampleInstall/sources, an install
// the game starts on, without any game content of the original product:
//   files/        copied to the install's folder; a typed table source "X.tsv" (SbTableWriter.h)
//                 becomes the enciphered table "X.clt"
//   archives.txt  the game's archives, one "folder<TAB>name" a line; each becomes
//                 Models\<folder>\<name>.IRD, holding the files of archives/<folder>/ (tables
//                 converted as above), empty when there are none; "X.copy" stands for the
//                 system file whose absolute path is its one line (a font of a Debian package),
//                 copied under that file's own name; "X.map" describes a field (SbMapWriter.h),
//                 whose files go into the archive's folder "X"; "X.solid" holds one line "width
//                 height RRGGBB" and becomes "X.bmp", a 24-bit picture of that one colour, and
//                 "X.tga.solid" becomes "X.tga", a 32-bit picture of RRGGBB (opaque) or AARRGGBB
//   options.txt   the 24 options, one number a line, written as the options file "Sobeting.qcf"
//   registry.txt  "key<TAB>value name<TAB>sz|dword<TAB>value" lines for the registry store, which
//                 goes to the install's own config folder (config/Sorbeting); @INSTALL@ in a value
//                 stands for the install's folder
//   tuning.txt    "name<TAB>int|float|text<TAB>value" lines, written as the tuning values file
//                 Models\Sobeting.qiv
//   pages.txt     the UI pages, one name a line, written with the UI kit's writer into
//                 Models\Panecraft: "name<TAB>root" holds the game's frame root, the others no
//                 frames
// In every text source '#' starts a comment and blank lines are skipped. A source that cannot be
// read stops the build with its file and line.
#pragma once

#include <string>

class SbSampleInstall
{
  public:
    // The install in the folder (made when missing); false with the reason.
    static bool Build(const std::string &sources, const std::string &install, std::string &error);
    // The config folder that XDG_CONFIG_HOME names for the game run on the install.
    static std::string ConfigHome(const std::string &install);
    // The UI pages of pages.txt in the install's Models/Panecraft; false with the reason.
    static bool WritePages(const std::string &sources, const std::string &install, std::string &error);

  private:
    static bool CopyFiles(const std::string &from, const std::string &to, std::string &error);
    static bool BuildArchives(const std::string &sources, const std::string &install, std::string &error);
    static bool WriteOptions(const std::string &sources, const std::string &install, std::string &error);
    static bool WriteRegistry(const std::string &sources, const std::string &install, std::string &error);
    static bool WriteTuning(const std::string &sources, const std::string &install, std::string &error);
};
