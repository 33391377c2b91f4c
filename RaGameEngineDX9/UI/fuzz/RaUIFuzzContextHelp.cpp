// The UI fuzz target's case of the context help: the bytes as the deciphered help table read by the
// element (never more entries than the bytes hold), then the rest as help keys shown (those of the
// table and any others), pointer moves and presses, frames of any length and the options that let
// the help show, each followed by a drawing whose pieces are checked against their pictures.
#include "RaCControl.h"
#include "RaCDynamicHelpFrame.h"
#include "RaCGameConfigMgr.h"
#include "RaCGameHelpMgr.h"
#include "RaUIFuzzCase.h"
#include "RaFuzzPictureTable.h"
#include "RaUIFuzzReader.h"

#include "DecryptManager.h"
#include "TestSupport/RaTestEngine.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{
// The pieces drawn lie inside their pictures and cover something.
class BalloonSprite : public CheckingSprite
{
  public:
    void Draw(VaCTexture *texture, const RECT *source, const RECT *destination, DWORD colour,
              const VaVector3 &centre) override
    {
        if (destination && (destination->right <= destination->left || destination->bottom <= destination->top))
            std::abort();
        CheckingSprite::Draw(texture, source, destination, colour, centre);
    }
};

void HelpCase(const uint8_t *data, size_t size)
{
    RaFuzzPictureTable table;
    RaTestEngine engine;
    engine.SetUITexDB(&table);
    RaCGameConfigMgr options;
    RaCGameHelpMgr manager;
    manager.MessageProc(0, 287, 1, 0, 0);
    RaCControl control;
    RaCDynamicHelpFrame help;
    help.SetOwner(&control);
    help.Restore();

    // The first half of the bytes is the table, the rest what the player and the game do.
    const size_t tableBytes = size / 2;
    DecryptManager plain;
    if (plain.ReadPlainData(data, static_cast<uint32_t>(tableBytes)))
        help.ReadEntries(&plain);
    if (help.GetEntries().size() > tableBytes / sizeof(RaHELPENTRY))
        std::abort();
    std::vector<int32_t> keys;
    for (const auto &entry : help.GetEntries())
        keys.push_back(entry.first);

    RaUIFuzzReader in(data + tableBytes, size - tableBytes);
    BalloonSprite sprite;
    for (int step = 0; step < 64 && in.More(); ++step)
    {
        const uint8_t what = in.Take<uint8_t>();
        switch (what % 6)
        {
        case 0:
            help.ShowHelp(in.Take<int32_t>());
            break;
        case 1:
            if (!keys.empty())
                help.ShowHelp(keys[in.Take<uint16_t>() % keys.size()]);
            break;
        case 2:
            help.OnMouseMove(in.Take<int16_t>(), in.Take<int16_t>());
            break;
        case 3:
            help.OnMouseDown(in.Take<int16_t>(), in.Take<int16_t>());
            help.OnMouseUp(0, 0);
            break;
        case 4:
            options.SetGameConfig(20 + in.Take<uint8_t>() % 2, in.Take<uint8_t>() % 2);
            break;
        default: {
            const float seconds = in.Take<float>();
            control.AddTimeSinceRender(std::isfinite(seconds) ? seconds : 0.0f);
            break;
        }
        }
        help.Draw(&sprite);
        if (help.IsHelpShown() && (help.GetBalloonWidth() < 0 || help.GetBalloonHeight() < 0))
            std::abort();
    }
    help.HideHelp();
    help.SetVisible(false);
    help.Finish();
    engine.SetUITexDB(nullptr);
}

RaUIFuzzCase s_Case(RAUI_FUZZ_CONTEXT_HELP, "context help", &HelpCase);
} // namespace
