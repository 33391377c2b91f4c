/*
 * Draws the minimap: a map picture, icons placed by world position and the player's own arrow,
 * with tooltips, zoom and a collapse button. World coordinates become picture fractions through
 * the world bounds and then screen pixels through the map area that InitFrame measures. Each Draw
 * stores the avatar's position, lets DrawMap choose the zoom window around it, and then places
 * icons and arrow to match, so that order matters. Icons live in one list sorted by priority,
 * which InsertIcon fills and drawing prunes. Server icons switch to the full view for a while,
 * after which DrawMap restores the saved zoom.
 */
#include "RaCGameMinimapFrame.h"

#include "RaCControl.h"
#include "RaCCustomFrame.h"
#include "RaCGameConfigMgr.h"
#include "RaCGameEngine.h"
#include "RaCGameError1Frame.h"
#include "RaCGameUguBody.h"
#include "RaCItemDB.h"
#include "RaCLocaleString.h"
#include "RaCRenderMinimap.h"
#include "RaCRenderStatic.h"
#include "RaCToolTipMgr.h"
#include "RaGameAPI.h"
#include "RaGameCalls.h"
#include "RaIUITextureDB.h"
#include "RaUICalls.h"
#include "RaUISounds.h"
#include "RaWindowCodes.h"
#include "VaCSprite.h"

#include "KoCIRD.h"
#include "KoLogger3.h"
#include "KoStr.h"
#include "MButton.h"
#include "MClassRecord.h"
#include "MEditBox.h"

#include "Platform/Base/MMSystem.h"

#include <cmath>
#include <cstring>

using namespace RaWindowCodes;

namespace
{
enum : int32_t
{
    TEXT_TOGGLE = 1708,
    TEXT_ZOOM_IN = 1709,
    TEXT_ZOOM_OUT = 1710,
    TEXT_REWARD = 1711,
    SLOT_MY_NAME = 4,
    SLOT_SP_REWARD = 13,
    REWARD_ICON_KIND = 6,
    RIGHT_MARGIN = 5,
    TOOLTIP_PLACEMENT = 80,
    REWARD_PLACEMENT = 255,
    REWARD_SHOW_MS = 20000,
    REWARD_X = 821,
    REWARD_Y = 317,
    REWARD_DESC_SIZE = 2048,
    ZORDER_RAISE = 2,
    SERVER_KINDS = 18,
    DEFAULT_TOOLTIP = 0x2080910,
};
// The float coordinates of a destination are kept within this many pixels before they become a
// rectangle: the arrow is never rejected, and a far position must not overflow the conversion.
constexpr float COORD_LIMIT = 1.0e6f;
constexpr float ARROW_INSET = 1.6f;
constexpr float PICTURE = RaCGameMinimapFrame::PICTURE_SIZE;

// The kind table: cell, priority, the game text shown (0: the given name), follow.
struct KIND_ROW
{
    int32_t cell;
    int32_t priority;
    int32_t text;
    int32_t follow;
};
// Indexed by kind - 1. Kind and cell agree only up to 7: kind 8 uses cell 9 and kind 10 uses cell
// 15. Icons are drawn in ascending priority, so kind 4 with 10000 lies above all others.
constexpr KIND_ROW KIND_ROWS[] = {
    {1, 100, 0, 0},      // 1
    {2, 750, 1703, 0},   // 2
    {3, 900, 0, 1},      // 3, at most one
    {4, 10000, 1704, 0}, // 4
    {5, 200, 1702, 0},   // 5
    {6, 800, 0, 1},      // 6
    {7, 1000, 0, 1},     // 7
    {9, 700, 0, 0},      // 8
    {10, 600, 0, 0},     // 9
    {15, 500, 1719, 0},  // 10
    {16, 400, 1720, 0},  // 11
    {17, 300, 1722, 0},  // 12
};
constexpr KIND_ROW OTHER_KIND = {1, 100, 0, 0};
constexpr int32_t KIND_SINGLE = 3;

// Any kind outside 1 to 12, including 0 and negative ones, gets OTHER_KIND, so the server's number
// never indexes past the table.
const KIND_ROW &KindRow(int kind)
{
    if (kind >= 1 && kind <= static_cast<int>(std::size(KIND_ROWS)))
        return KIND_ROWS[kind - 1];
    return OTHER_KIND;
}

// Icon edge in pixels for each zoom level: 10, 12 and 15. SetZoom halves it in whole numbers to 5,
// 6 and 7.
int32_t SizeOfLevel(int32_t level)
{
    return level >= 3 ? 15 : level == 2 ? 12 : 10;
}

LONG ToCoord(float value)
{
    // The comparisons are negated so that NaN, for which every comparison is false, is caught here
    // and becomes the lower limit instead of reaching the integer conversion.
    if (!(value > -COORD_LIMIT))
        return static_cast<LONG>(-COORD_LIMIT);
    if (!(value < COORD_LIMIT))
        return static_cast<LONG>(COORD_LIMIT);
    return static_cast<LONG>(value);
}

RECT ToRect(float left, float top, float right, float bottom)
{
    return {ToCoord(left), ToCoord(top), ToCoord(right), ToCoord(bottom)};
}

bool IsOf(MIBase2D *object, const MClassRecord *record)
{
    return object && RaCControl::MDynamicCast(object, record) != nullptr;
}

std::string Text(int id)
{
    return GetLocaleStringEx(id, nullptr, LINE_BREAKS, 1);
}

MObject *CreateMinimapFrame()
{
    return new RaCGameMinimapFrame;
}
} // namespace

