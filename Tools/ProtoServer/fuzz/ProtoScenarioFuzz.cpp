// Random scenario text through the parser: it may refuse a line but must never crash or overrun,
// and every step it accepts holds values that fit their fields.
#include "ProtoScenario.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t nSize)
{
    ProtoScenario scenario;
    std::string text(reinterpret_cast<const char *>(pData), nSize);
    if (!scenario.Parse(text))
    {
        if (scenario.GetError().compare(0, 5, "line ") != 0)
            __builtin_trap();
        return 0;
    }
    for (const ProtoStep &step : scenario.GetSteps())
        for (const ProtoValue &value : step.values)
            if (value.pField && value.bytes.size() > uint64_t(value.pField->width) * value.pField->count)
                __builtin_trap();
    return 0;
}
