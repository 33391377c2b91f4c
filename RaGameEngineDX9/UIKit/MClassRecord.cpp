#include "MClassRecord.h"

#include "MObject.h"
#include "Platform/Base/MbString.h"

namespace
{
// The head of this module's list; constant-initialised, so records may register during any
// static initialisation.
MClassRecord *s_pFirstClass = nullptr;

bool InList(const MClassRecord *record)
{
    for (const MClassRecord *p = s_pFirstClass; p; p = p->next)
        if (p == record)
            return true;
    return false;
}

// Class names are asked for at every cast: ASCII names, the usual ones, are compared here without
// the double-byte walk (ASCII bytes are never lead bytes), the others as the system compares them.
bool SameName(const MClassRecord *a, const MClassRecord *b)
{
    const auto fold = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    const auto *p = reinterpret_cast<const unsigned char *>(static_cast<const char *>(a->name));
    const auto *q = reinterpret_cast<const unsigned char *>(static_cast<const char *>(b->name));
    if (!p || !q)
        return false;
    for (size_t i = 0; p[i] < 0x80 && q[i] < 0x80; ++i)
    {
        if (fold(p[i]) != fold(q[i]))
            return false;
        if (p[i] == 0)
            return true;
    }
    return _mbsicmp(reinterpret_cast<const unsigned char *>(static_cast<const char *>(a->name)),
                    reinterpret_cast<const unsigned char *>(static_cast<const char *>(b->name))) == 0;
}
} // namespace

MClassRecord::MClassRecord(const char *className, MClassRecord *baseRecord, MCreateFunc createFunc, uint32_t id)
    : MClassRecord(className, baseRecord, createFunc, id, REGISTER_LATER)
{
    Register(this);
}

MClassRecord::MClassRecord(const char *className, MClassRecord *baseRecord, MCreateFunc createFunc, uint32_t id,
                           RegisterLater)
    : name(className), base(baseRecord), create(createFunc), classId(id), next(nullptr)
{
}

bool MClassRecord::IsKindOf(const MClassRecord *other) const
{
    if (!other)
        return false;
    for (const MClassRecord *p = this; p; p = p->base)
        if (p == other || SameName(p, other))
            return true;
    return false;
}

bool MClassRecord::CreateInstance(const MInterfaceID *iid, void **out) const
{
    if (!create)
        return false;
    MObject *object = create();
    if (!object)
        return false;
    MIObject *itf = object;
    bool found = itf->QueryInterface(iid, out);
    itf->Release();
    return found;
}

void MClassRecord::Register(MClassRecord *record)
{
    if (!record || !record->create || record->classId == 0 || InList(record))
        return;
    if (!s_pFirstClass)
        s_pFirstClass = record;
    else
    {
        MClassRecord *last = s_pFirstClass;
        while (last->next)
            last = last->next;
        last->next = record;
    }
    // The chain the record brings ends before the first record that is already in the list (a
    // chain registered twice, or a list reached under two names), so the list never loops.
    for (MClassRecord *p = record; p->next; p = p->next)
    {
        bool seen = false;
        for (const MClassRecord *q = s_pFirstClass; !seen; q = q->next)
        {
            seen = q == p->next;
            if (q == p)
                break;
        }
        if (seen)
        {
            p->next = nullptr;
            break;
        }
    }
}

void MClassRecord::Unlink(MClassRecord *first, MClassRecord *last)
{
    if (!first || !last)
        return;
    MClassRecord *before = nullptr;
    MClassRecord *p = s_pFirstClass;
    while (p && p != first)
    {
        before = p;
        p = p->next;
    }
    if (!p)
        return;
    while (p && p != last)
        p = p->next;
    if (!p)
        return; // last does not follow first: leave the list as it is
    if (before)
        before->next = last->next;
    else
        s_pFirstClass = last->next;
    last->next = nullptr;
}

MClassRecord *MClassRecord::FindClassByID(uint32_t id)
{
    for (MClassRecord *p = s_pFirstClass; p; p = p->next)
        if (p->classId == id)
            return p;
    return nullptr;
}

MClassRecord *MClassRecord::FindClassByName(const char *className)
{
    if (!className)
        return nullptr;
    const auto *wanted = reinterpret_cast<const unsigned char *>(className);
    for (MClassRecord *p = s_pFirstClass; p; p = p->next)
        if (_mbsicmp(reinterpret_cast<const unsigned char *>(static_cast<const char *>(p->name)), wanted) == 0)
            return p;
    return nullptr;
}

bool MClassRecord::CreateObjectByID(const uint32_t *id, const MInterfaceID *iid, void **out)
{
    MClassRecord *record = id ? FindClassByID(*id) : nullptr;
    return record && record->CreateInstance(iid, out);
}

MClassRecord *MClassRecord::GetFirst()
{
    return s_pFirstClass;
}