MClassRecord RaCGameMinimapFrame::s_Class("RaCGameMinimapFrame", &RaCFrameCommon::s_Class, CreateMinimapFrame,
                                          0x2087029, MClassRecord::REGISTER_LATER);

// Handle 0 means no texture and a negative m_ForcedStart means no forced view. The icon sizes 10
// and 5 are those SetZoom gives for level 1. Zero bounds make HasMapping false until real ones are
// set.
RaCGameMinimapFrame::RaCGameMinimapFrame()
    : m_pDevice(nullptr), m_pSprite(nullptr), m_Picture(0), m_IconSheet(0), m_Cells{}, m_X0(0.0f), m_Z0(0.0f),
      m_X1(0.0f), m_Z1(0.0f), m_L(0.0f), m_T(0.0f), m_R(0.0f), m_B(0.0f), m_nZoom(1), m_nSavedZoom(1), m_nIconSize(10),
      m_nHalfSize(5), m_ForcedStart(-1), m_AvatarX(0.0f), m_AvatarZ(0.0f), m_ZL(0.0f), m_ZT(0.0f), m_ZR(0.0f),
      m_ZB(0.0f), m_bExpanded(1), m_pPanel(nullptr), m_PanelBase{0, 0}, m_bDroppedLogged(false)
{
}

RaCGameMinimapFrame::~RaCGameMinimapFrame()
{
    ClearIcons();
    ReleaseTextures();
}

const MClassRecord *RaCGameMinimapFrame::GetRuntimeClass() const
{
    return &s_Class;
}

// Returns the first direct child with the id, or null. Callers test the result, since a page need
// not hold every control.
MIBase2D *RaCGameMinimapFrame::Control(int32_t id)
{
    for (MPOSITION p = Begin(); p != End(); p = p->next)
        if (static_cast<MIBase2D *>(p->item)->GetControlID() == id)
            return static_cast<MIBase2D *>(p->item);
    return nullptr;
}

void RaCGameMinimapFrame::InitFrame()
{
    RaCFrameCommon::InitFrame();
    unsigned long width = 1024;
    GetGameConfig(RAGAMECFG_WIDTH, &width);
    RECT own = {};
    GetRect(&own);
    // Places the frame RIGHT_MARGIN pixels from the screen's right edge: on a screen 1024 wide, a
    // frame 200 wide starts at 1024 - 200 - 5 = 819.
    const POINT position = {static_cast<LONG>(width) - (own.right - own.left) - RIGHT_MARGIN, 0};
    SetPosition(&position);
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        MIBase2D *child = static_cast<MIBase2D *>(p->item);
        const int32_t id = child->GetControlID();
        if (id == ID_MAP && IsOf(child, &RaCRenderMinimap::s_Class))
        {
            POINT at = {};
            RECT rect = {};
            child->GetPosition(&at);
            child->GetRect(&rect);
            // The map area is kept in screen coordinates, the frame's position included, because
            // the sprite draws straight to the screen. It is measured here, so moving the frame
            // later needs a new measurement.
            m_L = static_cast<float>(position.x + at.x + rect.left);
            m_T = static_cast<float>(position.y + at.y + rect.top);
            m_R = static_cast<float>(position.x + at.x + rect.right);
            m_B = static_cast<float>(position.y + at.y + rect.bottom);
            RaCRenderMinimap::SetMinimapFrame(this);
        }
        else if (auto *panel = dynamic_cast<RaCGameUguBody *>(RaCFrameCommon::AsFrame(child)))
        {
            panel->InitFrame();
            panel->SetOwner(this);
            m_pPanel = panel;
            // The panel's place with the map expanded. BringToFront works out the collapsed place
            // from it, so repeated calls do not add up shifts.
            panel->GetPosition(&m_PanelBase);
        }
        else if (id == ID_TOGGLE)
            SetString(child, Text(TEXT_TOGGLE).c_str());
        else if (id == ID_ZOOM_IN)
            SetString(child, Text(TEXT_ZOOM_IN).c_str());
        else if (id == ID_ZOOM_OUT)
            SetString(child, Text(TEXT_ZOOM_OUT).c_str());
        else if (id == ID_REWARD)
        {
            SetString(child, Text(TEXT_REWARD).c_str());
            if (auto *icon = dynamic_cast<RaCRenderStatic *>(
                    static_cast<MObject *>(RaCControl::MDynamicCast(child, &RaCRenderStatic::s_Class))))
                icon->m_IconHolder.UpdateIconHolder(0, 0, 0, 0, 0, 0);
            // The reward icon stays hidden until ShowRewardIcon finds a known reward.
            child->Show(false);
        }
        if (IsOf(child, &MEditBox::s_Class))
            dynamic_cast<MEditBox *>(static_cast<MObject *>(RaCControl::MDynamicCast(child, &MEditBox::s_Class)))
                ->SetText("");
    }
    Show(true);
    // Setting the frame up again therefore drops all icons placed before.
    ClearIcons();
    SetOrder(ORDER);
}

void RaCGameMinimapFrame::BringToFront()
{
    if (m_pPanel)
    {
        const POINT at = {m_PanelBase.x + (m_bExpanded ? 0 : PANEL_SHIFT), m_PanelBase.y};
        m_pPanel->SetPosition(&at);
        m_pPanel->Show(true);
        m_pPanel->BringToFront();
    }
    // Collapsed, only the toggle button is raised; expanded, the name box is filled with the
    // current field's name, if the page has one.
    if (!m_bExpanded)
    {
        if (MIBase2D *toggle = Control(ID_TOGGLE))
            toggle->SetZOrder(ZORDER_RAISE);
    }
    else if (MIBase2D *name = Control(ID_NAME))
    {
        KoStr field;
        GetCurFieldName(field);
        if (auto *box =
                dynamic_cast<MEditBox *>(static_cast<MObject *>(RaCControl::MDynamicCast(name, &MEditBox::s_Class))))
            box->SetText(field.CStr() ? field.CStr() : "");
    }
    RaCFrameCommon::BringToFront();
}

