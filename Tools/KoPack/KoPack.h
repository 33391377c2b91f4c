// The commands of kopack:
//   kopack clt INPUT OUTPUT               a ".clt" container of INPUT's bytes
//   kopack ird ARCHIVE FOLDER [NAME...]   the IRD archive ARCHIVE (.IRH and .IRD) of the files and
//                                         folders NAME below FOLDER, or of all its entries
// Returns the process's exit code; messages go to err.
#pragma once

#include <cstdio>

int KoPackRun(int argc, const char *const *argv, FILE *err);
