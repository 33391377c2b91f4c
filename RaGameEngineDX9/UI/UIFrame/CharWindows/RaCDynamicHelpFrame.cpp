/*
 * Shows one help entry at a time as rich text in a balloon beside the guide picture, with its
 * place, time and follow-up taken from the help table. Restore makes the text view and fills the
 * entry map, OnShow takes the two textures, and ShowHelp then turns a key into the displayed
 * state. Draw keeps the clock: it paints, adds the time since the last frame and calls NextHelp
 * once the duration is over. HideHelp is the common reset behind all of these and clears the
 * follow-up key and the guide's place, so anything needed afterwards is copied before it or set
 * after it.
 */
#include "RaCDynamicHelpFrame.h"

#include "RaCControl.h"
#include "RaCFrameRoot.h"
#include "RaCGameAnnaAlarmFrame.h"
#include "RaCGameConfigMgr.h"
#include "RaCGameEngine.h"
#include "RaCGameHelpMgr.h"
#include "RaCGameMainMenuFrame.h"
#include "RaCLocaleString.h"
#include "RaCTableReader.h"
#include "RaGameAPI.h"
#include "RaIUITextureDB.h"
#include "RaUISounds.h"
#include "RaWindowCodes.h"
#include "VaCSprite.h"

#include "DecryptManager.h"
#include "KoLogger3.h"
#include "MClassRecord.h"
#include "TrCTrlDX.h"

#include "Platform/Base/SystemInfo.h"

#include <algorithm>

using namespace RaWindowCodes;

namespace
{
const char *const HELP_FILE = "MATCHING_HELP.clt";
const char *const GUIDE_PICTURE = "help\\guide.tga";
const char *const BALLOON_PICTURE = "help\\Balloon.tga";

enum
{
    TARGET_MOUSE = -9,
    TARGET_HELP = -17,
    MSG_POINTER = 266,
    MSG_HELP_SHOWN = 285,
    POINTER_LINK = 2,
    POINTER_NORMAL = -2,
    OPTION_SHOW_HELP = 20,
    OPTION_ALWAYS_GUIDE = 21,
    // A guide placed by the table is kept this far from the origin: far off any screen, and its
    // balloon and pictures stay within 32-bit coordinates.
    POSITION_LIMIT = 0x100000,
};

// The balloon's pieces in "help\Balloon.tga".
const RECT CORNER_TOP_LEFT = {0, 0, 8, 8};
const RECT CORNER_BOTTOM_LEFT = {0, 8, 8, 16};
const RECT CORNER_TOP_RIGHT = {8, 0, 16, 8};
const RECT CORNER_BOTTOM_RIGHT = {8, 8, 16, 16};
// One texel each for line and fill, stretched to whatever length or area the text needs.
const RECT BORDER_TEXEL = {16, 0, 17, 1};
const RECT FILL_TEXEL = {16, 1, 17, 2};
// In the order of the balloon's side, 0 to 3, as the switch in DrawBalloon picks them.
const RECT POINTERS[4] = {{20, 10, 30, 20}, {0, 20, 10, 30}, {10, 20, 20, 30}, {20, 20, 30, 30}};
// Drawn at this same size, so the guide is not scaled; it takes 80 of the 128 columns of its
// texture.
const RECT GUIDE_SOURCE = {0, 0, RaCDynamicHelpFrame::GUIDE_W, RaCDynamicHelpFrame::GUIDE_H};

// The rich-text library's control behind the view the element asks of.
class RaCHelpRichText : public RaIHelpTextView
{
  public:
    explicit RaCHelpRichText(VaIVane3D3 *vane)
    {
        m_Text.SetVane3D3(vane);
        // 1 for the Windows 9x family, whose version word has the top bit set.
        m_Text.SetOS((GetVersion() & 0x80000000u) ? 1 : 0);
    }
    void SetDefaultFont(const char *face, int size, DWORD colour) override
    {
        m_Text.SetDefaultFont(face, size, colour);
    }
    void SetDisplayRect(const RECT &rect) override
    {
        m_Text.SetDisplayRect(rect);
    }
    int ParseMemory(const char *text) override
    {
        return m_Text.ParseMemory(0, text);
    }
    void GetWidthHeight(int *width, int *height) const override
    {
        m_Text.GetWidthHeight(width, height);
    }
    void Move(int x, int y) override
    {
        m_Text.Move(x, y);
    }
    const char *HitHL(int x, int y) const override
    {
        return m_Text.HitHL(x, y);
    }
    void Clear() override
    {
        m_Text.Clear();
    }
    void Draw() override
    {
        m_Text.Draw(0);
    }

