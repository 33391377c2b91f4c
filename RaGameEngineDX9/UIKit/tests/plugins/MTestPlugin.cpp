// A plug-in of the module manager's tests, built three ways: MTEST_PLUGIN_FULL exports all three
// functions, with a chain of two class records and an object for two test ids;
// MTEST_PLUGIN_NOCREATE has the records but no "MCreateObject"; MTEST_PLUGIN_NOCHAINS offers its
// records through "MGetClassFactory" but counts 0 chains.
#include "MClassRecord.h"
#include "MObject.h"

#define MTEST_EXPORT extern "C" __attribute__((visibility("default")))

namespace
{
const MInterfaceID MIID_TEST_PLUGIN = {0x7e5a0001, 0x00000001};
const MInterfaceID MIID_TEST_PLUGIN_OTHER = {0x7e5a0002, 0x00000002};

class MTestPluginObject : public MObject
{
  public:
    static MClassRecord s_First;
    static MClassRecord s_Second;

    bool QueryInterface(const MInterfaceID *id, void **out) override
    {
        if (id && (*id == MIID_TEST_PLUGIN || *id == MIID_TEST_PLUGIN_OTHER))
            return Answer(static_cast<MObject *>(this), out);
        return MObject::QueryInterface(id, out);
    }
    const MClassRecord *GetRuntimeClass() const override
    {
        return &s_First;
    }
};

MObject *CreateTestPluginObject()
{
    return new MTestPluginObject;
}

#if defined(MTEST_PLUGIN_NOCHAINS)
const uint32_t FIRST_ID = 0x7e5c0000;
#define MTEST_PLUGIN_SUFFIX "NoChains"
#elif defined(MTEST_PLUGIN_NOCREATE)
const uint32_t FIRST_ID = 0x7e5e0000;
#define MTEST_PLUGIN_SUFFIX "NoCreate"
#else
const uint32_t FIRST_ID = 0x7e500000;
#define MTEST_PLUGIN_SUFFIX "Full"
#endif
} // namespace

// Registered in this library's own list at load, which links them into one chain.
MClassRecord MTestPluginObject::s_First("MTestPluginFirst" MTEST_PLUGIN_SUFFIX, &MObject::s_Class,
                                        CreateTestPluginObject, FIRST_ID);
MClassRecord MTestPluginObject::s_Second("MTestPluginSecond" MTEST_PLUGIN_SUFFIX, &MObject::s_Class,
                                         CreateTestPluginObject, FIRST_ID + 0x10000);

#if !defined(MTEST_PLUGIN_NOCREATE)
MTEST_EXPORT bool MCreateObject(const MInterfaceID *iid, void **out)
{
    if (!iid || !(*iid == MIID_TEST_PLUGIN || *iid == MIID_TEST_PLUGIN_OTHER))
        return false;
    MObject *object = new MTestPluginObject;
    bool found = object->QueryInterface(iid, out);
    static_cast<MIObject *>(object)->Release();
    return found;
}
#endif

MTEST_EXPORT int32_t MGetClassFactoryCount()
{
#if defined(MTEST_PLUGIN_NOCHAINS)
    return 0;
#else
    return 1;
#endif
}

MTEST_EXPORT MClassRecord *MGetClassFactory(int32_t index)
{
    return index == 0 ? &MTestPluginObject::s_First : nullptr;
}
