// RaCGameHelpMgr: decides whether a help page or a tip may be shown and asks the UI manager (-7)
// to show it. Each page is shown to a login name once: the pages shown are kept per name in the
// help settings file "<name>.qhh" of the user's data folder (the name made safe for a file name),
// an int32 count and that many int32 page numbers, little-endian. Help stays off until a field is
// entered (message 287) and while the player switched it off (option 20). A manager engine object
// of factory kind 19 reached at receiver -17; the engine owns it.
#pragma once

#include "RaCBaseMgr.h"

#include "KoStr.h"

#include <cstdint>
#include <string>
#include <vector>

class RaCGameHelpMgr : public RaCBaseMgr<RaCGameHelpMgr>
{
  public:
    static const KoCRTClass rtClass;
    enum
    {
        USER_NAME_MAX = 127
    };

    RaCGameHelpMgr();

    const KoCRTClass *GetRTClass() const override;
    int GetClassType() override;
    // Counts the tips of the UI archive; help off, no pages. Always 1.
    int Init() override;
    // The user's pages are written once more.
    void Finish() override;
    // Always 0; messages not listed are ignored.
    DWORD_PTR MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override;

    // 1 when help is off or the page was asked for; 0 for a page this user has seen.
    int ShowHelp(int page);
    // 1 when help is off or the tip was asked for; 0 for a number without a tip.
    int ShowTips(int tip);
    // 0 (no pages) when the user has no file.
    int LoadUserSetting();
    // 1 without writing before a login; 0 when the file cannot be written (the old one stays).
    int SaveUserSetting();

    // The help settings file of the login name: the user's data folder, the name with every byte
    // other than a letter, digit, '_', '-' or '.' (and a leading '.') written as "%XX", ".qhh".
    // An escaped name too long for a file name (with ".qhh.tmp", 255 bytes) keeps its first 230
    // bytes or fewer, never part of an escape, and "~" with 16 hexadecimal digits of its hash.
    static std::string SettingsPath(const char *userName);
    int GetTipCount() const;
    const char *GetUserName() const;
    const std::vector<int32_t> &GetShownPages() const;
    int IsHelpEnabled() const;

  protected:
    int32_t m_nTipCount;
    KoStr m_UserName; // empty before a login
    std::vector<int32_t> m_ShownPages;
    int32_t m_bHelpEnabled;
};