  private:
    TrCTrlDX m_Text;
};

// The fallback is stored first and so remains the answer whenever GetGameConfig leaves the value
// untouched.
unsigned long Option(int index, unsigned long fallback)
{
    unsigned long value = fallback;
    GetGameConfig(index, &value);
    return value;
}

// The piece stretched over (x, y, w, h); nothing for an empty destination.
void Piece(VaCSprite *sprite, VaCTexture *texture, const RECT &source, int x, int y, int w, int h)
{
    // DrawBalloon relies on this for small texts: with a width of 6, v is (6 - 10) / 2 = -2 and
    // the rest of the line is 6 + 2 - 10 = -2, so both line pieces are dropped.
    if (w <= 0 || h <= 0)
        return;
    const RECT destination = {x, y, x + w, y + h};
    sprite->Draw(texture, &source, &destination, 0xFFFFFFFF, VaVector3(0.0f, 0.0f, 0.0f));
}
} // namespace

// Holds no view, entries or pictures yet: until Restore has run, ShowHelp has nothing to show.
RaCDynamicHelpFrame::RaCDynamicHelpFrame(TextViewMaker makeView)
    : m_pMakeView(makeView), m_nGuideTexture(0), m_nBalloonTexture(0), m_ptGuide{DEFAULT_X, DEFAULT_Y}, m_bShown(0),
      m_fElapsed(0.0f), m_fDuration(START_DURATION), m_nNextKey(0), m_nPriority(0), m_bDefaultPos(1), m_ptMouse{0, 0},
      m_nBalloonW(0), m_nBalloonH(0), m_nSide(0)
{
}

// Covers an element destroyed without OnHide. After an OnHide the ids are already 0 and nothing is
// given back twice.
RaCDynamicHelpFrame::~RaCDynamicHelpFrame()
{
    ReleaseTextures();
}

int RaCDynamicHelpFrame::ReadHelpTable(DecryptManager &data, std::map<int32_t, RaHELPENTRY> &entries)
{
    entries.clear();
    const int32_t count = data.GetInt();
    // Asked after the read, since only the attempt tells whether the bytes held a count at all.
    if (data.IsPastEnd())
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("%s holds no entry count; no help entries\n", HELP_FILE);
        return 0;
    }
    // The result is still 1: ReadEntries then reports success with an empty map, and the next
    // Restore loads again because the map is empty.
    if (count < 0)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("%s announces %d entries; none read\n", HELP_FILE, count);
        return 1;
    }
    // The count is the file's word: only the entries the bytes hold are read.
    const uint32_t held = data.GetBytesLeft() / sizeof(RaHELPENTRY);
    int32_t read = count;
    // With 100 entries announced and 410 bytes left, held is 10: ten entries are read and the last
    // 10 bytes ignored. The cast keeps the value because a negative count has already returned.
    if (uint32_t(count) > held)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("%s announces %d entries but holds %u; those are read\n", HELP_FILE, count, unsigned(held));
        read = int32_t(held);
    }
    for (int32_t i = 0; i < read; ++i)
    {
        RaHELPENTRY entry;
        // The loop fills ten consecutive int32 from nKey on, so the member order must stay the
        // file's order; a member moved or inserted would shift the values behind it.
        int32_t *field = &entry.nKey;
        for (int k = 0; k < 10; ++k)
            field[k] = data.GetInt();
        // Later code counts on 0 to 3: for any other side PlaceBalloon would fall back to above
        // the guide, while DrawBalloon's default branch draws the pointer for side 3.
        if (entry.nSide < 0 || entry.nSide > 3)
        {
            g_Log.Print("%s: help %d has balloon side %d; it stands above the guide\n", HELP_FILE, entry.nKey,
                        entry.nSide);
            entry.nSide = 0;
        }
        if (!entries.emplace(entry.nKey, entry).second)
            g_Log.Print("%s: help %d is in the table again; the first entry is kept\n", HELP_FILE, entry.nKey);
    }
    return 1;
}

