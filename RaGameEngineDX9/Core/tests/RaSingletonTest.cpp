#include "RaCoreTestUtil.h"
#include "VaCSingleton.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// A scene object that is also a single-instance class: the singleton base follows RaCObject.
class RaTestSceneMgr : public RaCObject, public VaCSingleton<RaTestSceneMgr>
{
  public:
    int m_nValue = 3;
};

// A table reader with the singleton as its only base.
class RaTestTable : public VaCSingleton<RaTestTable>
{
};

// A manager whose manager base follows another polymorphic base.
class RaTestPrefix
{
  public:
    virtual ~RaTestPrefix() = default;
    int m_nPrefix = 1;
};

class RaTestLateMgr : public RaTestPrefix, public RaCBaseMgr<RaTestLateMgr>
{
};

TEST(RaSingletonTest, APointerOnlyWhileTheInstanceLives)
{
    EXPECT_EQ(nullptr, RaTestMgr::GetSingletonPtr());
    EXPECT_EQ(nullptr, RaTestTable::GetSingletonPtr());
    {
        RaTestMgr manager;
        RaTestTable table;
        EXPECT_EQ(&manager, RaTestMgr::GetSingletonPtr());
        EXPECT_EQ(&manager, RaTestMgr::ms_Singleton);
        EXPECT_EQ(7, RaTestMgr::GetSingleton().m_nValue);
        EXPECT_EQ(&table, &RaTestTable::GetSingleton());
    }
    EXPECT_EQ(nullptr, RaTestMgr::GetSingletonPtr());
    EXPECT_EQ(nullptr, RaTestTable::GetSingletonPtr());
}

TEST(RaSingletonTest, ASecondInstanceReplacesThePointerAndEitherDeathClearsIt)
{
    // The later one dies first.
    {
        auto first = std::make_unique<RaTestMgr>();
        auto second = std::make_unique<RaTestMgr>();
        EXPECT_EQ(second.get(), RaTestMgr::GetSingletonPtr());
        second.reset();
        EXPECT_EQ(nullptr, RaTestMgr::GetSingletonPtr());
    }
    // The earlier one dies first, while the later still lives.
    {
        auto first = std::make_unique<RaTestTable>();
        auto second = std::make_unique<RaTestTable>();
        EXPECT_EQ(second.get(), RaTestTable::GetSingletonPtr());
        first.reset();
        EXPECT_EQ(nullptr, RaTestTable::GetSingletonPtr());
    }
}

TEST(RaSingletonTest, ABaseThatIsNotFirstStillNamesTheWholeObject)
{
    auto *scene = new RaTestSceneMgr;
    // The factory's pointer for it as a T and the singleton's are one; the base itself sits
    // further inside the object.
    EXPECT_EQ(scene, RaTestSceneMgr::GetSingletonPtr());
    EXPECT_NE(static_cast<void *>(static_cast<VaCSingleton<RaTestSceneMgr> *>(scene)), static_cast<void *>(scene));
    EXPECT_EQ(3, RaTestSceneMgr::GetSingleton().m_nValue);
    QxIObject *asObject = scene;
    delete asObject;
    EXPECT_EQ(nullptr, RaTestSceneMgr::GetSingletonPtr());

    auto *manager = new RaTestLateMgr;
    EXPECT_EQ(manager, RaTestLateMgr::GetSingletonPtr());
    EXPECT_NE(static_cast<void *>(static_cast<RaCBaseMgr<RaTestLateMgr> *>(manager)), static_cast<void *>(manager));
    EXPECT_EQ(1, RaTestLateMgr::GetSingleton().m_nPrefix);
    delete manager;
    EXPECT_EQ(nullptr, RaTestLateMgr::GetSingletonPtr());
}

TEST(RaSingletonTest, ACopyIsNotRegisteredButItsDeathClearsThePointer)
{
    RaTestMgr manager;
    manager.SetID(12);
    {
        RaTestMgr copy(manager);
        EXPECT_EQ(&manager, RaTestMgr::GetSingletonPtr());
        EXPECT_EQ(12, copy.GetID());
        RaTestMgr assigned;
        EXPECT_EQ(&assigned, RaTestMgr::GetSingletonPtr());
        assigned = manager;
        EXPECT_EQ(&assigned, RaTestMgr::GetSingletonPtr());
        EXPECT_EQ(12, assigned.GetID());
    }
    EXPECT_EQ(nullptr, RaTestMgr::GetSingletonPtr());

    RaTestTable table;
    {
        RaTestTable copy(table);
        EXPECT_EQ(&table, RaTestTable::GetSingletonPtr());
    }
    EXPECT_EQ(nullptr, RaTestTable::GetSingletonPtr());
}
} // namespace
