#include "MClassRecord.h"
#include "MData.h"
#include "MKitClasses.h"
#include "MNodeCollection.h"
#include "MResourceCollection.h"
#include "MResourceSnd.h"
#include "MObject.h"
#include "TestSupport/SbClassListScope.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
int g_nAlive = 0;

// An object of any test record, counting the live ones.
class MTestObject : public MObject
{
  public:
    explicit MTestObject(const MClassRecord *record) : m_pRecord(record)
    {
        ++g_nAlive;
    }
    ~MTestObject() override
    {
        --g_nAlive;
    }
    const MClassRecord *GetRuntimeClass() const override
    {
        return m_pRecord;
    }

  private:
    const MClassRecord *m_pRecord;
};

struct Records;
Records &Kit();

MObject *CreateStatic();
MObject *CreateFrame();
MObject *CreateButton();
MObject *CreateCheckButton();
MObject *CreateNothing()
{
    return nullptr;
}

// A small tree shaped like the kit's, registered when first used; the resource record has no
// create operation and so stays out of the list.
struct Records
{
    MClassRecord base2D{"MBase2D", &MObject::s_Class, nullptr, 0};
    MClassRecord control{"MControl", &base2D, nullptr, 0};
    MClassRecord statik{"MStatic", &control, CreateStatic, 0x02010000};
    MClassRecord frame{"MFrame", &statik, CreateFrame, 0x02080000};
    MClassRecord button{"MButton", &control, CreateButton, 0x02020000};
    MClassRecord checkButton{"MCheckButton", &button, CreateCheckButton, 0x02020100};
    MClassRecord resource{"MResource", &MObject::s_Class, nullptr, 0x01000000};
};

Records &Kit()
{
    static Records records;
    return records;
}

MObject *CreateStatic()
{
    return new MTestObject(&Kit().statik);
}
MObject *CreateFrame()
{
    return new MTestObject(&Kit().frame);
}
MObject *CreateButton()
{
    return new MTestObject(&Kit().button);
}
MObject *CreateCheckButton()
{
    return new MTestObject(&Kit().checkButton);
}

// The fake kit first in a list of its own while it lives, as in a program that registers it first, whatever the
// tests before registered (the real kit's records carry the same ids).
class OwnList
{
  public:
    OwnList()
    {
        Records &kit = Kit();
        for (MClassRecord *record : {&kit.statik, &kit.frame, &kit.button, &kit.checkButton})
            MClassRecord::Register(record);
    }

  private:
    SbClassListScope m_List;
};

// The registered records in order, giving up on a list that loops.
std::vector<const MClassRecord *> ListedRecords()
{
    std::vector<const MClassRecord *> listed;
    for (const MClassRecord *p = MClassRecord::GetFirst(); p && listed.size() < 10000; p = p->next)
        listed.push_back(p);
    return listed;
}

size_t Occurrences(const MClassRecord *record)
{
    size_t n = 0;
    for (const MClassRecord *p : ListedRecords())
        n += p == record;
    return n;
}
} // namespace

TEST(MClassRecord, FindsByIdAndName)
{
    OwnList list;
    Records &kit = Kit();
    EXPECT_EQ(&kit.statik, MClassRecord::FindClassByID(0x02010000));
    EXPECT_EQ(&kit.checkButton, MClassRecord::FindClassByID(0x02020100));
    EXPECT_EQ(nullptr, MClassRecord::FindClassByID(0x01000000)); // no create operation: not registered
    EXPECT_EQ(nullptr, MClassRecord::FindClassByID(0));
    EXPECT_EQ(nullptr, MClassRecord::FindClassByID(0x02020007));

    EXPECT_EQ(&kit.frame, MClassRecord::FindClassByName("mframe"));
    EXPECT_EQ(&kit.frame, MClassRecord::FindClassByName("MFRAME"));
    EXPECT_EQ(nullptr, MClassRecord::FindClassByName("MControl")); // abstract: not registered
    EXPECT_EQ(nullptr, MClassRecord::FindClassByName("MFrames"));
    EXPECT_EQ(nullptr, MClassRecord::FindClassByName(nullptr));
}