void RaCGameMinimapFrame::SetRenderTarget(MRenderer *device, VaCSprite *sprite)
{
    m_pDevice = device;
    m_pSprite = sprite;
}

// Ignores the renderer it is given; Draw uses the device and sprite from SetRenderTarget.
void RaCGameMinimapFrame::DrawMinimap(MRenderer *)
{
    Draw();
}

// Callers of ToPicture check this first. Reversed bounds are accepted. Finite bounds can still
// fail: -3e38 and 3e38 differ by more than a float can hold, which gives infinity.
bool RaCGameMinimapFrame::HasMapping() const
{
    const float bounds[4] = {m_X0, m_Z0, m_X1, m_Z1};
    for (float value : bounds)
        if (!std::isfinite(value))
            return false;
    // The differences themselves must be finite and not zero, or the mapping divides by zero.
    const float dx = m_X1 - m_X0, dz = m_Z1 - m_Z0;
    return dx != 0.0f && dz != 0.0f && std::isfinite(dx) && std::isfinite(dz);
}

// Needs HasMapping. The picture's top is the far z end, so v is flipped: with bounds 0 to 1000 on
// both axes, x 250 and z 250 give u 0.25 and v 0.75.
void RaCGameMinimapFrame::ToPicture(float x, float z, float *u, float *v) const
{
    *u = (x - m_X0) / (m_X1 - m_X0);
    *v = 1.0f - (z - m_Z0) / (m_Z1 - m_Z0);
}

// Returns the icon's centre on the screen, or (-1, -1) when it cannot be placed or lies outside
// the map area; callers test for negative values.
RaSMinimapPoint RaCGameMinimapFrame::MapIconToScreen(float x, float z) const
{
    const RaSMinimapPoint none = {-1.0f, -1.0f};
    if (!HasMapping())
        return none;
    float u = 0.0f, v = 0.0f;
    ToPicture(x, z, &u, &v);
    float sx = 0.0f, sy = 0.0f, bottom = m_B;
    if (m_nZoom <= 1)
    {
        sx = m_L + u * (m_R - m_L);
        sy = m_T + v * (m_B - m_T);
    }
    else
    {
        const float n = static_cast<float>(m_nZoom);
        // When zoomed, the position is taken relative to the window DrawMap chose. A window
        // PICTURE / n wide is stretched by n / 2 to PICTURE / 2 screen pixels, so level 2 maps
        // pixels one to one and level 3 by 1.5.
        sx = (std::trunc(PICTURE * u) - m_ZL) * n / 2.0f + m_L;
        sy = (std::trunc(PICTURE * v) - m_ZT) * n / 2.0f + m_T;
        // The lower limit moves up by half an icon, since the icon is drawn around this point.
        bottom = m_B - static_cast<float>(m_nHalfSize);
    }
    if (!std::isfinite(sx) || !std::isfinite(sy) || sx < m_L || sx > m_R || sy < m_T || sy > bottom)
        return none;
    return {sx, sy};
}

// Does not test the mapping; DrawMyAvatar does so before calling. There is no rejection either, so
// an avatar outside the bounds still gets a position.
RaSMinimapPoint RaCGameMinimapFrame::MapAvatarToScreen(float x, float z) const
{
    float u = 0.0f, v = 0.0f;
    ToPicture(x, z, &u, &v);
    const float sx1 = m_L + u * (m_R - m_L);
    const float sy1 = m_T + v * (m_B - m_T);
    if (m_nZoom <= 1)
        return {sx1, sy1};
    const int32_t n = m_nZoom;
    const float k = static_cast<float>(128 / (2 * n));
    // Follows the stops of the zoom window: away from the borders the map scrolls and the arrow
    // stays in the middle, near a border the map stops and the arrow moves. In an area 128 wide at
    // level 2, k is 32: a distance of 10 becomes 20, 50 becomes 64, and 120 becomes 128 - 2 * 8 =
    // 112.
    const auto place = [n, k](float first, float low, float high) {
        const float d = first - low;
        if (d < k)
            return low + static_cast<float>(n) * d;
        if (d > 128.0f - k)
            return high - static_cast<float>(n) * (high - first);
        return low + 64.0f;
    };
    return {place(sx1, m_L, m_R), place(sy1, m_T, m_B)};
}

void RaCGameMinimapFrame::Draw()
{
    RaIUITextureDB *table = m_Picture ? GetUITexDB() : nullptr;
    VaCTexture *picture = table ? table->GetTexture(m_Picture) : nullptr;
    // Without a map picture nothing is drawn, icons included, and the forced view and the icons'
    // expiry do not advance.
    if (!m_pDevice || !m_pSprite || !picture)
        return;
    // Read before DrawMap, which centres the zoom window on it. FindIconAt uses the stored
    // position later for the mouse.
    const VaVector3 position = GetMyAvatarPosition();
    m_AvatarX = position.x;
    m_AvatarZ = position.z;
    if (m_nZoom <= 1)
        m_ZL = m_ZT = m_ZR = m_ZB = 0.0f;
    m_pSprite->Begin();
    DrawMap();
    DrawIcons();
    DrawMyAvatar();
    m_pSprite->End();
}

