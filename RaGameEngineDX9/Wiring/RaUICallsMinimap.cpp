// The minimap's entries of the UI core's call table. Its rows take no frame: each reaches the frame
// the map-area controls draw through (RaCRenderMinimap::GetMinimapFrame), and does nothing while
// none is registered.
#include "RaCGameMinimapFrame.h"
#include "RaCRenderMinimap.h"
#include "RaUICallFills.h"

namespace
{
RaCGameMinimapFrame *Minimap()
{
    return dynamic_cast<RaCGameMinimapFrame *>(RaCRenderMinimap::GetMinimapFrame());
}

// The registered minimap's operation; nothing without one.
template <auto Operation, class... Args> void OnMinimap(Args... args)
{
    if (RaCGameMinimapFrame *minimap = Minimap())
        (minimap->*Operation)(args...);
}
} // namespace

void FillMinimapCalls(RaUICALLS &calls)
{
    using Map = RaCGameMinimapFrame;
    calls.pfnRaCGameMinimapFrameSetRenderer = &OnMinimap<&Map::SetRenderTarget, MRenderer *, VaCSprite *>;
    calls.pfnRaCGameMinimapFrameSetField = [](const char *picture, const char *bounds) {
        if (RaCGameMinimapFrame *minimap = Minimap())
        {
            minimap->LoadMapPicture(picture);
            minimap->LoadWorldBounds(bounds);
            minimap->RefreshExp();
        }
    };
    calls.pfnRaCGameMinimapFrameAddIcon = [](int x, int z, int kind, int display, int id, const char *name) {
        if (RaCGameMinimapFrame *minimap = Minimap())
            minimap->InsertIcon(x, z, kind, id, display, name);
    };
    calls.pfnRaCGameMinimapFrameAddServerIcon = [](int x, int z, int kind, int display, int id) {
        if (RaCGameMinimapFrame *minimap = Minimap())
            minimap->AddServerIcon(x, z, kind, id, display);
    };
    calls.pfnRaCGameMinimapFrameClearIcons = [](int id, int kind) {
        RaCGameMinimapFrame *minimap = Minimap();
        return minimap ? minimap->RemoveServerIcon(id, kind) : 0;
    };
    calls.pfnRaCGameMinimapFrameRemoveIcon = [](int kind, int id) {
        if (RaCGameMinimapFrame *minimap = Minimap())
            minimap->RemoveIcon(kind, id);
    };
    calls.pfnRaCGameMinimapFrameRemoveTriggerIcons = &OnMinimap<&Map::ClearIcons>;
    // The picture is always the map's 256 x 256.
    calls.pfnRaCGameMinimapFrameLoadPicture = [](const char *name, int, int) {
        if (RaCGameMinimapFrame *minimap = Minimap())
            minimap->SetMapPicture(name);
    };
    calls.pfnRaCGameMinimapFrameSetSubDisplay = &OnMinimap<&Map::SetWorldClock, int>;
    calls.pfnRaCGameMinimapFrameToggleDisplay = &OnMinimap<&Map::ToggleMap, int>;
    calls.pfnRaCGameMinimapFrameZoomIn = &OnMinimap<&Map::ZoomIn>;
    calls.pfnRaCGameMinimapFrameZoomOut = &OnMinimap<&Map::ZoomOut>;
    calls.pfnRaCGameMinimapFrameMarkSpecialReward = &OnMinimap<&Map::ShowRewardIcon>;
    calls.pfnRaCGameMinimapFrameClearSpecialReward = &OnMinimap<&Map::HideRewardIcon>;
    // The one marker the map has is the reward's.
    calls.pfnRaCGameMinimapFrameResetMarkers = &OnMinimap<&Map::HideRewardIcon>;
}
