/*
 * Checks that weak pointers (QxCPtr) turn null when their object dies, whichever of the two goes
 * first, and that objects send and post messages through their engine under their own id. Most
 * pointer tests delete the object by hand, while one lets the engine do it. In the message tests
 * the recording objects append each call to one shared vector, so a single comparison covers
 * receiver, sender, arguments and order.
 */
#include "QxTestUtil.h"

#include "QxCPtr.h"

#include "TestSupport/DebugCapture.h"

#include <gtest/gtest.h>

namespace
{
class Derived : public QxTestObject
{
  public:
    // Reading 5 through the pointer's arrow shows that it reaches the derived part of the object.
    int m_nValue = 5;
};
} // namespace

TEST(QxCPtr, AssigningTheSameObjectTwiceRegistersOnce)
{
    std::vector<QxCall> calls;
    auto *object = new QxTestObject(&calls);
    QxCPtr<QxTestObject> ptr;
    ptr = object;
    // The object is already held here. The delete below must still clear this pointer as well as
    // the one declared with the base type.
    ptr = object;
    QxCPtr<QxCObject> other(object);
    delete object;
    EXPECT_EQ(nullptr, ptr.Get());
    EXPECT_EQ(nullptr, other.Get());
}

TEST(QxCPtr, AssigningNullOrAnotherObjectMovesTheRegistration)
{
    auto *first = new QxTestObject;
    auto *second = new QxTestObject;
    QxCPtr<QxTestObject> ptr(first);
    ptr = nullptr;
    delete first; // must not touch ptr any more
    EXPECT_EQ(nullptr, ptr.Get());

    ptr = second;
    // Copy construction and assignment must each register the new pointer in its own right,
    // because deleting the object has to clear all three pointers.
    QxCPtr<QxTestObject> copy(ptr);
    QxCPtr<QxTestObject> assigned;
    assigned = ptr;
    EXPECT_EQ(second, copy.Get());
    EXPECT_EQ(second, assigned.Get());
    delete second;
    EXPECT_EQ(nullptr, ptr.Get());
    EXPECT_EQ(nullptr, copy.Get());
    EXPECT_EQ(nullptr, assigned.Get());
}

TEST(QxCPtr, EveryPointerToADyingObjectIsCleared)
{
    auto *object = new Derived;
    QxCPtr<Derived> a(object);
    // The pointers are declared at three levels of the hierarchy, so clearing must work whatever
    // type a pointer names.
    QxCPtr<QxTestObject> b(object);
    auto *c = new QxCPtr<QxCObject>(object);
    EXPECT_EQ(5, a->m_nValue);
    {
        // A pointer that dies before its object leaves no registration behind.
        QxCPtr<Derived> shortLived(object);
    }
    delete object;
    EXPECT_EQ(nullptr, a.Get());
    EXPECT_EQ(nullptr, b.Get());
    EXPECT_EQ(nullptr, c->Get());
    delete c; // its own destruction does nothing further
}

TEST(QxCPtr, APointerHeldByAnObjectToItselfOrAnotherIsClearedOnDestruction)
{
    // Pointers that live inside objects: destroying one object clears the other's pointer to it.
    auto *a = new QxTestObject;
    auto *b = new QxTestObject;
    auto *toB = new QxCPtr<QxTestObject>(b);
    auto *toA = new QxCPtr<QxTestObject>(a);
    delete b;
    EXPECT_EQ(nullptr, toB->Get());
    EXPECT_EQ(a, toA->Get());
    delete toB;
    delete a;
    EXPECT_EQ(nullptr, toA->Get());
    delete toA;
}

TEST(QxCPtr, AWeakPointerToAnEngineObjectClearsWhenTheEngineDestroysIt)
{
    QxTestEngine engine;
    ASSERT_EQ(1, engine.Init());
    auto *object = new QxTestObject;
    // The engine owns the object from here on: DestroyObject takes it out of the map, calls its
    // Finish and deletes it, so the test must not delete it.
    const int id = engine.Add(object);
    QxCPtr<QxTestObject> ptr(object);
    EXPECT_EQ(object, ptr.Get());
    engine.DestroyObject(id);
    EXPECT_EQ(nullptr, ptr.Get());
    engine.Finish();
}