void RaCGameMinimapFrame::DrawMap()
{
    // The unsigned difference stays right when the tick counter wraps. This has to come before the
    // zoom is read below, so that the restored level applies to the same draw.
    if (m_ForcedStart >= 0 && GetTickCount() - static_cast<uint32_t>(m_ForcedStart) > uint32_t(FORCED_VIEW_MS))
    {
        SetZoom(m_nSavedZoom);
        m_ForcedStart = -1;
    }
    RaIUITextureDB *table = GetUITexDB();
    VaCTexture *picture = table && m_Picture ? table->GetTexture(m_Picture) : nullptr;
    if (!picture)
        return;
    RECT source = {0, 0, PICTURE_SIZE, PICTURE_SIZE};
    if (m_nZoom > 1)
    {
        const float n = static_cast<float>(m_nZoom);
        // w is the window's edge and h its half. At level 2 they are a half and a quarter of the
        // picture.
        const float w = PICTURE / n, h = PICTURE / (2.0f * n);
        // Without a mapping the window shows the picture's middle.
        float u = 0.5f, v = 0.5f;
        if (HasMapping())
            ToPicture(m_AvatarX, m_AvatarZ, &u, &v);
        if (!std::isfinite(u) || !std::isfinite(v))
            u = v = 0.5f;
        float left = PICTURE * u - h, top = PICTURE * v - h;
        float right = PICTURE * u + h, bottom = PICTURE * v + h;
        // A window over an edge is pushed back in at full size. At level 2 with u 0.1 it would
        // start at -0.15 of the picture, so it becomes 0 to 0.5. It is at most half the picture
        // wide, so it cannot cross both edges.
        if (left < 0.0f)
            left = 0.0f, right = w;
        if (top < 0.0f)
            top = 0.0f, bottom = w;
        if (right > PICTURE)
            left = PICTURE - w, right = PICTURE;
        if (bottom > PICTURE)
            top = PICTURE - w, bottom = PICTURE;
        // Kept for MapIconToScreen; icons placed with an older window would slide against the map.
        m_ZL = left, m_ZT = top, m_ZR = right, m_ZB = bottom;
        source = ToRect(left, top, right, bottom);
    }
    const RECT destination = ToRect(m_L, m_T, m_R, m_B);
    m_pSprite->Draw(picture, &source, &destination, OPAQUE, VaVector3(0.0f, 0.0f, 0.0f));
}

// For a following icon the id is that of a character, and row 3 of its matrix holds the
// translation. Other icons keep the position they were inserted with.
void RaCGameMinimapFrame::UpdateFollow(RaSMinimapIcon &icon) const
{
    if (!icon.follow)
        return;
    const VaMatrix4 xform = GetXform(icon.id);
    icon.x = xform.m[3][0];
    icon.z = xform.m[3][2];
}

void RaCGameMinimapFrame::DrawIcons()
{
    if (!HasMapping())
        return;
    for (RaSMinimapIcon &icon : m_Icons)
    {
        UpdateFollow(icon);
        DrawIcon(icon);
    }
    // GetIconColor only marks an icon as expired. Erasing waits until the loop is over, because
    // removing the current element would invalidate the loop's iterator.
    RemoveExpiredIcons();
}

void RaCGameMinimapFrame::DrawIcon(RaSMinimapIcon &icon)
{
    const RaSMinimapPoint at = MapIconToScreen(icon.x, icon.z);
    if (at.x < 0.0f || at.y < 0.0f)
        return;
    // Worked out before the sheet is looked up, so icons inside the map area expire even while the
    // sheet is not loaded. An icon outside the area has already returned and is not marked until a
    // draw finds it inside.
    icon.colour = GetIconColor(icon, GetTickCount());
    RaIUITextureDB *table = m_IconSheet ? GetUITexDB() : nullptr;
    VaCTexture *sheet = table ? table->GetTexture(m_IconSheet) : nullptr;
    if (!sheet || icon.cell < 0 || icon.cell >= CELLS)
        return;
    const float left = at.x - static_cast<float>(m_nHalfSize), top = at.y - static_cast<float>(m_nHalfSize);
    const RECT destination =
        ToRect(left, top, left + static_cast<float>(m_nIconSize), top + static_cast<float>(m_nIconSize));
    m_pSprite->Draw(sheet, &m_Cells[icon.cell], &destination, icon.colour, VaVector3(0.0f, 0.0f, 0.0f));
}

void RaCGameMinimapFrame::DrawMyAvatar()
{
    if (!HasMapping())
        return;
    RaIUITextureDB *table = m_IconSheet ? GetUITexDB() : nullptr;
    VaCTexture *sheet = table ? table->GetTexture(m_IconSheet) : nullptr;
    if (!sheet)
        return;
    const RaSMinimapPoint at = MapAvatarToScreen(m_AvatarX, m_AvatarZ);
    const float left = at.x - static_cast<float>(m_nHalfSize), top = at.y - static_cast<float>(m_nHalfSize);
    const float size = static_cast<float>(m_nIconSize);
    // The arrow is cell 0, drawn smaller than an icon: at size 10 the inset of 1.6 on each side
    // leaves 6.8 before rounding to pixels.
    const RECT destination =
        ToRect(left + ARROW_INSET, top + ARROW_INSET, left + size - ARROW_INSET, top + size - ARROW_INSET);
    m_pSprite->Draw(sheet, &m_Cells[0], &destination, OPAQUE, GetMyAvatarView());
}

