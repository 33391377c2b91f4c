/*
 * Tests the run-time class records of KoCBase, its saving and loading through KoCArchive, and the
 * error codes reported when a file cannot be used. Three small classes form the test hierarchy,
 * each with a static record that points to the record of its base. Dog also carries data: Save and
 * Load open an archive and hand it to Dog's Serialize, which asks the archive for its direction.
 */
#include "KoCArchive.h"
#include "KoCBase.h"
#include "KoFci.h"

#include "Platform/Base/WinError.h"

#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
class Animal : public KoCBase
{
  public:
    static const KoCRTClass rtClass;
    const KoCRTClass *GetRTClass() const override
    {
        return &rtClass;
    }
};
// The number 10 is the class id that the id form of IsKindOf compares; the last member links to
// the base record and so forms the chain that is searched.
const KoCRTClass Animal::rtClass = {"Animal", 10, sizeof(Animal), &KoCBase::rtClass};

class Dog : public Animal
{
  public:
    static const KoCRTClass rtClass;
    const KoCRTClass *GetRTClass() const override
    {
        return &rtClass;
    }

    // Both branches must handle the fields in the same order and width, because the file holds no
    // field names or sizes. When loading, only the final read of the name decides the result; when
    // storing, the first failed put ends the chain.
    int Serialize(KoCArchive &ar) override
    {
        ++serializeCalls;
        if (ar.IsLoading())
        {
            age = ar.GetDWord();
            legs = ar.GetWord();
            tag = static_cast<char>(ar.GetByte());
            return ar.Read(name, sizeof(name)) == sizeof(name);
        }
        return ar.PutDWord(age) && ar.PutWord(legs) && ar.PutByte(tag) && ar.Write(name, sizeof(name));
    }

    int32_t age = 0;
    short legs = 0;
    char tag = 0;
    char name[6] = {};
    int serializeCalls = 0;
};
const KoCRTClass Dog::rtClass = {"Dog", 11, sizeof(Dog), &Animal::rtClass};

// Another class that reuses Animal's id.
class Cat : public KoCBase
{
  public:
    static const KoCRTClass rtClass;
    const KoCRTClass *GetRTClass() const override
    {
        return &rtClass;
    }
};
const KoCRTClass Cat::rtClass = {"Cat", 10, sizeof(Cat), &KoCBase::rtClass};

// Filled by error handlers, which are lambdas without captures and so can only reach a global.
// Codes stay here between tests, so a test clears it before counting.
std::vector<int> g_codes;
} // namespace

TEST(KoCBase, KindByRecordAndById)
{
    Dog dog;
    Animal animal;
    Cat cat;
    KoCBase base;
    EXPECT_STREQ("KoCBase", base.GetRTClass()->m_lpszClassName);
    EXPECT_EQ(nullptr, KoCBase::rtClass.m_pBaseClass);

    struct Case
    {
        const KoCBase *object;
        const KoCRTClass *record;
        int byRecord;
        int byId;
    };
    // Cat shows the difference between the two forms: its record is not in the chain of Animal or
    // Dog, but its id 10 equals Animal's, so {&cat, Animal} and {&dog, Cat} match by id only.
    const Case cases[] = {
        {&dog, &Dog::rtClass, 1, 1},       {&dog, &Animal::rtClass, 1, 1}, {&dog, &KoCBase::rtClass, 1, 1},
        {&animal, &Animal::rtClass, 1, 1}, {&animal, &Dog::rtClass, 0, 0}, {&base, &Animal::rtClass, 0, 0},
        {&base, &KoCBase::rtClass, 1, 1},  {&cat, &Animal::rtClass, 0, 1}, {&dog, &Cat::rtClass, 0, 1},
    };
    for (const Case &c : cases)
    {
        const char *name = c.object->GetRTClass()->m_lpszClassName;
        EXPECT_EQ(c.byRecord, c.object->IsKindOf(c.record)) << name << " / " << c.record->m_lpszClassName;
        EXPECT_EQ(c.byId, c.object->IsKindOf(c.record->m_nClassType)) << name << " / " << c.record->m_nClassType;
    }
    EXPECT_EQ(0, dog.IsKindOf(99));
    EXPECT_EQ(0, dog.IsKindOf(static_cast<const KoCRTClass *>(nullptr)));
}

