// Random bytes as a marked-up text: the first bytes choose the alignments and the rectangle, the
// rest is the text, read through the length-bounded parse and laid out with the fixed-cell font
// double. Every run points at a style and a link that exist, holds text of the input, and a moved
// layout answers links at the moved place.
#include "TrCLayout.h"

#include "TestSupport/FuzzInput.h"
#include "TestSupport/TrFixedCellFonts.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const int align = input.Byte() % 4;
    const int vertAlign = (input.Byte() % 3) * 4;
    const int width = int(input.Byte()) * 2;
    const std::string text = input.Take(size);

    TrStyle defaults;
    defaults.font.face = "Gulim";
    defaults.font.size = 12;
    TrFixedCellFonts fonts;
    TrCLayout layout;
    layout.Parse(text.data(), text.size(), defaults, align, vertAlign, RECT{0, 0, width, 100}, fonts);

    size_t drawn = 0;
    for (const TrRun &run : layout.Runs())
    {
        if (run.style < 0 || size_t(run.style) >= layout.Styles().size() || run.text.empty() || run.width < 0 ||
            run.height < 0)
            std::abort();
        if (run.link >= int(layout.Links().size()) || run.link < -1)
            std::abort();
        drawn += run.text.size();
        if (run.link >= 0 && run.width > 0 && run.height > 0 && layout.HitLink(run.x, run.y) == nullptr)
            std::abort();
    }
    if (drawn > text.size() || layout.Width() < 0 || layout.Height() < 0)
        std::abort();
    for (const std::string &link : layout.Links())
        if (link.size() > TR_MAX_VALUE)
            std::abort();

    layout.Move(7, 9);
    if (!layout.Runs().empty() && (layout.Left() != 7 || layout.Top() != 9))
        std::abort();
    for (const TrRun &run : layout.Runs())
        if (run.link >= 0 && run.width > 0 && run.height > 0 && layout.HitLink(run.x, run.y) == nullptr)
            std::abort();
    return 0;
}