// Gives the colour for the time since the icon's start and may change the icon: display 2 marks it
// expired, display 3 restarts its time. An unlisted display keeps the stored colour, which
// InsertIcon sets to opaque.
uint32_t RaCGameMinimapFrame::GetIconColor(RaSMinimapIcon &icon, uint32_t now) const
{
    const uint32_t t = now - icon.startTick;
    switch (icon.display)
    {
    case 1:
        // Two blinks, hidden from 500 to 1000 ms and from 1500 to 2000 ms, then visible for good.
        return (t >= 500 && t < 1000) || (t >= 1500 && t < 2000) ? HIDDEN : OPAQUE;
    case 2:
        if (t < 3000)
            return (t / 500) % 2 == 0 ? OPAQUE : HIDDEN;
        if (t < 5000)
        {
            // Fades over the last two seconds: alpha is 240 at 3000 ms, 120 at 4000 ms and close
            // to 0 just before 5000 ms.
            const uint32_t alpha = static_cast<uint32_t>(static_cast<float>(5000 - t) / 10.0f * 1.2f) & 0xFF;
            return (alpha << 24) | 0x00FFFFFF;
        }
        icon.alive = 0;
        return 0;
    case 3: {
        const uint32_t colour = t >= 500 ? HIDDEN : OPAQUE;
        // Endless blink: half a second visible, half a second hidden, then the time starts again.
        // The draw that restarts it is still hidden.
        if (t > 1000)
            icon.startTick = now;
        return colour;
    }
    case 4:
        return OPAQUE;
    default:
        return icon.colour;
    }
}

void RaCGameMinimapFrame::RemoveExpiredIcons()
{
    m_Icons.remove_if([](const RaSMinimapIcon &icon) { return icon.alive == 0; });
}

// Adds an icon or, when id and kind are already listed, updates it and restarts its display time.
// The same id may appear under several kinds. Returns 1 in every case, also when the full list
// drops the icon.
int RaCGameMinimapFrame::InsertIcon(int x, int z, int kind, int id, int display, const char *name)
{
    const KIND_ROW &row = KindRow(kind);
    // The old icon goes before the search and the size check, so a new icon of this kind replaces
    // it even when its id differs or the list is full.
    if (kind == KIND_SINGLE)
        for (auto it = m_Icons.begin(); it != m_Icons.end(); ++it)
            if (it->kind == KIND_SINGLE)
            {
                m_Icons.erase(it);
                break;
            }
    RaSMinimapIcon *icon = nullptr;
    for (RaSMinimapIcon &candidate : m_Icons)
        if (candidate.id == id && candidate.kind == kind)
        {
            icon = &candidate;
            break;
        }
    if (!icon)
    {
        // The server may name ever new ids; the list stays bounded.
        if (m_Icons.size() >= size_t(MAX_ICONS))
        {
            if (!m_bDroppedLogged)
            {
                g_Log.PrintErrTag(__FILE__, __LINE__);
                g_Log.Print("RaCGameMinimapFrame: %d icons on the map; icon %d of kind %d and any more are dropped\n",
                            int(MAX_ICONS), id, kind);
                m_bDroppedLogged = true;
            }
            return 1;
        }
        m_Icons.emplace_back();
        icon = &m_Icons.back();
        icon->id = id;
        icon->kind = kind;
    }
    icon->x = static_cast<float>(x);
    icon->z = static_cast<float>(z);
    icon->cell = row.cell;
    icon->display = display;
    icon->startTick = GetTickCount();
    icon->colour = OPAQUE;
    icon->alive = 1;
    icon->follow = row.follow;
    icon->priority = row.priority;
    // A game text from the kind table takes precedence over the given name; a null name becomes an
    // empty one.
    const std::string text = row.text ? Text(row.text) : std::string(name ? name : "");
    // At most one byte less than the field is copied, which leaves room for the terminator.
    const size_t length = FitBytes(text.c_str(), text.size(), sizeof(icon->name) - 1);
    std::memcpy(icon->name, text.c_str(), length);
    icon->name[length] = '\0';
    // The list's sort is stable, so icons of equal priority keep their order and do not swap
    // places between draws.
    m_Icons.sort([](const RaSMinimapIcon &a, const RaSMinimapIcon &b) { return a.priority < b.priority; });
    return 1;
}

int RaCGameMinimapFrame::RemoveIcon(int kind, int id)
{
    for (auto it = m_Icons.begin(); it != m_Icons.end(); ++it)
        if (it->id == id && it->kind == kind)
        {
            m_Icons.erase(it);
            return 1;
        }
    return 0;
}

void RaCGameMinimapFrame::ClearIcons()
{
    m_Icons.clear();
    m_bDroppedLogged = false;
}

void RaCGameMinimapFrame::AddServerIcon(int x, int z, int kind, int id, int display)
{
    InsertIcon(x, z, kind, id, display, nullptr);
    ForceFullView();
}

void RaCGameMinimapFrame::ForceFullView()
{
    // The zoom is saved only when no forced view is running. If a second server icon arrives while
    // one is, saving again would store level 1 and lose the player's level; it only restarts the
    // time.
    if (m_ForcedStart < 0)
    {
        m_nSavedZoom = m_nZoom;
        SetZoom(1);
    }
    m_ForcedStart = GetTickCount();
}

int RaCGameMinimapFrame::RemoveServerIcon(int id, int kind)
{
    if (kind > 0)
        return RemoveIcon(kind, id);
    // Without a kind, the kinds from 0 up are tried and only the first match is removed; the same
    // id under a higher kind stays.
    for (int each = 0; each < SERVER_KINDS; ++each)
        if (RemoveIcon(each, id))
            return 1;
    return 0;
}

void RaCGameMinimapFrame::ReleasePicture()
{
    if (!m_Picture)
        return;
    if (RaIUITextureDB *table = GetUITexDB())
        table->ReleaseTexture(m_Picture);
    // Clearing the handle keeps a later call, such as the destructor's, from releasing the texture
    // twice.
    m_Picture = 0;
}