TEST(KoCBase, SaveAndLoadRoundTrip)
{
    ScratchDir dir;
    std::string path = dir.File("dog.bin");
    Dog saved;
    saved.age = 0x0102FFFF;
    saved.legs = -4;
    saved.tag = 'D';
    std::memcpy(saved.name, "Rex\0\0", 6);
    ASSERT_EQ(1, saved.Save(path.c_str()));
    // 13 bytes: 4 for age and 2 for legs, low byte first (-4 is FC FF), 1 for tag and 6 for name.
    // The literal is split before "DRex" because D is a hex digit and would join the escape \xFF.
    // The explicit length keeps the zero bytes.
    EXPECT_EQ(std::string("\xFF\xFF\x02\x01\xFC\xFF"
                          "DRex\0\0\0",
                          13),
              ReadWholeFile(path));

    Dog loaded;
    ASSERT_EQ(1, loaded.Load(path.c_str()));
    EXPECT_EQ(1, loaded.serializeCalls);
    EXPECT_EQ(saved.age, loaded.age);
    EXPECT_EQ(saved.legs, loaded.legs);
    EXPECT_EQ(saved.tag, loaded.tag);
    EXPECT_EQ(0, std::memcmp(saved.name, loaded.name, sizeof(saved.name)));

    // A truncated file still loads: Serialize's failure does not change the result.
    WriteWholeFile(path, "\x01\x02");
    // Two bytes cannot fill even the first field, yet Serialize is still called once.
    Dog partial;
    EXPECT_EQ(1, partial.Load(path.c_str()));
    EXPECT_EQ(1, partial.serializeCalls);
}

TEST(KoCBase, FilesThatCannotBeOpened)
{
    ScratchDir dir;
    g_codes.clear();
    koFciSetErrorHandler([](int code, const char *) { g_codes.push_back(code); });
    Dog dog;
    EXPECT_EQ(0, dog.Load(dir.File("missing.bin").c_str()));
    EXPECT_EQ(0, dog.Save(dir.File("no/folder/dog.bin").c_str()));
    // Neither failed open gets as far as Serialize.
    EXPECT_EQ(0, dog.serializeCalls);
    EXPECT_EQ((std::vector<int>{ERROR_FILE_NOT_FOUND, ERROR_FILE_NOT_FOUND}), g_codes);
    koFciSetErrorHandler(nullptr);

    // Storing replaces an existing file, even when nothing is written.
    std::string path = dir.File("base.bin");
    WriteWholeFile(path, "old");
    KoCBase base;
    // KoCBase's own Serialize writes nothing, so the old content gives way to an empty file.
    EXPECT_EQ(1, base.Save(path.c_str()));
    EXPECT_EQ("", ReadWholeFile(path));
    EXPECT_EQ(1, base.Load(path.c_str()));
}

TEST(KoCArchive, ModeChoosesDirection)
{
    ScratchDir dir;
    std::string path = dir.File("a.bin");
    {
        // The block destroys the storing archive before the same file is opened for loading.
        KoCArchive out(path.c_str(), KoCArchive::store);
        EXPECT_EQ(1, out.IsStoring());
        EXPECT_EQ(0, out.IsLoading());
        EXPECT_EQ(1, out.PutWord(7));
    }
    KoCArchive in(path.c_str(), KoCArchive::load);
    EXPECT_EQ(1, in.IsLoading());
    EXPECT_EQ(0, in.IsStoring());
    EXPECT_EQ(7, in.GetWord());
    koFciSetErrorHandler([](int code, const char *) { g_codes.push_back(code); });
    // Drops codes that an earlier test may have left, so that exactly one is expected below.
    g_codes.clear();
    EXPECT_EQ(0, in.PutWord(1)) << "a loading archive cannot write";
    EXPECT_EQ(std::vector<int>{ERROR_INVALID_HANDLE}, g_codes);
    koFciSetErrorHandler(nullptr);
}
