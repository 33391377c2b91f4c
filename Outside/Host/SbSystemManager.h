// SbSystemManager: the host's system manager. Every entry of the class-registry file is a plug-in
// of the category named by the entry's name; the first request for a category creates its
// plug-in through the plug-in core and initialises it with this manager, and later requests ask
// the same plug-in for the interface they name.
#pragma once

#include "ISystemManager.h"
#include "crICore.h"

#include <string>
#include <vector>

class SbSystemManager : public ISystemManager
{
  public:
    SbSystemManager() = default;
    ~SbSystemManager();
    SbSystemManager(const SbSystemManager &) = delete;
    SbSystemManager &operator=(const SbSystemManager &) = delete;

    // Reads the categories of the registry file; 0 when it cannot be read.
    int Load(const char *registryPath);
    // The plug-in of the category, made on first use; null (logged) when there is none or it
    // cannot be made. The manager holds this reference until ReleasePlugIns.
    crIPlugIn *GetPlugIn(const char *category);
    // The interface of the category's plug-in with a reference for the caller, or null.
    void *QueryPlugIn(const char *category, const char *interfaceName, int version) override;
    // Releases the plug-ins, the last made first.
    void ReleasePlugIns();

  private:
    struct PLUGIN
    {
        std::string category;
        std::string className;
        crIPlugIn *plugIn;
        int order; // creation order, for the release
    };
    PLUGIN *Find(const char *category);

    std::vector<PLUGIN> m_PlugIns;
    int m_nCreated = 0;
};
