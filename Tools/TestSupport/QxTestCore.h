// A plug-in core for the engine tests: it counts the references taken on it and answers every
// query with one interface of the test's choosing (none by default), recording what was asked.
// The test owns it. Header only: the tests that use it link the engine.
#pragma once

#include "crICore.h"

#include <string>

class QxTestCore : public crICore
{
  public:
    void *QueryInterface(const char *name, int version) override;
    int AddRef() override;
    int Release() override;

    int m_nRefs = 0;
    int m_nQueries = 0;
    std::string m_LastName;
    int m_nLastVersion = -1;
    void *m_pAnswer = nullptr;
};

inline void *QxTestCore::QueryInterface(const char *name, int version)
{
    m_LastName = name ? name : "";
    m_nLastVersion = version;
    ++m_nQueries;
    return m_pAnswer;
}

inline int QxTestCore::AddRef()
{
    return ++m_nRefs;
}

inline int QxTestCore::Release()
{
    return --m_nRefs;
}