TEST(MClassRecord, IsKindOfThroughBasesAndByName)
{
    Records &kit = Kit();
    for (const MClassRecord *base : {&kit.checkButton, &kit.button, &kit.control, &kit.base2D, &MObject::s_Class})
        EXPECT_TRUE(kit.checkButton.IsKindOf(base)) << static_cast<const char *>(base->name);
    EXPECT_FALSE(kit.checkButton.IsKindOf(&kit.statik));
    EXPECT_FALSE(kit.button.IsKindOf(&kit.checkButton));
    EXPECT_FALSE(kit.button.IsKindOf(nullptr));

    // The same classes as another module builds them: separate records, matched by name.
    MClassRecord object("MObject", nullptr, nullptr, 0, MClassRecord::REGISTER_LATER);
    MClassRecord control("MControl", &object, nullptr, 0, MClassRecord::REGISTER_LATER);
    MClassRecord statik("MStatic", &control, nullptr, 0x02010000, MClassRecord::REGISTER_LATER);
    MClassRecord frame("MFrame", &statik, nullptr, 0x02080000, MClassRecord::REGISTER_LATER);
    EXPECT_TRUE(frame.IsKindOf(&kit.statik));
    EXPECT_TRUE(kit.frame.IsKindOf(&statik));
    EXPECT_TRUE(kit.checkButton.IsKindOf(&control));
    EXPECT_FALSE(frame.IsKindOf(&kit.button));
    EXPECT_FALSE(kit.button.IsKindOf(&statik));

    // Names compare whole double-byte characters: trail bytes 'A' and 'a' are different names.
    MClassRecord korean1("\x81\x41", nullptr, nullptr, 0, MClassRecord::REGISTER_LATER);
    MClassRecord korean2("\x81\x61", nullptr, nullptr, 0, MClassRecord::REGISTER_LATER);
    EXPECT_FALSE(korean1.IsKindOf(&korean2));

    // Case-blind over the ASCII letters, whole names only, also after an ASCII start.
    const struct
    {
        const char *a, *b;
        bool same;
    } names[] = {{"mframe", "MFRAME", true},           {"MFrame", "MFrames", false},
                 {"MFrames", "MFrame", false},         {"", "", true},
                 {"Ra\x81\x41x", "rA\x81\x41X", true}, {"Ra\x81\x41", "Ra\x81\x61", false},
                 {"Ra\xB0\xA1", "Ra", false},          {"M_1", "m_2", false}};
    for (const auto &n : names)
    {
        MClassRecord a(n.a, nullptr, nullptr, 0, MClassRecord::REGISTER_LATER);
        MClassRecord b(n.b, nullptr, nullptr, 0, MClassRecord::REGISTER_LATER);
        EXPECT_EQ(n.same, a.IsKindOf(&b)) << n.a << " / " << n.b;
    }
}

TEST(MClassRecord, RegistersOnlyRecordsWithIdAndCreateOperation)
{
    OwnList list;
    Kit();
    // Records stay listed for good: each run of the test makes new ones under ids of its own.
    static uint32_t s_nRound = 0;
    const uint32_t id = 0x02000000 | (++s_nRound << 8);
    size_t before = ListedRecords().size();
    auto *noId = new MClassRecord("MNoId", &MObject::s_Class, CreateNothing, 0);
    auto *noCreate = new MClassRecord("MNoCreate", &MObject::s_Class, nullptr, id);
    EXPECT_EQ(before, ListedRecords().size());
    EXPECT_EQ(nullptr, MClassRecord::FindClassByName("MNoId"));
    EXPECT_EQ(nullptr, MClassRecord::FindClassByID(id));
    delete noId;
    delete noCreate;

    // Of two records with one id the first registered wins; the second is found by name.
    auto *first = new MClassRecord("MFirstRoot", &Kit().frame, CreateFrame, id);
    auto *second = new MClassRecord("MSecondRoot", &Kit().frame, CreateFrame, id);
    EXPECT_EQ(before + 2, ListedRecords().size());
    EXPECT_EQ(first, MClassRecord::FindClassByID(id));
    EXPECT_EQ(1u, Occurrences(second));

    // The kit's own records join after them, in the kit's order, and only once.
    MRegisterKitClasses();
    size_t withKit = ListedRecords().size();
    MRegisterKitClasses();
    MRegisterKitClasses();
    EXPECT_EQ(withKit, ListedRecords().size());
    EXPECT_EQ(&Kit().statik, MClassRecord::FindClassByID(0x02010000));
    EXPECT_EQ(&MData::s_Class, MClassRecord::FindClassByID(0x00100000));
    EXPECT_EQ(&MNodeCollection::s_Class, MClassRecord::FindClassByName("mnodecollection"));
    EXPECT_EQ(nullptr, MClassRecord::FindClassByName("MResource"));     // no create operation
    EXPECT_EQ(nullptr, MClassRecord::FindClassByName("MResourceInfo")); // no id
    EXPECT_EQ(1u, Occurrences(&MResourceCollection::s_Class));
    EXPECT_TRUE(MResourceSnd::s_Class.IsKindOf(&MResource::s_Class));
    EXPECT_EQ(nullptr, MClassRecord::FindClassByName("MResourceSnd"));
}