void RaCGameMinimapFrame::ReleaseTextures()
{
    ReleasePicture();
    if (!m_IconSheet)
        return;
    if (RaIUITextureDB *table = GetUITexDB())
        table->ReleaseTexture(m_IconSheet);
    m_IconSheet = 0;
}

void RaCGameMinimapFrame::LoadMapPicture(const char *name)
{
    m_PictureName = name ? name : "";
    m_bDroppedLogged = false;
    ReleasePicture();
    LoadTextures();
}

// Loads only what has no handle yet, so it may be called again. Without a texture table it does
// nothing, and the kept picture name lets a later call load the picture.
void RaCGameMinimapFrame::LoadTextures()
{
    RaIUITextureDB *table = GetUITexDB();
    if (!table)
        return;
    if (!m_PictureName.empty() && !m_Picture)
        m_Picture = table->LoadTexture(PICTURE_SIZE, PICTURE_SIZE, m_PictureName.c_str(), RAIRD_MAP);
    if (!m_IconSheet)
        m_IconSheet = table->LoadTexture(SHEET_SIZE, SHEET_SIZE, "Minimap.tga", RAIRD_UI);
    for (int cell = 0; cell < CELLS; ++cell)
    {
        // The sheet's cells lie in rows of four: cell 6 starts at two cells from the left and one
        // from the top.
        const LONG left = CELL_SIZE * (cell % 4), top = CELL_SIZE * (cell / 4);
        m_Cells[cell] = {left, top, left + CELL_SIZE, top + CELL_SIZE};
    }
}

// Changes only the picture; the icon sheet and the cells are left to LoadTextures.
void RaCGameMinimapFrame::SetMapPicture(const char *name)
{
    m_PictureName = name ? name : "";
    ReleasePicture();
    if (RaIUITextureDB *table = GetUITexDB(); table && !m_PictureName.empty())
        m_Picture = table->LoadTexture(PICTURE_SIZE, PICTURE_SIZE, m_PictureName.c_str(), RAIRD_MAP);
}

int RaCGameMinimapFrame::LoadWorldBounds(const char *name)
{
    KoCIRD *archive = GetIRD(RAIRD_MAP);
    KoCIRDFile *file = archive && name ? archive->OpenFile(name) : nullptr;
    if (!file)
    {
        g_Log.Print("RaCGameMinimapFrame: no %s in the Map archive; the map keeps its bounds\n", name ? name : "");
        return 0;
    }
    float bounds[4] = {};
    // The file starts with four floats in the order x0, z0, x1, z1. It is closed before the size
    // is checked, so the failing path closes it too.
    const unsigned got = file->fRead(bounds, sizeof(bounds));
    archive->CloseFile(file);
    if (got < sizeof(bounds))
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("RaCGameMinimapFrame: %s holds %u bytes, not 16; the map keeps its bounds\n", name, got);
        return 0;
    }
    SetWorldBounds(bounds[0], bounds[1], bounds[2], bounds[3]);
    if (!HasMapping())
        g_Log.Print("RaCGameMinimapFrame: %s holds no usable bounds; no icons are placed\n", name);
    // Success means the bounds were read, not that they can be used; HasMapping decides that at
    // each use.
    return 1;
}

void RaCGameMinimapFrame::RefreshExp()
{
    if (m_pPanel)
        m_pPanel->RefreshExpBar();
}

void RaCGameMinimapFrame::SetWorldClock(int clock)
{
    if (m_pPanel)
        m_pPanel->SetClock(clock);
}

// A slot value below 1 means there is no reward. On false neither output is written; desc may be
// null when only the icon is wanted.
bool RaCGameMinimapFrame::IsRewardKnown(int32_t *icon, std::u16string *desc) const
{
    const int32_t reward = g_RaGameCalls.pfnGetUIObjectSlot ? g_RaGameCalls.pfnGetUIObjectSlot(SLOT_SP_REWARD) : 0;
    const RaSpecialReward *record = reward >= 1 ? g_RaCItemDB.FindSpecialReward(reward) : nullptr;
    if (!record)
        return false;
    *icon = record->nType;
    if (desc)
    {
        const size_t length = std::char_traits<char16_t>::length(record->szDesc);
        desc->assign(record->szDesc, std::min(length, std::size(record->szDesc)));
    }
    return true;
}

void RaCGameMinimapFrame::ShowRewardIcon()
{
    int32_t icon = 0;
    MIBase2D *control = Control(ID_REWARD);
    if (!control || !IsRewardKnown(&icon, nullptr))
        return;
    if (auto *holder = dynamic_cast<RaCRenderStatic *>(
            static_cast<MObject *>(RaCControl::MDynamicCast(control, &RaCRenderStatic::s_Class))))
        holder->m_IconHolder.SetIconHolder(REWARD_ICON_KIND, icon, 0, 1, 0);
    control->SetZOrder(ZORDER_RAISE);
    control->Show(true);
}

void RaCGameMinimapFrame::HideRewardIcon()
{
    MIBase2D *control = Control(ID_REWARD);
    if (!control)
        return;
    if (auto *holder = dynamic_cast<RaCRenderStatic *>(
            static_cast<MObject *>(RaCControl::MDynamicCast(control, &RaCRenderStatic::s_Class))))
        holder->m_IconHolder.UpdateIconHolder(0, 0, 0, 0, 0, 0);
    control->Show(false);
}