// A table that cannot be deciphered goes on as null, so that clearing the map and logging the
// failure happen in one place.
int RaCDynamicHelpFrame::LoadHelpTable()
{
    DecryptManager data;
    if (!RaCTableReader::Decipher(GetIRD(RAIRD_CLT), HELP_FILE, data))
        return ReadEntries(nullptr);
    return ReadEntries(&data);
}

int RaCDynamicHelpFrame::ReadEntries(DecryptManager *data)
{
    // Emptied before the data is looked at, so a failed reload does not leave the entries of an
    // earlier one.
    m_Entries.clear();
    if (data && ReadHelpTable(*data, m_Entries))
        return 1;
    m_Entries.clear();
    g_Log.PrintErrTag(__FILE__, __LINE__);
    // "[Help] CLT파일을 읽지 못했습니다.\n"
    g_Log.Print("[Help] CLT\xc6\xc4\xc0\xcf\xc0\xbb \xc0\xd0\xc1\xf6 \xb8\xf8\xc7\xdf\xbd\xc0\xb4\xcf\xb4\xd9.\n");
    return 0;
}

// Replaces the help on screen with the entry of the key. An unknown key or too low a priority
// leaves the current help as it is; a text number out of range or a missing view is noticed only
// after HideHelp, so the old help is gone and nothing follows it.
void RaCDynamicHelpFrame::ShowHelp(int key)
{
    const auto found = m_Entries.find(key);
    if (found == m_Entries.end())
        return;
    // A copy, so its values hold whatever the calls below do to the map.
    const RaHELPENTRY entry = found->second;
    // A help on screen gives way to a strictly higher priority or to its own follow-up: while one
    // of priority 5 shows, another 5 is refused and a 6 replaces it, but the key in m_nNextKey
    // passes at any priority.
    if (m_bShown && m_nPriority >= entry.nPriority && key != m_nNextKey)
        return;
    // Must come before the assignments below, as it resets the guide's place, the duration, the
    // follow-up and the priority.
    HideHelp();
    if (entry.nText < TEXT_FIRST || entry.nText > TEXT_LAST || !m_pText)
        return;

    // One negative coordinate is enough to drop both: an entry at (400, -1) stands at (930, 530).
    if (entry.nX < 0 || entry.nY < 0)
    {
        m_ptGuide = {DEFAULT_X, DEFAULT_Y};
        m_bDefaultPos = 1;
    }
    else
    {
        m_ptGuide = {std::min<int32_t>(entry.nX, POSITION_LIMIT), std::min<int32_t>(entry.nY, POSITION_LIMIT)};
        m_bDefaultPos = 0;
    }
    // Set before PlaceBalloon, which reads the side and the guide's place from the members.
    m_nSide = entry.nSide;
    m_pText->SetDisplayRect({0, 0, TEXT_W, TEXT_H});
    m_pText->ParseMemory(GetLocaleString(entry.nText, nullptr, 0).c_str());
    int width = 0, height = 0;
    m_pText->GetWidthHeight(&width, &height);
    // Bounds the view's figures, so that the sums of place, size and border in PlaceBalloon and
    // DrawBalloon stay within an int.
    width = std::clamp(width, 0, int(POSITION_LIMIT));
    height = std::clamp(height, 0, int(POSITION_LIMIT));
    const POINT at = PlaceBalloon(width, height);
    // The text and the hit area get the same top left; moving just one would part the text from
    // the balloon drawn around it.
    m_pText->Move(at.x, at.y);
    SetBalloonArea(at.x, at.y, width, height);

    m_bShown = 1;
    m_fElapsed = 0.0f;
    m_fDuration = float(entry.nDuration);
    // An entry naming itself as its follow-up would start over without end, so its chain stops
    // here. A ring of two or more entries is kept and goes round until something hides the help.
    m_nNextKey = entry.nNext == key ? 0 : entry.nNext;
    m_nPriority = entry.nPriority;
    SendMsg(SENDER_UI, TARGET_HELP, MSG_HELP_SHOWN, key, DWORD_PTR(0), DWORD_PTR(0));
    // The balloon may open under a resting mouse, so the last known position is tested again. It
    // has to follow m_bShown = 1, without which OnMouseMove returns early.
    OnMouseMove(m_ptMouse.x, m_ptMouse.y);
}

