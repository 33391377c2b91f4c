/*
 * Stands in for the alarm message manager by pointing five entries of the UI call table at static
 * functions, which work on the current double's list. Entries are kept newest first, and owners
 * are called back with codes, 9 being the farewell before an entry is erased. A depth counter
 * tells whether a callback is running; a removal asked for meanwhile only marks the entry, and
 * marked entries are already hidden from lookups. Ask drops them once the outermost callback has
 * returned.
 */
#include "TestSupport/SbAlmMsgDouble.h"

#include "RaUICalls.h"
#include "TestSupport/SbUICallRecorder.h"

namespace
{
SbAlmMsgDouble *s_pCurrent = nullptr;
} // namespace

// Saves the previous double and table entries before the body overwrites them. Doubles can
// therefore nest, but must be destroyed in reverse order of creation. Ids start at 1, which leaves
// 0 to mean that nothing was added.
SbAlmMsgDouble::SbAlmMsgDouble()
    : m_nNextId(1), m_nDepth(0), m_pOuter(s_pCurrent), m_pOldAdd(g_RaUICalls.pfnRaCAlmMsgMgrAddAlmMsg),
      m_pOldActive(g_RaUICalls.pfnRaCAlmMsgMgrIsAlmMsgActive), m_pOldDone(g_RaUICalls.pfnRaCAlmMsgMgrMarkAlmMsgDone),
      m_pOldRemove(g_RaUICalls.pfnRaCAlmMsgMgrRemoveAlmMsg), m_pOldText(g_RaUICalls.pfnRaCAlmMsgMgrGetAlmMsgListText)
{
    s_pCurrent = this;
    g_RaUICalls.pfnRaCAlmMsgMgrAddAlmMsg = &AddAlmMsg;
    g_RaUICalls.pfnRaCAlmMsgMgrIsAlmMsgActive = &IsAlmMsgActive;
    g_RaUICalls.pfnRaCAlmMsgMgrMarkAlmMsgDone = &MarkAlmMsgDone;
    g_RaUICalls.pfnRaCAlmMsgMgrRemoveAlmMsg = &RemoveAlmMsg;
    g_RaUICalls.pfnRaCAlmMsgMgrGetAlmMsgListText = &GetAlmMsgListText;
}

// Entries go while this double is still current and hooked, so an owner that calls the table from
// its callback still reaches this list.
SbAlmMsgDouble::~SbAlmMsgDouble()
{
    // The owners free their user data on code 9, as when the manager is reset.
    while (!m_Entries.empty())
        Remove(m_Entries.front().id);
    g_RaUICalls.pfnRaCAlmMsgMgrAddAlmMsg = m_pOldAdd;
    g_RaUICalls.pfnRaCAlmMsgMgrIsAlmMsgActive = m_pOldActive;
    g_RaUICalls.pfnRaCAlmMsgMgrMarkAlmMsgDone = m_pOldDone;
    g_RaUICalls.pfnRaCAlmMsgMgrRemoveAlmMsg = m_pOldRemove;
    g_RaUICalls.pfnRaCAlmMsgMgrGetAlmMsgListText = m_pOldText;
    s_pCurrent = m_pOuter;
}

SbAlmMsgDouble *SbAlmMsgDouble::GetCurrent()
{
    return s_pCurrent;
}

SbAlmMsgDouble::Entry *SbAlmMsgDouble::Find(int id)
{
    for (Entry &entry : m_Entries)
        if (entry.id == id && !entry.removed)
            return &entry;
    return nullptr;
}

std::vector<int> SbAlmMsgDouble::Ids() const
{
    std::vector<int> ids;
    for (const Entry &entry : m_Entries)
        if (!entry.removed)
            ids.push_back(entry.id);
    return ids;
}

bool SbAlmMsgDouble::Ask(int id, int code)
{
    Entry *entry = Find(id);
    if (!entry || !entry->owner)
        return false;
    ++m_nDepth;
    // The entry stays valid throughout the callback, because removals at this depth only mark it.
    // It may be gone after the flush, so the answer is kept first.
    const bool answer = entry->owner(code, &entry->listText, entry->userData);
    --m_nDepth;
    FlushRemovals();
    return answer;
}

