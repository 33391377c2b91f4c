/*
 * Turns the registry's entries into a table of categories and creates each plug-in when it is
 * first requested. Load fills the table, GetPlugIn creates and caches, and ReleasePlugIns undoes
 * the creations in reverse.
 */
#include "SbSystemManager.h"

#include "CFRFile.h"
#include "KoLogger3.h"

#include <algorithm>

SbSystemManager::~SbSystemManager()
{
    ReleasePlugIns();
}

int SbSystemManager::Load(const char *registryPath)
{
    CFRFile file;
    if (!file.Load(registryPath))
        return 0;
    for (const CFRFile::ENTRY *entry = file.GetFirstEntry(); entry; entry = entry->pNext)
    {
        if (Find(entry->szName))
        {
            g_Log.PrintErrTag(__FILE__, __LINE__);
            g_Log.Print("SbSystemManager: the category '%s' is named twice; the first entry counts\n", entry->szName);
            continue;
        }
        // A null pointer marks a category whose plug-in has not been made yet.
        m_PlugIns.push_back(PLUGIN{entry->szName, entry->szClassID, nullptr, 0});
    }
    return 1;
}

SbSystemManager::PLUGIN *SbSystemManager::Find(const char *category)
{
    // The result points into the vector, so it holds only until Load adds entries. A null category
    // matches nothing.
    for (PLUGIN &p : m_PlugIns)
        if (category && p.category == category)
            return &p;
    return nullptr;
}

crIPlugIn *SbSystemManager::GetPlugIn(const char *category)
{
    PLUGIN *p = Find(category);
    if (!p)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("SbSystemManager: no plug-in of the category '%s'\n", category ? category : "");
        return nullptr;
    }
    if (p->plugIn)
        return p->plugIn;
    auto *plugIn = static_cast<crIPlugIn *>(crCreateInstance(p->className.c_str(), "crIPlugIn", 1));
    if (!plugIn)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("SbSystemManager: cannot create '%s', the plug-in of '%s'\n", p->className.c_str(), category);
        return nullptr;
    }
    if (!plugIn->Initialize(this))
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("SbSystemManager: '%s' refused to initialise\n", p->className.c_str());
        // The entry stays null after a refusal, so the next request tries again.
        plugIn->Release();
        return nullptr;
    }
    p->plugIn = plugIn;
    // Numbered after Initialize: if A requests B while initialising, B gets 1 and A gets 2, so A
    // is released before the B it may use.
    p->order = ++m_nCreated;
    return plugIn;
}

void *SbSystemManager::QueryPlugIn(const char *category, const char *interfaceName, int version)
{
    crIPlugIn *plugIn = GetPlugIn(category);
    return plugIn ? plugIn->QueryInterface(interfaceName, version) : nullptr;
}

void SbSystemManager::ReleasePlugIns()
{
    std::vector<PLUGIN *> made;
    for (PLUGIN &p : m_PlugIns)
        if (p.plugIn)
            made.push_back(&p);
    std::sort(made.begin(), made.end(), [](const PLUGIN *a, const PLUGIN *b) { return a->order > b->order; });
    for (PLUGIN *p : made)
    {
        crIPlugIn *plugIn = p->plugIn;
        // Cleared before Release, so a repeated call, such as the destructor's, does not release
        // it twice.
        p->plugIn = nullptr;
        plugIn->Release();
    }
}
