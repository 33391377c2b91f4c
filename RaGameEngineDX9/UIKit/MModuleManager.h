// MModuleManager: the plug-in libraries of the UI, each loaded once by name (compared ignoring
// case) and kept until the manager goes. Loading a library registers the class records it offers.
// Those records live in the library, so before the libraries are freed the manager unlinks them
// from the class list again (records registered after them stay linked).
#pragma once

#include "MIModule.h"

#include <vector>

class MModuleManager
{
  public:
    MModuleManager() = default;
    MModuleManager(const MModuleManager &) = delete;
    MModuleManager &operator=(const MModuleManager &) = delete;
    virtual ~MModuleManager();

    // The module of that name, loaded on first use; borrowed. Null when the library does not load
    // (nothing is kept, so the next request tries again).
    MIModule *FindOrLoad(const char *name);
    // The module's object for iid with one reference in *out.
    bool CreateObject(const char *name, const MInterfaceID *iid, void **out);

  private:
    struct Entry
    {
        MIModule *module;    // one reference
        MClassRecord *first; // the records the module brought into the class list, or null
        MClassRecord *last;
    };

    std::vector<Entry> m_Modules;
};
