#include "MClassRecord.h"
#include "MObject.h"

#include <gtest/gtest.h>

namespace
{
int g_nAlive = 0;

MClassRecord s_WidgetClass("MWidget", &MObject::s_Class, nullptr, 0, MClassRecord::REGISTER_LATER);
MClassRecord s_GadgetClass("MGadget", &MObject::s_Class, nullptr, 0, MClassRecord::REGISTER_LATER);

// A kit class of the tests' own, counting its live objects.
class MWidget : public MObject
{
  public:
    MWidget()
    {
        ++g_nAlive;
    }
    ~MWidget() override
    {
        --g_nAlive;
    }
    const MClassRecord *GetRuntimeClass() const override
    {
        return &s_WidgetClass;
    }
};

template <typename Interface> int32_t Count(Interface *object)
{
    object->AddRef();
    return object->Release();
}
} // namespace

TEST(MObject, QueryInterface)
{
    auto *widget = new MWidget;
    MIObject *asObject = widget;
    void *out = nullptr;

    // The null id on any interface: the main interface, one more reference.
    ASSERT_TRUE(asObject->QueryInterface(&MIID_NULL, &out));
    EXPECT_EQ(static_cast<MUnknown *>(widget), static_cast<MUnknown *>(out));
    EXPECT_EQ(2, Count(widget));
    ASSERT_TRUE(widget->QueryInterface(&MIID_OBJECT, &out));
    EXPECT_EQ(asObject, static_cast<MIObject *>(out));
    EXPECT_EQ(3, Count(asObject));

    // An unknown id leaves *out untouched and the count as it was.
    void *const sentinel = &out;
    out = sentinel;
    EXPECT_FALSE(widget->QueryInterface(&MIID_BASE2D, &out));
    EXPECT_FALSE(asObject->QueryInterface(&MIID_FRAME, &out));
    EXPECT_FALSE(widget->QueryInterface(nullptr, &out));
    EXPECT_EQ(sentinel, out);
    EXPECT_EQ(3, Count(widget));

    EXPECT_EQ(2, widget->Release());
    EXPECT_EQ(1, asObject->Release());
    EXPECT_EQ(1, g_nAlive);
    EXPECT_EQ(0, widget->Release());
    EXPECT_EQ(0, g_nAlive);
}

TEST(MObject, ReleaseAtOneDestroys)
{
    auto *widget = new MWidget;
    EXPECT_EQ(1, g_nAlive);
    EXPECT_EQ(2, widget->AddRef());
    EXPECT_EQ(1, widget->Release());
    EXPECT_EQ(1, g_nAlive);
    MIObject *asObject = widget;
    EXPECT_EQ(0, asObject->Release());
    EXPECT_EQ(0, g_nAlive);
}

TEST(MObject, DynamicCastIsBorrowed)
{
    auto *widget = new MWidget;
    MIObject *asObject = widget;
    EXPECT_EQ(asObject, MDynamicCast(widget, &s_WidgetClass));
    EXPECT_EQ(asObject, MDynamicCast(asObject, &MObject::s_Class)); // through the base, from any interface
    EXPECT_EQ(1, Count(widget));
    EXPECT_EQ(nullptr, MDynamicCast(widget, &s_GadgetClass));
    EXPECT_EQ(nullptr, MDynamicCast(widget, nullptr));
    EXPECT_EQ(nullptr, MDynamicCast(static_cast<MIUnknown *>(nullptr), &s_WidgetClass));
    EXPECT_EQ(1, Count(widget));

    // A record of the same name from another module counts as the same class.
    MClassRecord elsewhere("mwidget", nullptr, nullptr, 0, MClassRecord::REGISTER_LATER);
    EXPECT_EQ(asObject, MDynamicCast(widget, &elsewhere));

    EXPECT_EQ(0u, asObject->GetClassID());
    EXPECT_TRUE(asObject->IsKindOf(&MObject::s_Class));
    EXPECT_FALSE(asObject->IsKindOf(&s_GadgetClass));
    EXPECT_EQ(0, widget->Release());
    EXPECT_EQ(0, g_nAlive);
}