TEST(MClassRecord, ChainRegisteredTwiceDoesNotLoop)
{
    OwnList list;
    Kit();
    size_t before = ListedRecords().size();
    // A plug-in's chain, handed over by its head; the records stay listed for good.
    auto *a = new MClassRecord("MPlugA", &MObject::s_Class, CreateStatic, 0x01f10100, MClassRecord::REGISTER_LATER);
    auto *b = new MClassRecord("MPlugB", &MObject::s_Class, CreateStatic, 0x01f10200, MClassRecord::REGISTER_LATER);
    auto *c = new MClassRecord("MPlugC", &MObject::s_Class, CreateStatic, 0x01f10300, MClassRecord::REGISTER_LATER);
    a->next = b;
    b->next = c;
    MClassRecord::Register(a);
    EXPECT_EQ(before + 3, ListedRecords().size());
    MClassRecord::Register(a); // the library reached under a second name
    MClassRecord::Register(b);
    EXPECT_EQ(before + 3, ListedRecords().size());

    // A new record whose chain runs into the list is added alone.
    auto *d = new MClassRecord("MPlugD", &MObject::s_Class, CreateStatic, 0x01f10400, MClassRecord::REGISTER_LATER);
    d->next = a;
    MClassRecord::Register(d);
    std::vector<const MClassRecord *> listed = ListedRecords();
    ASSERT_EQ(before + 4, listed.size());
    EXPECT_EQ(d, listed.back());
    EXPECT_EQ(nullptr, d->next);
    for (const MClassRecord *record : {a, b, c, d})
        EXPECT_EQ(1u, Occurrences(record)) << static_cast<const char *>(record->name);
    EXPECT_EQ(nullptr, MClassRecord::FindClassByID(0x7fffffff)); // ends
    EXPECT_EQ(c, b->next);                                       // the chain itself stays whole
}

TEST(MClassRecord, CreatesObjects)
{
    OwnList list;
    Records &kit = Kit();
    void *out = nullptr;
    ASSERT_TRUE(kit.button.CreateInstance(&MIID_OBJECT, &out));
    auto *object = static_cast<MIObject *>(out);
    EXPECT_EQ(0x02020000u, object->GetClassID());
    EXPECT_EQ(1, g_nAlive);
    EXPECT_EQ(0, object->Release()); // the caller held exactly one reference
    EXPECT_EQ(0, g_nAlive);

    // An id the new object does not answer: false, *out untouched, the object gone.
    void *const sentinel = &out;
    out = sentinel;
    EXPECT_FALSE(kit.button.CreateInstance(&MIID_BUTTON, &out));
    EXPECT_EQ(sentinel, out);
    EXPECT_EQ(0, g_nAlive);
    EXPECT_FALSE(kit.control.CreateInstance(&MIID_OBJECT, &out)); // no create operation
    MClassRecord failing("MFailing", &MObject::s_Class, CreateNothing, 0x0200dd00, MClassRecord::REGISTER_LATER);
    EXPECT_FALSE(failing.CreateInstance(&MIID_OBJECT, &out));
    EXPECT_EQ(sentinel, out);

    uint32_t id = 0x02020100;
    ASSERT_TRUE(MClassRecord::CreateObjectByID(&id, &MIID_NULL, &out));
    auto *unknown = static_cast<MUnknown *>(out);
    EXPECT_EQ(1, g_nAlive);
    EXPECT_NE(nullptr, MDynamicCast(unknown, &kit.button));
    EXPECT_EQ(0, unknown->Release());
    out = sentinel;
    id = 0x02020007;
    EXPECT_FALSE(MClassRecord::CreateObjectByID(&id, &MIID_OBJECT, &out));
    EXPECT_FALSE(MClassRecord::CreateObjectByID(nullptr, &MIID_OBJECT, &out));
    EXPECT_EQ(sentinel, out);

    // Through an object's own CreateInstance.
    MObject *maker = CreateStatic();
    MIObject *made = nullptr;
    ASSERT_TRUE(maker->CreateInstance(&kit.frame, &made));
    EXPECT_TRUE(made->IsKindOf(&kit.statik));
    EXPECT_EQ(0, made->Release());
    EXPECT_EQ(0, maker->Release());
    EXPECT_EQ(0, g_nAlive);
}
