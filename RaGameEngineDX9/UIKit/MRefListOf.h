// MRefListOf: a list interface (MIList or one derived from it) whose walking, reading and removing
// an MRefList of Member answers, for the kit's collections to derive from instead of forwarding
// each operation themselves. It adds no operation to the interface; what goes into the list
// (Insert, Find, Clear) stays the collection's own.
#pragma once

#include "MRefList.h"

template <typename Interface, typename Member> class MRefListOf : public Interface
{
  public:
    int32_t GetCount() override;
    MPOSITION Begin() override;
    MPOSITION End() override;
    bool Get(MPOSITION position, const MInterfaceID *id, void **out) override;
    bool Next(MPOSITION &position) override;
    bool Prev(MPOSITION &position) override;
    MPOSITION Remove(MPOSITION position) override;

  protected:
    MRefList<Member> m_List;
};

template <typename Interface, typename Member> int32_t MRefListOf<Interface, Member>::GetCount()
{
    return m_List.GetCount();
}

template <typename Interface, typename Member> MPOSITION MRefListOf<Interface, Member>::Begin()
{
    return m_List.Begin();
}

template <typename Interface, typename Member> MPOSITION MRefListOf<Interface, Member>::End()
{
    return m_List.End();
}

template <typename Interface, typename Member>
bool MRefListOf<Interface, Member>::Get(MPOSITION position, const MInterfaceID *id, void **out)
{
    return m_List.Get(position, id, out);
}

template <typename Interface, typename Member> bool MRefListOf<Interface, Member>::Next(MPOSITION &position)
{
    return m_List.Next(position);
}

template <typename Interface, typename Member> bool MRefListOf<Interface, Member>::Prev(MPOSITION &position)
{
    return m_List.Prev(position);
}

template <typename Interface, typename Member> MPOSITION MRefListOf<Interface, Member>::Remove(MPOSITION position)
{
    return m_List.Erase(position);
}