TEST(QxCObject, ACopyTakesTheIdButNotTheWeakPointers)
{
    QxTestObject original;
    original.SetID(4);
    original.SetRenderer(9);
    QxCPtr<QxTestObject> ptr(&original);
    {
        // If the copy took over the registered pointers, its destructor at the end of this block
        // would clear ptr.
        QxTestObject copy(original);
        EXPECT_EQ(4, copy.GetID());
        EXPECT_EQ(9u, copy.GetRenderer());
    }
    // The copy's death leaves the pointer to the original alone.
    EXPECT_EQ(&original, ptr.Get());
}

TEST(QxCObject, Message23StoresTheRendererHandle)
{
    QxCObject object;
    object.SetRenderer(0x1234);
    DWORD_PTR handle = 0;
    // The first value carries the address to write to. The call itself returns 0, so the handle
    // comes back only through that address.
    EXPECT_EQ(0u, object.MessageProc(-1, 23, 0, reinterpret_cast<DWORD_PTR>(&handle), 0));
    EXPECT_EQ(0x1234u, handle);
    // Any other message changes nothing.
    handle = 0;
    EXPECT_EQ(0u, object.MessageProc(-1, 24, 0, reinterpret_cast<DWORD_PTR>(&handle), 0));
    EXPECT_EQ(0u, handle);
}

TEST(QxCObject, PostsAndSendsCarryTheObjectsIdAsSender)
{
    QxTestEngine engine;
    ASSERT_EQ(1, engine.Init());
    std::vector<QxCall> calls;
    auto *a = new QxTestObject(&calls);
    auto *b = new QxTestObject(&calls);
    // The expected rows below rely on this order: in a fresh engine a gets id 1 and b gets id 2.
    engine.Add(a);
    engine.Add(b);
    // The 8 shows that SendMsg hands back the result of the receiver's own handler.
    b->m_OnMessage = [](int, int, int, DWORD_PTR, DWORD_PTR) -> DWORD_PTR { return 8; };

    EXPECT_EQ(8u, a->SendMsg(b->GetID(), 30, 1, static_cast<DWORD_PTR>(2), 3));
    QxCParamNode *node = engine.NewParam();
    EXPECT_EQ(8u, a->SendMsg(b->GetID(), 31, 1, node, 3));
    a->PostMsg(b->GetID(), 32, 1, static_cast<DWORD_PTR>(2), 3);
    QxCParamNode *posted = engine.NewParam();
    a->PostMsg(b->GetID(), 33, 1, posted, 3);
    engine.Step();
    // The rows for 31 and 33 compare the nodes' addresses only; nothing reads the nodes after the
    // step.
    EXPECT_EQ((std::vector<QxCall>{{2, 1, 30, 1, 2, 3},
                                   {2, 1, 31, 1, reinterpret_cast<DWORD_PTR>(node), 3},
                                   {2, 1, 32, 1, 2, 3},
                                   {2, 1, 33, 1, reinterpret_cast<DWORD_PTR>(posted), 3}}),
              calls);
    EXPECT_EQ(0u, a->SendMsgToRdr(1, 2, 3, 4)); // the base engine has no renderer
    // Objects still in the map are deleted by the engine's destructor. By then calls is already
    // gone, so an object's destructor must not record into it.
    engine.Finish();
}

TEST(QxCObject, WithoutAnEngineMessagesAreDroppedWithALogLine)
{
    DebugCapture log;
    QxCObject object;
    object.SetID(6);
    // The cast selects the numeric overload; a bare 0 would fit the parameter node pointer equally
    // well.
    object.PostMsg(1, 2, 3, static_cast<DWORD_PTR>(0), 0);
    EXPECT_EQ(0u, object.SendMsg(1, 2, 3, static_cast<DWORD_PTR>(0), 0));
    EXPECT_NE(std::string::npos, log.Text().find("QxCObject(6): no engine"));
}

TEST(QxCObject, ClassRecordsChainToTheInterface)
{
    QxCObject object;
    EXPECT_EQ(3, object.GetClassType());
    EXPECT_EQ(1, object.IsKindOf(&QxIObject::rtClass));
    // The object's own number is 3, so a match for 2 has to come from further up its class chain.
    EXPECT_EQ(1, object.IsKindOf(2));
    EXPECT_EQ(0, object.IsKindOf(&KoCBase::rtClass));
    EXPECT_STREQ("QxCObject", object.GetRTClass()->m_lpszClassName);
}
