/*
 * Loads plug-in libraries on demand and remembers which stretch of the class list each one added.
 * FindOrLoad searches the kept entries and, on a miss, loads the library, registers the records
 * its two factory exports offer and stores the first and last of them. The destructor unlinks that
 * stretch before it drops the module.
 */
#include "MModuleManager.h"

#include "MClassRecord.h"
#include "MModule.h"
#include "Platform/Base/MbString.h"

namespace
{
MClassRecord *LastRecord()
{
    MClassRecord *last = MClassRecord::GetFirst();
    while (last && last->next)
        last = last->next;
    return last;
}
} // namespace

MModuleManager::~MModuleManager()
{
    for (Entry &entry : m_Modules)
    {
        if (entry.first)
            MClassRecord::Unlink(entry.first, entry.last);
        entry.module->Release();
    }
    m_Modules.clear();
}

MIModule *MModuleManager::FindOrLoad(const char *name)
{
    if (!name)
        return nullptr;
    for (const Entry &entry : m_Modules)
    {
        MString own;
        entry.module->GetName(&own);
        if (_mbsicmp(reinterpret_cast<const unsigned char *>(static_cast<const char *>(own)),
                     reinterpret_cast<const unsigned char *>(name)) == 0)
            return entry.module;
    }
    MIModule *module = nullptr;
    if (!LoadModule(name, &module))
        return nullptr;
    Entry entry = {module, nullptr, nullptr};
    auto count = reinterpret_cast<MGetClassFactoryCountFunc>(module->GetProcAddress("MGetClassFactoryCount"));
    auto factory = reinterpret_cast<MGetClassFactoryFunc>(module->GetProcAddress("MGetClassFactory"));
    if (count && factory)
    {
        // New records go to the tail, so comparing tails shows what was added: with B last before
        // and D last after, the stretch runs from B's successor to D.
        MClassRecord *before = LastRecord();
        int32_t n = count();
        for (int32_t i = 0; i < n; ++i)
            if (MClassRecord *record = factory(i))
                MClassRecord::Register(record);
        MClassRecord *after = LastRecord();
        if (after != before)
        {
            // A list that was empty has no old tail, so the stretch starts at its head.
            entry.first = before ? before->next : MClassRecord::GetFirst();
            entry.last = after;
        }
    }
    m_Modules.push_back(entry);
    return module;
}

bool MModuleManager::CreateObject(const char *name, const MInterfaceID *iid, void **out)
{
    MIModule *module = FindOrLoad(name);
    return module && module->CreateObject(iid, out);
}