void SbAlmMsgDouble::Remove(int id)
{
    for (auto it = m_Entries.begin(); it != m_Entries.end(); ++it)
    {
        if (it->id != id || it->removed)
            continue;
        if (m_nDepth > 0)
            it->removed = true; // the list still holds the entry in a callback
        else
            Drop(it);
        return;
    }
}

void SbAlmMsgDouble::Drop(std::list<Entry>::iterator it)
{
    // Marked before the callback, so an owner removing the same id again finds nothing and the
    // entry isn't dropped twice. The erase waits until afterwards because the owner is given a
    // pointer to the entry's text.
    it->removed = true;
    if (it->owner)
    {
        ++m_nDepth;
        it->owner(9, &it->listText, it->userData);
        --m_nDepth;
    }
    m_Entries.erase(it);
}

void SbAlmMsgDouble::FlushRemovals()
{
    // A code-9 callback may ask for further removals: start over after each.
    for (bool dropped = true; dropped && m_nDepth == 0;)
    {
        dropped = false;
        for (auto it = m_Entries.begin(); it != m_Entries.end(); ++it)
            if (it->removed)
            {
                Drop(it);
                dropped = true;
                // Drop has erased the element, so the iterator can't be advanced.
                break;
            }
    }
}

int SbAlmMsgDouble::AddAlmMsg(int type, int icon, const char *title, const char *text, const char *listText,
                              int showTime, int active, OWNER owner, void *userData, int extra)
{
    SbUICallRecord("RaCAlmMsgMgr::AddAlmMsg",
                   SbUICallArgs(type, icon, title, text, listText, showTime, active, owner, userData, extra));
    // The call is recorded even if it is then refused for want of a double or a list text.
    SbAlmMsgDouble *self = s_pCurrent;
    if (!self || !listText || !*listText)
        return 0;
    // A full list (20 entries) keeps only its 19 newest before it takes the next one.
    if (self->Ids().size() >= 20)
    {
        std::vector<int> ids = self->Ids();
        // Ids are newest first, so index 19 is the oldest of 20. Dropping it leaves 19, and the
        // new entry makes 20 again.
        for (size_t i = 19; i < ids.size(); ++i)
            self->Remove(ids[i]);
    }
    Entry entry{
        self->m_nNextId++, type,  icon, title ? title : "", text ? text : "", KoStr(listText), showTime, active, owner,
        userData,          extra, false};
    self->m_Entries.push_front(entry);
    return self->m_Entries.front().id;
}

bool SbAlmMsgDouble::IsAlmMsgActive(int id)
{
    SbUICallRecord("RaCAlmMsgMgr::IsAlmMsgActive", SbUICallArgs(id));
    SbAlmMsgDouble *self = s_pCurrent;
    Entry *entry = self ? self->Find(id) : nullptr;
    if (!entry || !entry->active)
        return false;
    // An active entry's owner has the last word through code 7; without an owner the flag alone
    // decides.
    return entry->owner ? self->Ask(id, 7) : true;
}

void SbAlmMsgDouble::MarkAlmMsgDone(int id, const char *listText)
{
    SbUICallRecord("RaCAlmMsgMgr::MarkAlmMsgDone", SbUICallArgs(id, listText));
    SbAlmMsgDouble *self = s_pCurrent;
    if (Entry *entry = self ? self->Find(id) : nullptr)
    {
        // Only the first call takes effect; a finished entry keeps its text.
        if (!entry->active)
            return;
        entry->active = 0;
        entry->listText = listText ? listText : "";
    }
}

void SbAlmMsgDouble::RemoveAlmMsg(int id)
{
    SbUICallRecord("RaCAlmMsgMgr::RemoveAlmMsg", SbUICallArgs(id));
    if (SbAlmMsgDouble *self = s_pCurrent)
        self->Remove(id);
}

const char *SbAlmMsgDouble::GetAlmMsgListText(int id)
{
    SbAlmMsgDouble *self = s_pCurrent;
    const Entry *entry = self ? self->Find(id) : nullptr;
    // The pointer leads into the entry's own string, so it must not be used after the entry is
    // removed.
    return entry ? entry->listText.CStr() : "";
}