// The point is the top left of the text; the border lies 8 outside it. A text of 200 by 60 above
// the guide at (930, 530) starts at x = 930 + 40 - 100 = 870 and y = 530 - 15 - 60 - 8 = 447. On a
// screen 1024 wide, 870 + 200 + 8 passes the right edge, so x becomes 1024 - 200 - 8 = 816.
POINT RaCDynamicHelpFrame::PlaceBalloon(int width, int height) const
{
    const int gx = m_ptGuide.x, gy = m_ptGuide.y;
    int bx = 0, by = 0;
    switch (m_nSide)
    {
    case 1:
        bx = gx + GUIDE_W + GAP + BORDER;
        by = gy + GUIDE_H / 2 - height / 2;
        break;
    case 2:
        bx = gx + GUIDE_W / 2 - width / 2;
        by = gy + GUIDE_H + GAP + BORDER;
        break;
    case 3:
        bx = gx - GAP - BORDER - width;
        by = gy + GUIDE_H / 2 - height / 2;
        break;
    default:
        bx = gx + GUIDE_W / 2 - width / 2;
        by = gy - GAP - height - BORDER;
        break;
    }
    // Limited while still unsigned, so that a huge setting cannot turn negative in the cast to
    // int.
    const int screenW = int(std::min<unsigned long>(Option(RAGAMECFG_WIDTH, 1024), POSITION_LIMIT));
    const int screenH = int(std::min<unsigned long>(Option(RAGAMECFG_HEIGHT, 768), POSITION_LIMIT));
    if (bx - BORDER < 0)
        bx = BORDER;
    if (by - BORDER < 0)
        by = BORDER;
    // The right and bottom checks come last and win: a text 1100 wide on a screen of 1024 ends at
    // the right border and starts at -84.
    if (bx + width + BORDER >= screenW)
        bx = screenW - width - BORDER;
    if (by + height + BORDER >= screenH)
        by = screenH - height - BORDER;
    return {bx, by};
}

// Keeps the drawn size, the frame's base and current size and the hit rectangle equal. The
// rectangle is that of the text, without the border around it; HideHelp passes zeros to leave an
// empty area.
void RaCDynamicHelpFrame::SetBalloonArea(int x, int y, int width, int height)
{
    m_nBalloonW = width;
    m_nBalloonH = height;
    m_nBaseW = m_nW = width;
    m_nBaseH = m_nH = height;
    RaRESIZEPART &area = m_Parts[AREA_BALLOON];
    area.nPartID = AREA_BALLOON;
    area.rcDesign = {0, 0, width, height};
    area.bHit = 1;
    SetParams(x, y);
}

// May be called with nothing on screen. The side and the elapsed time keep their last values, as
// ShowHelp sets both before a balloon is drawn again.
void RaCDynamicHelpFrame::HideHelp()
{
    if (m_pText)
        m_pText->Clear();
    m_bShown = 0;
    SetBalloonArea(0, 0, 0, 0);
    m_ptGuide = {DEFAULT_X, DEFAULT_Y};
    m_fDuration = 0.0f;
    m_nNextKey = 0;
    m_nPriority = 0;
    m_bDefaultPos = 1;
    // OnMouseMove sends nothing while no help shows, so the link pointer would otherwise stay
    // after the balloon is gone.
    SendMsg(SENDER_UI, TARGET_MOUSE, MSG_POINTER, POINTER_NORMAL, DWORD_PTR(0), DWORD_PTR(0));
}

void RaCDynamicHelpFrame::NextHelp()
{
    // Copied first, because HideHelp sets m_nNextKey to 0. With nothing shown any more, the
    // follow-up also passes ShowHelp's priority test.
    const int next = m_nNextKey;
    HideHelp();
    if (next > 0)
        ShowHelp(next);
}

void RaCDynamicHelpFrame::ReleaseEntries()
{
    m_Entries.clear();
}

