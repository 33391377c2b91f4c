// An environment variable set for a test's scope (a user folder pointed at a scratch folder, most
// often); the destructor puts back the value it had, or unsets it when it had none.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

class ScopedEnv
{
  public:
    ScopedEnv(const char *name, const std::string &value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

  private:
    std::string m_Name;
    std::optional<std::string> m_Old;
};

inline ScopedEnv::ScopedEnv(const char *name, const std::string &value) : m_Name(name)
{
    if (const char *old = std::getenv(name))
        m_Old = old;
    setenv(name, value.c_str(), 1);
}

inline ScopedEnv::~ScopedEnv()
{
    if (m_Old)
        setenv(m_Name.c_str(), m_Old->c_str(), 1);
    else
        unsetenv(m_Name.c_str());
}
