// RaCGameMinimapFrame: the minimap of the in-game screen, in the top-right corner. It draws the
// current field's picture into the map area, icons that triggers and the server place on it and the
// own avatar's arrow, offers three zoom levels and a collapse toggle, shows the field's name and the
// icon of the player's special reward, and owns the status panel (RaCGameUguBody) as a child frame.
// Its drawing runs from the map-area control (RaCRenderMinimap) after the control drew itself, with
// the renderer and sprite the screen holder hands over before every UI render.
#pragma once

#include "RaCFrameCommon.h"
#include "RaIMinimapFrame.h"

#include <cstdint>
#include <list>
#include <string>

class MRenderer;
class RaCGameUguBody;
class VaCSprite;
struct RaSToolTipRequest;

// One icon of the map.
struct RaSMinimapIcon
{
    enum : int32_t
    {
        NAME_SIZE = 128,
        DEFAULT_PRIORITY = 100,
    };
    float x = 0.0f; // world position
    float z = 0.0f;
    int32_t id = 0; // the object's id; an engine object id for follow icons
    int32_t cell = 0;
    int32_t kind = 0;
    int32_t display = 4;
    uint32_t startTick = 0;
    uint32_t colour = 0;
    int32_t alive = 1;
    char name[NAME_SIZE] = {};
    int32_t priority = DEFAULT_PRIORITY;
    int32_t follow = 0; // the position comes from the object's transform
};

// A point of the screen; (-1, -1) for a point outside the map area.
struct RaSMinimapPoint
{
    float x;
    float y;
};

class RaCGameMinimapFrame : public RaCFrameCommon, public RaIMinimapFrame
{
  public:
    enum : int32_t
    {
        ID_MAP = 75008,
        ID_ZOOM_IN = 75011,
        ID_ZOOM_OUT = 75012,
        ID_TOGGLE = 75013,
        ID_PIECE1 = 75014,
        ID_PIECE2 = 75016,
        ID_NAME = 75017,
        ID_REWARD = 75024,
        PICTURE_SIZE = 256,
        SHEET_SIZE = 64,
        CELL_SIZE = 16,
        CELLS = 18,
        ORDER = 120,
        PANEL_SHIFT = 136,
        FORCED_VIEW_MS = 3000,
        // The icons the server may have at once; more are dropped (logged once per field).
        MAX_ICONS = 256,
        MSG_EXPANDED = 310,
    };
    enum : uint32_t
    {
        OPAQUE = 0xFFFFFFFF,
        HIDDEN = 0x00FFFFFF,
    };

    static MClassRecord s_Class; // "RaCGameMinimapFrame", class id 0x2087029, made from page data

    RaCGameMinimapFrame();
    ~RaCGameMinimapFrame() override;

    const MClassRecord *GetRuntimeClass() const override;
    void InitFrame() override;
    // Runs on every UI render: places the status panel, shows the field's name, brings the frame
    // to the front.
    void BringToFront() override;
    void PrepareToolTip(MIBase2D *control, RaSToolTipRequest *request) override;
    int GetRectList(std::vector<RECT> *list) override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;
    bool OnMouseMove(const POINT *pt, int32_t buttons) override;
    void DrawMinimap(MRenderer *renderer) override;

    void SetRenderTarget(MRenderer *device, VaCSprite *sprite);
    void Draw();

    // Kind table, update of an icon of the same id and kind, stable sort by priority; 1.
    int InsertIcon(int x, int z, int kind, int id, int display, const char *name);
    // 1 when an icon went.
    int RemoveIcon(int kind, int id);
    void ClearIcons();
    void AddServerIcon(int x, int z, int kind, int id, int display);
    // Kind 0 or less tries the kinds 0 to 17 and stops at the first removal; 1 when an icon went.
    int RemoveServerIcon(int id, int kind);
    void ForceFullView();

    void SetMapPicture(const char *name);
    void LoadMapPicture(const char *name);
    void LoadTextures();
    // The four bounds of the Map archive's file; 0, the bounds kept, without archive or file or
    // with fewer than 16 bytes.
    int LoadWorldBounds(const char *name);
    void RefreshExp();
    void SetWorldClock(int clock);
    void ShowRewardIcon();
    void HideRewardIcon();

    void ZoomIn();
    void ZoomOut();
    void ToggleMap(int fromClick);

    RaSMinimapPoint MapIconToScreen(float x, float z) const;
    RaSMinimapPoint MapAvatarToScreen(float x, float z) const;
    // The icon's colour at now (updates its start tick or alive flag as its display kind says).
    uint32_t GetIconColor(RaSMinimapIcon &icon, uint32_t now) const;
    // The text of the thing under the point (frame coordinates), or false.
    bool FindIconAt(const POINT &pt, std::string *text);
    bool HitTestPoint(const POINT &pt, float x, float z) const;
    void RemoveExpiredIcons();
    // Whether the bounds map points: all four finite and a non-empty rectangle.
    bool HasMapping() const;

    const std::list<RaSMinimapIcon> &GetIcons() const;
    std::list<RaSMinimapIcon> &GetIcons();
    RaCGameUguBody *GetStatusPanel() const;
    VaCSprite *GetSprite() const;
    int32_t GetZoomLevel() const;
    int32_t GetIconSize() const;
    int32_t GetHalfSize() const;
    bool IsExpanded() const;
    bool IsForcedView() const;
    int GetPicture() const;
    int GetIconSheet() const;
    const std::string &GetPictureName() const;
    // X0, Z0, X1, Z1.
    void GetWorldBounds(float bounds[4]) const;
    void SetWorldBounds(float x0, float z0, float x1, float z1);
    // L, T, R, B.
    void GetMapArea(float area[4]) const;
    // zl, zt, zr, zb.
    void GetZoomWindow(float window[4]) const;

  private:
    void DrawMap();
    void DrawIcons();
    void DrawIcon(RaSMinimapIcon &icon);
    void DrawMyAvatar();
    void SetZoom(int32_t level);
    void ReleasePicture();
    void ReleaseTextures();
    // u and v of a world point (the picture's 0 to 1).
    void ToPicture(float x, float z, float *u, float *v) const;
    void UpdateFollow(RaSMinimapIcon &icon) const;
    MIBase2D *Control(int32_t id);
    void ShowMapControls(bool show);
    bool IsRewardKnown(int32_t *icon, std::u16string *desc) const;

    MRenderer *m_pDevice;
    VaCSprite *m_pSprite;
    std::list<RaSMinimapIcon> m_Icons;
    std::string m_PictureName;
    int m_Picture; // UI texture table ids, 0 when not loaded
    int m_IconSheet;
    RECT m_Cells[CELLS];
    float m_X0, m_Z0, m_X1, m_Z1;
    float m_L, m_T, m_R, m_B;
    int32_t m_nZoom;
    int32_t m_nSavedZoom;
    int32_t m_nIconSize;
    int32_t m_nHalfSize;
    int64_t m_ForcedStart; // -1: no forced full view
    float m_AvatarX, m_AvatarZ;
    float m_ZL, m_ZT, m_ZR, m_ZB;
    int32_t m_bExpanded;
    RaCGameUguBody *m_pPanel;
    POINT m_PanelBase;
    bool m_bDroppedLogged;
};