void RaCDynamicHelpFrame::ReleaseTextures()
{
    if (RaIUITextureDB *table = GetUITexDB())
        for (int32_t id : {m_nGuideTexture, m_nBalloonTexture})
            if (id)
                table->ReleaseTexture(id);
    // Zeroed even when the texture table is gone; the zeros make a second call harmless and let
    // OnShow load the pictures again.
    m_nGuideTexture = 0;
    m_nBalloonTexture = 0;
}

// The pictures are not touched here: OnHide or the destructor gives them back. A later Restore can
// build the view and the entries anew.
void RaCDynamicHelpFrame::Finish()
{
    m_pText.reset();
    ReleaseEntries();
}

int RaCDynamicHelpFrame::GetID()
{
    return ID;
}

int RaCDynamicHelpFrame::GetLayer()
{
    static_assert(LAYER_GUIDE_ALONE <= RaCControl::LAYER_UNDER_WINDOWS &&
                      LAYER_SPEAKING > RaCControl::LAYER_UNDER_WINDOWS,
                  "the guide alone is drawn before the windows, the speaking one after them");
    return m_bShown ? LAYER_SPEAKING : LAYER_GUIDE_ALONE;
}

void RaCDynamicHelpFrame::Restore()
{
    RaCResizeFrame::Restore();
    SetVisible(true);
    // Done only while the part does not exist: on a repeated set-up it would shrink the area of a
    // help that is still showing to nothing.
    if (!FindPart(AREA_BALLOON))
        SetBalloonArea(0, 0, 0, 0);
    // A device reset sets the element up again: the view and the entries it has are kept.
    if (!m_pText)
    {
        VaIVane3D3 *vane = GetOwnerVane3D3();
        m_pText.reset(m_pMakeView ? m_pMakeView(vane) : new RaCHelpRichText(vane));
        m_pText->SetDefaultFont(GetFontName(static_cast<RaFONT_TYPE>(FONT_TYPE)), FONT_SIZE, FONT_COLOUR);
    }
    // A load that failed or found no entries is therefore tried again at each Restore.
    if (m_Entries.empty())
        LoadHelpTable();
}

void RaCDynamicHelpFrame::Invalidate()
{
    RaCResizeFrame::Invalidate();
}

void RaCDynamicHelpFrame::OnShow()
{
    if (RaIUITextureDB *table = GetUITexDB())
    {
        // A picture already held is not loaded again, since ReleaseTextures gives each id back
        // just once.
        if (!m_nGuideTexture)
            m_nGuideTexture = table->LoadTexture(TEXTURE_SIZE, TEXTURE_SIZE, GUIDE_PICTURE, RAIRD_UI);
        if (!m_nBalloonTexture)
            m_nBalloonTexture = table->LoadTexture(TEXTURE_SIZE, TEXTURE_SIZE, BALLOON_PICTURE, RAIRD_UI);
    }
}

void RaCDynamicHelpFrame::OnHide()
{
    ReleaseTextures();
}

// An existing menu frame is not enough: it counts as open when it is found and one of its entries
// is.
int RaCDynamicHelpFrame::IsMainMenuOpen() const
{
    RaCFrameRoot *root = m_pOwner ? m_pOwner->GetFrameRoot() : nullptr;
    MIBase2D *found = root ? root->FindFrameById(RaCGameMainMenuFrame::s_Class.classId) : nullptr;
    const auto *menu = dynamic_cast<const RaCGameMainMenuFrame *>(RaCFrameCommon::AsFrame(found));
    return menu && menu->GetOpenMenu() != RaCGameMainMenuFrame::ENTRY_NONE;
}

int RaCDynamicHelpFrame::IsGuideAlarmShown() const
{
    RaCFrameRoot *root = m_pOwner ? m_pOwner->GetFrameRoot() : nullptr;
    return root && root->IsFrameShownById(RaCGameAnnaAlarmFrame::s_Class.classId);
}

