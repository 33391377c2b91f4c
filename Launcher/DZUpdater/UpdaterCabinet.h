// The updater's cabinet: every file of it is first extracted into a folder of its own beside the
// programs ("DZUpdater.new"), checked by name; only when every file came out whole does each take
// the place of its old file, by rename, the old files kept aside until all are in place. On any
// failure the old files stay as they were, the extracted ones are removed and the failure's message
// is shown. A staging folder an earlier run left behind (ended while its message box was open) is
// removed before the extraction.
#pragma once

#include "CMessageCatalog.h"

#include <string>
#include <vector>

class UpdaterCabinet
{
  public:
    // folder: where the files belong, ending in "\"; catalog: the texts of the messages.
    UpdaterCabinet(const std::string &folder, const CMessageCatalog &catalog);

    // Extracts the cabinet (a path) and puts its files in place; false after the failure's message.
    bool Update(const std::string &cabinetPath);

    // The files the last extraction took out whole, by their names in the cabinet ("\" between
    // folders), in the cabinet's order.
    const std::vector<std::string> &ExtractedNames() const
    {
        return m_names;
    }

    // The folder the files are extracted into first.
    const std::string &StagingFolder() const
    {
        return m_staging;
    }

    // What the copy's notifications keep.
    struct CopyState
    {
        const UpdaterCabinet *self;
        std::string pending;              // the file being extracted
        std::vector<std::string> created; // every file made or tried in the staging folder
        std::vector<std::string> names;   // the files that came out whole
    };

  private:
    bool Extract(const std::string &cabinetPath);
    // Makes sure that no other program holds a target (a read-only one is made writable).
    bool ClaimTargets();
    bool ReplaceTargets();
    void RemoveStaging();
    void Show(int id, const char *defaultText, const char *argument, const char *caption, unsigned type) const;

    std::string m_folder;
    std::string m_staging; // m_folder + "DZUpdater.new\"
    const CMessageCatalog &m_catalog;
    std::vector<std::string> m_names;
    std::vector<std::string> m_created;
};
