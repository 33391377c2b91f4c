// The UI fuzz target's cases of the screens: each source of fuzz/ registers its own with a static
// RaUIFuzzCase, and the target runs every case on every input, in the order of their names, so
// that a screen adds its case in a source of its own.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

class RaUIFuzzCase
{
  public:
    using Run = void (*)(const uint8_t *data, size_t size);

    RaUIFuzzCase(const char *name, Run run)
    {
        std::vector<RaUIFuzzCase *> &cases = Cases();
        m_Name = name;
        m_Run = run;
        cases.insert(std::upper_bound(cases.begin(), cases.end(), this,
                                      [](const RaUIFuzzCase *a, const RaUIFuzzCase *b) {
                                          return std::strcmp(a->m_Name, b->m_Name) < 0;
                                      }),
                     this);
    }
    RaUIFuzzCase(const RaUIFuzzCase &) = delete;
    RaUIFuzzCase &operator=(const RaUIFuzzCase &) = delete;

    static void RunAll(const uint8_t *data, size_t size)
    {
        for (const RaUIFuzzCase *c : Cases())
            c->m_Run(data, size);
    }

  private:
    static std::vector<RaUIFuzzCase *> &Cases()
    {
        static std::vector<RaUIFuzzCase *> cases;
        return cases;
    }

    const char *m_Name;
    Run m_Run;
};