void RaCDynamicHelpFrame::Draw(VaCSprite *sprite)
{
    // Returning here also skips the clock below: while help is switched off, a shown help is
    // neither drawn nor aged.
    const RaCGameHelpMgr *help = RaCGameHelpMgr::GetSingletonPtr();
    if (!help || !help->IsHelpEnabled() || !sprite)
        return;
    // The guide at its own place gives way to the open menus and to the guide's alarm.
    if (m_bDefaultPos && (IsMainMenuOpen() || IsGuideAlarmShown()))
        HideHelp();
    if (!Option(OPTION_SHOW_HELP, 1) && m_bShown)
        HideHelp();
    sprite->Begin();
    if (m_bShown)
    {
        // The order is the stacking: the balloon's fill would cover the text if it were drawn
        // after it.
        DrawBalloon(sprite);
        if (m_pText)
            m_pText->Draw();
        DrawGuide(sprite);
        // Time is added after painting, so even an entry with a duration of 0 is seen for one
        // frame. Without an owner no time passes and the help stays.
        m_fElapsed += m_pOwner ? m_pOwner->GetTimeSinceRender() : 0.0f;
        if (m_fElapsed > m_fDuration)
            NextHelp();
    }
    else if (Option(OPTION_ALWAYS_GUIDE, 0))
        DrawGuide(sprite);
    sprite->End();
}

// Uses m_ptGuide for both cases: beside a balloon it is the entry's place, and for the guide alone
// it is the default one, to which HideHelp returns it.
void RaCDynamicHelpFrame::DrawGuide(VaCSprite *sprite)
{
    RaIUITextureDB *table = GetUITexDB();
    VaCTexture *guide = table && m_nGuideTexture ? table->GetTexture(m_nGuideTexture) : nullptr;
    if (guide)
        Piece(sprite, guide, GUIDE_SOURCE, m_ptGuide.x, m_ptGuide.y, GUIDE_W, GUIDE_H);
}

void RaCDynamicHelpFrame::DrawBalloon(VaCSprite *sprite)
{
    RaIUITextureDB *table = GetUITexDB();
    VaCTexture *t = table && m_nBalloonTexture ? table->GetTexture(m_nBalloonTexture) : nullptr;
    if (!t)
        return;
    const int x = m_nX, y = m_nY, w = m_nBalloonW, h = m_nBalloonH;
    Piece(sprite, t, CORNER_TOP_LEFT, x - BORDER, y - BORDER, BORDER, BORDER);
    Piece(sprite, t, CORNER_BOTTOM_LEFT, x - BORDER, y + h, BORDER, BORDER);
    Piece(sprite, t, CORNER_TOP_RIGHT, x + w, y - BORDER, BORDER, BORDER);
    Piece(sprite, t, CORNER_BOTTOM_RIGHT, x + w, y + h, BORDER, BORDER);
    // The text's own area, then strips 7 wide on its four sides; with the line of 1 outside them
    // they make up the 8 of BORDER and meet the corner pieces.
    Piece(sprite, t, FILL_TEXEL, x, y, w, h);
    Piece(sprite, t, FILL_TEXEL, x - 7, y, 7, h);
    Piece(sprite, t, FILL_TEXEL, x + w, y, 7, h);
    Piece(sprite, t, FILL_TEXEL, x, y - 7, w, 7);
    Piece(sprite, t, FILL_TEXEL, x, y + h, w, 7);
    // The three sides away from the guide get an unbroken line; the fourth is drawn in two parts
    // by the switch below.
    if (m_nSide != 0)
        Piece(sprite, t, BORDER_TEXEL, x, y + h + 7, w, 1);
    if (m_nSide != 1)
        Piece(sprite, t, BORDER_TEXEL, x - 8, y, 1, h);
    if (m_nSide != 2)
        Piece(sprite, t, BORDER_TEXEL, x, y - 8, w, 1);
    if (m_nSide != 3)
        Piece(sprite, t, BORDER_TEXEL, x + w + 7, y, 1, h);
    // The line toward the guide leaves a gap for the pointer.
    const int v = (w - POINTER) / 2, o = (h - POINTER) / 2;
    switch (m_nSide)
    {
    case 0:
        Piece(sprite, t, BORDER_TEXEL, x, y + h + 7, v, 1);
        // Takes the remainder instead of v again, so odd widths close up to the corner: for 200
        // the parts are 95, 10 and 95, for 201 they are 95, 10 and 96.
        Piece(sprite, t, BORDER_TEXEL, x + v + POINTER, y + h + 7, w - v - POINTER, 1);
        Piece(sprite, t, POINTERS[0], x + v, y + h + 7, POINTER, POINTER);
        break;
    case 1:
        Piece(sprite, t, BORDER_TEXEL, x - 8, y, 1, o);
        Piece(sprite, t, BORDER_TEXEL, x - 8, y + o + POINTER, 1, h - o - POINTER);
        Piece(sprite, t, POINTERS[1], x - 18, y + o, POINTER, POINTER);
        break;
    case 2:
        Piece(sprite, t, BORDER_TEXEL, x, y - 8, v, 1);
        Piece(sprite, t, BORDER_TEXEL, x + v + POINTER, y - 8, w - v - POINTER, 1);
        Piece(sprite, t, POINTERS[2], x + v, y - 18, POINTER, POINTER);
        break;
    default:
        Piece(sprite, t, BORDER_TEXEL, x + w + 7, y, 1, o);
        Piece(sprite, t, BORDER_TEXEL, x + w + 7, y + o + POINTER, 1, h - o - POINTER);
        Piece(sprite, t, POINTERS[3], x + w + 7, y + o, POINTER, POINTER);
        break;
    }
}

