// The library's first load-time step: the C run-time locale. On Windows the game set it to the
// system's ANSI code page; here it stays "C", so the run-time's case conversions touch the letters
// a to z only and narrow text is converted through Platform's code page instead.
#include <clocale>

namespace
{
struct RaLocaleStep
{
    RaLocaleStep()
    {
        std::setlocale(LC_ALL, "C");
    }
};

// Initialised before the library's other load-time objects that are not constant.
__attribute__((init_priority(101))) RaLocaleStep s_LocaleStep;
} // namespace
