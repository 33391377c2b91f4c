// SbAlmMsgDouble: an alarm-message manager for the tests of the UI event processes. It fills the
// alarm entries of the screen-call table (AddAlmMsg, IsAlmMsgActive, MarkAlmMsgDone,
// RemoveAlmMsg, GetAlmMsgListText) while it lives, notes each call in the living SbUICallRecorder as the recorder
// does, and keeps the alarm list: an AddAlmMsg with a list text puts a new entry at its front
// under the next id; a full list of 20 first deletes all but its 19 newest. The test plays the alarm list's side
// through Ask (the owner callback's codes: 1 yes, 2 no, 7 activity query, 8 may it be answered now) and Remove (code
// 9). It keeps the owner callback's contract: an entry stays valid while the list is inside one of its callbacks, and a
// removal asked there takes effect after the callback returns. Make it after the recorder; it puts
// the entries back as it found them. Library for test programs that link the UI core.
#pragma once

#include "KoStr.h"

#include <list>
#include <string>
#include <vector>

class SbAlmMsgDouble
{
  public:
    typedef bool (*OWNER)(int code, KoStr *listText, void *userData);
    struct Entry
    {
        int id;
        int type;
        int icon;
        std::string title;
        std::string text;
        KoStr listText;
        int showTime;
        int active;
        OWNER owner;
        void *userData;
        int extra;
        bool removed; // asked while inside one of its callbacks
    };

    SbAlmMsgDouble();
    ~SbAlmMsgDouble();
    SbAlmMsgDouble(const SbAlmMsgDouble &) = delete;
    SbAlmMsgDouble &operator=(const SbAlmMsgDouble &) = delete;

    // The list's entry of the id, null when there is none (or it is removed already).
    Entry *Find(int id);
    // The entries, front first.
    std::vector<int> Ids() const;
    // Hands the code to the entry's owner callback and answers its result; false without an entry
    // or a callback.
    bool Ask(int id, int code);
    // Deletes the entry: the owner callback hears code 9 first.
    void Remove(int id);

    static SbAlmMsgDouble *GetCurrent();

  private:
    static int AddAlmMsg(int type, int icon, const char *title, const char *text, const char *listText, int showTime,
                         int active, OWNER owner, void *userData, int extra);
    static bool IsAlmMsgActive(int id);
    static void MarkAlmMsgDone(int id, const char *listText);
    static void RemoveAlmMsg(int id);
    static const char *GetAlmMsgListText(int id);
    void Drop(std::list<Entry>::iterator it);
    void FlushRemovals();

    std::list<Entry> m_Entries;
    int m_nNextId;
    int m_nDepth; // callbacks running
    SbAlmMsgDouble *m_pOuter;
    int (*m_pOldAdd)(int, int, const char *, const char *, const char *, int, int, OWNER, void *, int);
    bool (*m_pOldActive)(int);
    void (*m_pOldDone)(int, const char *);
    void (*m_pOldRemove)(int);
    const char *(*m_pOldText)(int);
};