void RaCDynamicHelpFrame::OnMouseDown(int x, int y)
{
    // The link's target is only tested for null, not followed: every link in the text means the
    // same step to the next help.
    if (m_bShown && m_pText && m_pText->HitHL(x, y))
    {
        NextHelp();
        PlayUISound(UI_SOUND_OK);
    }
}

int RaCDynamicHelpFrame::OnMouseUp(int x, int y)
{
    return RaCResizeFrame::OnMouseUp(x, y);
}

void RaCDynamicHelpFrame::OnMouseMove(int x, int y)
{
    // Kept even while no help shows, because ShowHelp tests this position when a balloon opens.
    m_ptMouse = {x, y};
    if (!m_bShown)
        return;
    const bool link = IsVisible() && m_pText && m_pText->HitHL(x, y);
    SendMsg(SENDER_UI, TARGET_MOUSE, MSG_POINTER, link ? POINTER_LINK : POINTER_NORMAL, DWORD_PTR(0), DWORD_PTR(0));
}

// The live map, not a copy: loading the table again or Finish empties it under the caller.
const std::map<int32_t, RaHELPENTRY> &RaCDynamicHelpFrame::GetEntries() const
{
    return m_Entries;
}

// Still owned by the element; null before the first Restore and after Finish.
RaIHelpTextView *RaCDynamicHelpFrame::GetTextView() const
{
    return m_pText.get();
}

int RaCDynamicHelpFrame::IsHelpShown() const
{
    return m_bShown;
}

POINT RaCDynamicHelpFrame::GetGuidePos() const
{
    return m_ptGuide;
}

int RaCDynamicHelpFrame::IsAtDefaultPos() const
{
    return m_bDefaultPos;
}

// Keeps the side of the last help after it is hidden.
int RaCDynamicHelpFrame::GetSide() const
{
    return m_nSide;
}

float RaCDynamicHelpFrame::GetElapsed() const
{
    return m_fElapsed;
}

// START_DURATION until the first ShowHelp or HideHelp gets through, and 0 whenever a help has been
// hidden.
float RaCDynamicHelpFrame::GetDuration() const
{
    return m_fDuration;
}

// Also 0 for an entry that names itself as its follow-up.
int RaCDynamicHelpFrame::GetNextKey() const
{
    return m_nNextKey;
}

int RaCDynamicHelpFrame::GetPriority() const
{
    return m_nPriority;
}

// The text's width without the 8 of border on either side; 0 while nothing shows.
int RaCDynamicHelpFrame::GetBalloonWidth() const
{
    return m_nBalloonW;
}

int RaCDynamicHelpFrame::GetBalloonHeight() const
{
    return m_nBalloonH;
}

int RaCDynamicHelpFrame::GetGuideTexture() const
{
    return m_nGuideTexture;
}

int RaCDynamicHelpFrame::GetBalloonTexture() const
{
    return m_nBalloonTexture;
}
