// SbClassListScope: while it lives, the UI kit's class list holds only the records registered meanwhile, as in a
// program that registers them first; when it goes, the list holds what it held before, then those records, as if the
// scope had not been. Records stay registered for the rest of a program (lookups return the earliest), so without it
// a test that relies on which record of an id or name the list finds depends on the tests run before it. Header only,
// for test programs that link the UI kit.
#pragma once

#include "MClassRecord.h"

#include <initializer_list>
#include <vector>

class SbClassListScope
{
  public:
    SbClassListScope() : m_Saved(Take())
    {
    }
    // The records first, then those the list held: a test's classes found ahead of the stand-ins of the same ids
    // that other tests registered, while the kit's classes stay at hand.
    explicit SbClassListScope(std::initializer_list<MClassRecord *> ahead) : m_Saved(Take())
    {
        for (MClassRecord *record : ahead)
            MClassRecord::Register(record);
        for (MClassRecord *record : m_Saved)
            MClassRecord::Register(record);
    }
    ~SbClassListScope()
    {
        const std::vector<MClassRecord *> added = Take();
        for (MClassRecord *record : m_Saved)
            MClassRecord::Register(record);
        for (MClassRecord *record : added)
            MClassRecord::Register(record);
    }
    SbClassListScope(const SbClassListScope &) = delete;
    SbClassListScope &operator=(const SbClassListScope &) = delete;

  private:
    // Empties the list and gives its records in order, each unlinked from the next, so that none brings a chain along
    // when it is registered again.
    static std::vector<MClassRecord *> Take()
    {
        std::vector<MClassRecord *> records;
        for (MClassRecord *record = MClassRecord::GetFirst(); record; record = record->next)
            records.push_back(record);
        if (!records.empty())
            MClassRecord::Unlink(records.front(), records.back());
        for (MClassRecord *record : records)
            record->next = nullptr;
        return records;
    }

    std::vector<MClassRecord *> m_Saved;
};