// The one place that changes the level, limited to 1 to 3, and the icon sizes with it. Drawing and
// hit tests rely on the three values matching.
void RaCGameMinimapFrame::SetZoom(int32_t level)
{
    m_nZoom = level < 1 ? 1 : level > 3 ? 3 : level;
    m_nIconSize = SizeOfLevel(m_nZoom);
    m_nHalfSize = m_nIconSize / 2;
}

void RaCGameMinimapFrame::ZoomIn()
{
    SetZoom(m_nZoom + 1);
    PlayUISound(UI_SOUND_OK);
}

void RaCGameMinimapFrame::ZoomOut()
{
    SetZoom(m_nZoom - 1);
    PlayUISound(UI_SOUND_OK);
}

// The toggle button is not in this list, so it stays available to expand the map again.
void RaCGameMinimapFrame::ShowMapControls(bool show)
{
    for (int32_t id : {int32_t(ID_MAP), int32_t(ID_ZOOM_IN), int32_t(ID_ZOOM_OUT), int32_t(ID_PIECE1),
                       int32_t(ID_PIECE2), int32_t(ID_REWARD), int32_t(ID_NAME)})
        if (MIBase2D *control = Control(id))
            control->Show(show);
}

void RaCGameMinimapFrame::ToggleMap(int fromClick)
{
    PlayUISound(UI_SOUND_OK);
    void *found = nullptr;
    MIBase2D *toggle = Control(ID_TOGGLE);
    MIButton *button =
        toggle && toggle->QueryInterface(&MIID_BUTTON, &found) ? static_cast<MIButton *>(found) : nullptr;
    // On a click the button's check mark is the leading state, and checked means collapsed. A call
    // from elsewhere flips the frame's own state and sets the mark to match, so both agree at the
    // next click.
    if (fromClick && button)
        m_bExpanded = button->GetCheck() ? 0 : 1;
    else
    {
        m_bExpanded = m_bExpanded ? 0 : 1;
        if (button)
            button->SetCheck(!m_bExpanded);
    }
    // QueryInterface handed out a reference, which is given back once the check state is no longer
    // needed.
    if (button)
        button->Release();
    ShowMapControls(m_bExpanded != 0);
    PostMsg(SENDER_UI, SENDER_UI, MSG_EXPANDED, m_bExpanded, DWORD_PTR(0), DWORD_PTR(0));
    if (m_pPanel)
    {
        POINT at = {};
        m_pPanel->GetPosition(&at);
        // Moves the panel by the same distance in either direction, so collapsing and expanding
        // return it to its base place.
        at.x += m_bExpanded ? -PANEL_SHIFT : PANEL_SHIFT;
        m_pPanel->SetPosition(&at);
        m_pPanel->BringToFront();
    }
}

bool RaCGameMinimapFrame::OnNotify(MIBase2D *sender, uint32_t code)
{
    if (code == NOTIFY_CLICK && sender)
    {
        const int32_t id = sender->GetControlID();
        if (id == ID_ZOOM_IN)
            ZoomIn();
        else if (id == ID_ZOOM_OUT)
            ZoomOut();
        else if (id == ID_TOGGLE)
            ToggleMap(1);
    }
    // The base gets every notification, also those handled above.
    return RaCFrameCommon::OnNotify(sender, code);
}

bool RaCGameMinimapFrame::HitTestPoint(const POINT &pt, float x, float z) const
{
    const RaSMinimapPoint at = MapIconToScreen(x, z);
    if (at.x < 0.0f || at.y < 0.0f)
        return false;
    const float px = static_cast<float>(static_cast<int32_t>(m_L) + pt.x);
    const float py = static_cast<float>(static_cast<int32_t>(m_T) + pt.y);
    const float size = static_cast<float>(m_nIconSize);
    return px >= at.x && px < at.x + size && py >= at.y && py < at.y + size;
}

bool RaCGameMinimapFrame::FindIconAt(const POINT &pt, std::string *text)
{
    if (!HasMapping() || static_cast<float>(pt.y) > m_B)
        return false;
    // The player's own arrow is tested before the icons, so its name wins where both lie under the
    // pointer.
    if (HitTestPoint(pt, m_AvatarX, m_AvatarZ))
    {
        const void *name =
            g_RaGameCalls.pfnGetUIObjectSlotValue ? g_RaGameCalls.pfnGetUIObjectSlotValue(SLOT_MY_NAME) : nullptr;
        *text = name ? static_cast<const char *>(name) : "";
        return true;
    }
    for (RaSMinimapIcon &icon : m_Icons)
    {
        // A following icon may have moved since the last draw, so its position is renewed before
        // the test.
        UpdateFollow(icon);
        if (!HitTestPoint(pt, icon.x, icon.z))
            continue;
        // Following icons show the character's current name; the others show the text stored by
        // InsertIcon.
        if (icon.follow)
        {
            const char *name = GetCharacterName(icon.id);
            *text = name ? name : "";
        }
        else
            *text = icon.name;
        return true;
    }
    return false;
}

bool RaCGameMinimapFrame::OnMouseMove(const POINT *pt, int32_t buttons)
{
    const bool handled = RaCFrameCommon::OnMouseMove(pt, buttons);
    if (!pt)
        return handled;
    POINT inParent = *pt;
    inParent.x += m_Position.x;
    inParent.y += m_Position.y;
    MIBase2D *under = FindChildAtPoint(&inParent, Self());
    // Buttons and the reward icon are left out here, so that the map's tooltip does not replace
    // theirs.
    if (under != Self() && (IsOf(under, &MButton::s_Class) || under->GetControlID() == ID_REWARD))
        return handled;
    if (!m_bExpanded)
        return handled;
    RaCToolTipMgr *manager = GetToolTipMgr();
    std::string text;
    if (!FindIconAt(*pt, &text))
    {
        manager->ToolTipRestartDelay();
        return handled;
    }
    RaSToolTipRequest request;
    request.bShow = true;
    request.pToolTip = manager->FindToolTip(DEFAULT_TOOLTIP);
    request.strText = text;
    request.nPlacement = TOOLTIP_PLACEMENT;
    request.pAnchor = Self();
    RECT reward = {};
    if (MIBase2D *icon = Control(ID_REWARD))
        icon->GetRect(&reward);
    // Moves the tooltip up by the height of the reward icon; without that control the offset is 0.
    request.ptOffset = {0, -(reward.bottom - reward.top)};
    manager->ShowToolTip(request);
    return handled;
}

