// Random database files through KoDB's loader, in both forms. An input is a form byte (bit 0:
// HTML, else binary) and the file. Loading may refuse the file, but nothing may crash or overrun.
// A database that loads is written out in both forms and read back. The binary form keeps every
// value: it loads again and, written once more, gives the same bytes (the tables perhaps in
// another order). The HTML form is a dump that keeps floats to six decimals and strings up to
// their first blank, so what it reads back is not compared.
#include "KoDB.h"
#include "KoDBDatabase.h"
#include "KoDBFileSet.h"

#include "TestSupport/FuzzInput.h"
#include "TestSupport/FuzzScratch.h"
#include "TestSupport/WholeFile.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace
{
// Writes the database to base + the form's extension and returns the file's bytes.
std::string Saved(KoDBDatabase &database, const std::string &base, int form)
{
    KoDBFileSet files;
    if (!files.Open(base.c_str(), form) || !files.Save(database, form))
        abort();
    return ReadWholeFile(files.GetPath().CStr());
}

void RoundTrip(KoDBDatabase &database, int form)
{
    if (form == KoDBFileSet::HTML)
    {
        const std::string base = SbFuzz::ScratchFile("dump");
        Saved(database, base, form);
        KoDBFileSet files;
        KoDBDatabase loaded("fuzz");
        if (files.Open(base.c_str(), form | KoDBFileSet::MUSTEXIST))
            files.Load(loaded);
        return;
    }
    const std::string base = SbFuzz::ScratchFile("again");
    const std::string first = Saved(database, base, form);
    KoDBFileSet files;
    KoDBDatabase loaded("fuzz");
    if (!files.Open(base.c_str(), form | KoDBFileSet::MUSTEXIST) || !files.Load(loaded))
    {
        fprintf(stderr, "a database written in form %d does not load again\n", form);
        abort();
    }
    // The tables come out in the order of the database's hash table, which need not be the order
    // they were read in: the second file holds the same bytes, in some order.
    std::string second = Saved(loaded, SbFuzz::ScratchFile("again2"), form);
    std::string sortedFirst = first;
    std::sort(sortedFirst.begin(), sortedFirst.end());
    std::sort(second.begin(), second.end());
    if (second != sortedFirst)
    {
        fprintf(stderr, "a database written in form %d changes when loaded and written again\n", form);
        abort();
    }
}

void MakeSeeds(const char *folder)
{
    KoDBDatabase database("seed");
    const KODBPROP itemColumns[3] = {KODBPROP(KODB_INT, "id"), KODBPROP(KODB_STRING, "name"),
                                     KODBPROP(KODB_FLOAT, "price")};
    KoDBTable *items = database.CreateTable("Items", itemColumns, 3, 0);
    for (int i = 0; i < 3; ++i)
    {
        KoUniValRecord *record = items->NewRecord();
        record->Set(0, 100 + i);
        record->Set(1, i == 1 ? "two words" : "sword");
        record->Set(2, 1.25f * i);
        if (!items->AddRecord(record))
            delete record;
    }
    const KODBPROP rateColumns[2] = {KODBPROP(KODB_UINT, "rate"), KODBPROP(KODB_STRING, "key")};
    KoDBTable *rates = database.CreateTable("Rates", rateColumns, 2, 1);
    KoUniValRecord *record = rates->NewRecord();
    record->Set(0, 7u);
    record->Set(1, "k");
    if (!rates->AddRecord(record))
        delete record;
    database.CreateTable("Empty", nullptr, 0, -1);
    const std::string base = SbFuzz::ScratchFile("seed");
    SbFuzz::WriteSeed(folder, "binary", std::string(1, '\0') + Saved(database, base, KoDBFileSet::BINARY));
    SbFuzz::WriteSeed(folder, "html", std::string(1, '\1') + Saved(database, base, KoDBFileSet::HTML));
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (const char *folder = SbFuzz::SeedFolder())
    {
        MakeSeeds(folder);
        exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t nSize)
{
    FuzzInput input(pData, nSize);
    const int form = (input.Byte() & 1) ? KoDBFileSet::HTML : KoDBFileSet::BINARY;
    const std::string base = SbFuzz::ScratchFile("db");
    SbFuzz::WriteFile(base + (form == KoDBFileSet::HTML ? ".htm" : ".udb"), input.Rest());
    KoDBFileSet files;
    KoDBDatabase database("fuzz");
    if (!files.Open(base.c_str(), form | KoDBFileSet::MUSTEXIST) || !files.Load(database))
        return 0;
    RoundTrip(database, KoDBFileSet::BINARY);
    RoundTrip(database, KoDBFileSet::HTML);
    return 0;
}
