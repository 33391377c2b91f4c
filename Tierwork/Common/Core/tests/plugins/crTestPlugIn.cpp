// A plug-in library for the core's tests: two classes in one class table, whose objects follow the
// engine objects' rules (a reference on their core for their life, unknown requests forwarded to
// the core) and answer "crITest".
#include "crITest.h"

#include <cstring>

namespace
{
int g_nLive = 0;

class crCTestObject final : public crITest
{
  public:
    crCTestObject(crICore *core, const char *className) : m_pCore(core), m_nRefCount(1), m_pszClassName(className)
    {
        if (m_pCore)
            m_pCore->AddRef();
        ++g_nLive;
    }
    void *QueryInterface(const char *name, int version) override
    {
        if (name && std::strcmp(name, "crITest") == 0 && crCheckVersion(version, CRITEST_VERSION))
        {
            AddRef();
            return static_cast<crITest *>(this);
        }
        return m_pCore ? m_pCore->QueryInterface(name, version) : nullptr;
    }
    int AddRef() override
    {
        if (m_pCore)
            m_pCore->AddRef();
        return ++m_nRefCount;
    }
    int Release() override
    {
        int count = --m_nRefCount;
        if (m_pCore)
            m_pCore->Release();
        if (count > 0)
            return count;
        --g_nLive;
        delete this;
        return 0;
    }
    const char *GetClassName() override
    {
        return m_pszClassName;
    }

  private:
    ~crCTestObject() = default;
    crICore *m_pCore;
    int m_nRefCount;
    const char *m_pszClassName;
};

crICore *CreateA(crICore *core)
{
    return new crCTestObject(core, "crCTestA");
}

crICore *CreateB(crICore *core)
{
    return new crCTestObject(core, "crCTestB");
}

const crCLASSTABLE s_ClassTable[] = {
    {"crCTestA", "Test class A", 0, &CreateA},
    {"crCTestB", "Test class B", 0, &CreateB},
    {nullptr, nullptr, 0, nullptr},
};
} // namespace

extern "C" __attribute__((visibility("default"))) const crCLASSTABLE *crTestPlugIn_GetClassTable()
{
    return s_ClassTable;
}

extern "C" __attribute__((visibility("default"))) int crTestPlugIn_LiveObjects()
{
    return g_nLive;
}