void RaCGameMinimapFrame::PrepareToolTip(MIBase2D *control, RaSToolTipRequest *request)
{
    request->pAnchor = Self();
    request->nPlacement = TOOLTIP_PLACEMENT;
    if (control && control->GetControlID() == ID_REWARD)
    {
        int32_t icon = 0;
        std::u16string desc;
        RaCFrameCommon *frame = RaFindRootFrame(this, "RaCGameItemDescFrame");
        // Without the description frame or a known reward, the request keeps just the anchor and
        // placement set above.
        if (!frame || !IsRewardKnown(&icon, &desc))
            return;
        request->pToolTip = dynamic_cast<RaCCustomToolTip *>(frame);
        request->nPlacement = REWARD_PLACEMENT;
        request->nDelayMs = REWARD_SHOW_MS;
        request->ptOffset = {REWARD_X, REWARD_Y};
        char text[REWARD_DESC_SIZE + 1] = {};
        WideToMulti(desc.c_str(), text, sizeof(text));
        UICallRaCGameItemDescFrameShowNamedDesc(frame, Text(TEXT_REWARD).c_str(), text, REWARD_ICON_KIND, icon);
        return;
    }
    RECT reward = {};
    if (MIBase2D *icon = Control(ID_REWARD))
        icon->GetRect(&reward);
    request->ptOffset = {0, -(reward.bottom - reward.top)};
}

int RaCGameMinimapFrame::GetRectList(std::vector<RECT> *list)
{
    std::vector<RECT> own;
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        MIBase2D *child = static_cast<MIBase2D *>(p->item);
        const int32_t id = child->GetControlID();
        const bool button = IsOf(child, &MButton::s_Class);
        // The map takes the pointer only while expanded; buttons and the reward icon are included
        // in either state.
        if (!button && id != ID_REWARD && !(id == ID_MAP && m_bExpanded))
            continue;
        RECT rect = {};
        POINT at = {};
        child->GetRect(&rect);
        child->GetPosition(&at);
        own.push_back({CoordAdd(rect.left, at.x), CoordAdd(rect.top, at.y), CoordAdd(rect.right, at.x),
                       CoordAdd(rect.bottom, at.y)});
    }
    // The panel's rectangles join the frame's own before the shift below, so both are moved by the
    // frame's position in one step.
    if (m_pPanel)
        m_pPanel->GetRectList(&own, 0, 0);
    for (RECT &rect : own)
        list->push_back({CoordAdd(rect.left, m_Position.x), CoordAdd(rect.top, m_Position.y),
                         CoordAdd(rect.right, m_Position.x), CoordAdd(rect.bottom, m_Position.y)});
    // Counts the whole list, including rectangles the caller had put in before.
    return static_cast<int>(list->size());
}

const std::list<RaSMinimapIcon> &RaCGameMinimapFrame::GetIcons() const
{
    return m_Icons;
}

std::list<RaSMinimapIcon> &RaCGameMinimapFrame::GetIcons()
{
    return m_Icons;
}

RaCGameUguBody *RaCGameMinimapFrame::GetStatusPanel() const
{
    return m_pPanel;
}

VaCSprite *RaCGameMinimapFrame::GetSprite() const
{
    return m_pSprite;
}

int32_t RaCGameMinimapFrame::GetZoomLevel() const
{
    return m_nZoom;
}

int32_t RaCGameMinimapFrame::GetIconSize() const
{
    return m_nIconSize;
}

int32_t RaCGameMinimapFrame::GetHalfSize() const
{
    return m_nHalfSize;
}

bool RaCGameMinimapFrame::IsExpanded() const
{
    return m_bExpanded != 0;
}

bool RaCGameMinimapFrame::IsForcedView() const
{
    return m_ForcedStart >= 0;
}

int RaCGameMinimapFrame::GetPicture() const
{
    return m_Picture;
}

int RaCGameMinimapFrame::GetIconSheet() const
{
    return m_IconSheet;
}

const std::string &RaCGameMinimapFrame::GetPictureName() const
{
    return m_PictureName;
}

void RaCGameMinimapFrame::GetWorldBounds(float bounds[4]) const
{
    bounds[0] = m_X0, bounds[1] = m_Z0, bounds[2] = m_X1, bounds[3] = m_Z1;
}

// Stores the values unchecked; unusable bounds make HasMapping false, and then neither icons nor
// arrow are drawn.
void RaCGameMinimapFrame::SetWorldBounds(float x0, float z0, float x1, float z1)
{
    m_X0 = x0, m_Z0 = z0, m_X1 = x1, m_Z1 = z1;
}

void RaCGameMinimapFrame::GetMapArea(float area[4]) const
{
    area[0] = m_L, area[1] = m_T, area[2] = m_R, area[3] = m_B;
}

void RaCGameMinimapFrame::GetZoomWindow(float window[4]) const
{
    window[0] = m_ZL, window[1] = m_ZT, window[2] = m_ZR, window[3] = m_ZB;
}
