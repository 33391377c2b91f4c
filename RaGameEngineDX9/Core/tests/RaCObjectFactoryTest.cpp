/*
 * Checks RaCObjectFactory::NewObject from both sides: a kind it has no class for gives null and a
 * log entry, and a known kind gives a fresh object that the caller owns and deletes. No engine is
 * set up, so a scene object comes back uninitialised, with ID 0.
 */
#include "RaCObjectFactory.h"
#include "RaCoreTestUtil.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/FixedLocalTime.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
TEST(RaCObjectFactoryTest, KindsWithoutAClassAreLoggedAndGiveNull)
{
    RaCObjectFactory factory;
    for (int kind : {6, 27, 35, 69, 0, -1})
    {
        // A new capture for each kind, so the text found has to come from this call and not from
        // an earlier pass of the loop.
        DebugCapture log;
        EXPECT_EQ(nullptr, factory.NewObject(kind)) << "kind " << kind;
        EXPECT_NE(std::string::npos, log.Text().find("RaCStgGame::CreateObject Failed!\n")) << log.Text();
        EXPECT_NE(std::string::npos, log.Text().find("ERROR:")) << log.Text();
    }
}

TEST(RaCObjectFactoryTest, ARowGivesANewObjectOfItsKind)
{
    RaCObjectFactory factory;
    DebugCapture log;
    std::unique_ptr<QxIObject> object(factory.NewObject(65));
    ASSERT_NE(nullptr, object);
    EXPECT_EQ(65, object->GetClassType());
    auto *scene = dynamic_cast<RaTestSceneObject *>(object.get());
    ASSERT_NE(nullptr, scene);
    // Constructed, not initialised: the active flag comes with Init.
    EXPECT_EQ(0, scene->IsActive());
    EXPECT_EQ(0, scene->GetID());
    // A second call makes a second object.
    std::unique_ptr<QxIObject> other(factory.NewObject(65));
    EXPECT_NE(object.get(), other.get());
    EXPECT_EQ("", log.Text());
}

TEST(RaCObjectFactoryTest, AManagerComesAsItsEngineObjectPart)
{
    RaCObjectFactory factory;
    QxIObject *object = factory.NewObject(13);
    ASSERT_NE(nullptr, object);
    RaTestMgr *manager = RaTestMgr::GetSingletonPtr();
    ASSERT_NE(nullptr, manager);
    // The mix-in comes first, so the engine-object interface is not at the object's start.
    EXPECT_EQ(static_cast<QxIObject *>(static_cast<QxCObject *>(manager)), object);
    EXPECT_NE(static_cast<void *>(manager), static_cast<void *>(object));
    EXPECT_EQ(manager, dynamic_cast<RaTestMgr *>(object));
    EXPECT_EQ(13, object->GetClassType());
    // Deletes through the interface pointer, which does not point at the object's start. The check
    // below holds only if this reaches the manager's full destructor.
    delete object;
    EXPECT_EQ(nullptr, RaTestMgr::GetSingletonPtr());
}
} // namespace
