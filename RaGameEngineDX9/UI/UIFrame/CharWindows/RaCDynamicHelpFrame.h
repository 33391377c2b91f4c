// RaCDynamicHelpFrame: the context help of the play screen (screen element 9): the guide character's
// picture and beside it a speech balloon of rich text that explains what the player just met. The
// help entries come from "MATCHING_HELP.clt" of the table archive; the dispatcher shows one by its
// key (message 284), it stays its time, may chain to the next one and a click on a link moves on.
// The screen holder owns the element; the element owns its entries and its rich-text view, and
// holds its two pictures of the UI texture table while it is shown.
#pragma once

#include "RaCResizeFrame.h"

#include "Platform/Base/WinDef.h"

#include <cstdint>
#include <map>
#include <memory>

class DecryptManager;
class VaIVane3D3;

// One help entry of the table: ten int32 in the file's order.
struct RaHELPENTRY
{
    int32_t nKey;
    int32_t nX; // negative: the guide's default place
    int32_t nY;
    int32_t nSide; // where the balloon stands: 0 above the guide, 1 right, 2 below, 3 left
    int32_t nDuration;
    int32_t nNext; // the help that follows, 0 none
    int32_t nPriority;
    int32_t nUnused8;
    int32_t nUnused9;
    int32_t nText; // game text of the help, 2201 to 2270
};
static_assert(sizeof(RaHELPENTRY) == 40, "a help entry is ten int32 in the table");

// What the help element asks of its rich-text view (the rich-text library's control by default).
class RaIHelpTextView
{
  public:
    virtual ~RaIHelpTextView() = default;
    virtual void SetDefaultFont(const char *face, int size, DWORD colour) = 0;
    virtual void SetDisplayRect(const RECT &rect) = 0;
    virtual int ParseMemory(const char *text) = 0;
    virtual void GetWidthHeight(int *width, int *height) const = 0;
    virtual void Move(int x, int y) = 0;
    // The link's target under the point, or null.
    virtual const char *HitHL(int x, int y) const = 0;
    virtual void Clear() = 0;
    virtual void Draw() = 0;
};

class RaCDynamicHelpFrame : public RaCResizeFrame
{
  public:
    enum
    {
        ID = 9,
        AREA_BALLOON = 50,
        DEFAULT_X = 930,
        DEFAULT_Y = 530,
        GUIDE_W = 80,
        GUIDE_H = 128,
        GAP = 15,
        BORDER = 8,
        POINTER = 10, // the pointer piece's size and the gap it fills in the border line
        TEXT_W = 200,
        TEXT_H = 100,
        FONT_TYPE = 2,
        FONT_SIZE = 13,
        TEXTURE_SIZE = 128,
        TEXT_FIRST = 2201,
        TEXT_LAST = 2270,
        // The guide standing alone is part of the play screen, drawn beneath the windows and their
        // tooltips; with a balloon it speaks to the player and is drawn over them.
        LAYER_GUIDE_ALONE = 40,
        LAYER_SPEAKING = 100,
    };
    static constexpr DWORD FONT_COLOUR = 0xFF000000;
    static constexpr float START_DURATION = 5.0f;
    using TextViewMaker = RaIHelpTextView *(*)(VaIVane3D3 *vane);

    // The view maker stands in for the rich-text library's control (null: that control).
    explicit RaCDynamicHelpFrame(TextViewMaker makeView = nullptr);
    ~RaCDynamicHelpFrame() override;

    // The entries of deciphered table bytes, by key; 1 when the count could be read. A count the
    // bytes cannot hold reads the entries they hold; a negative one reads none.
    static int ReadHelpTable(DecryptManager &data, std::map<int32_t, RaHELPENTRY> &entries);
    // The entries of "MATCHING_HELP.clt" in the table archive; 0, with the map empty, when it
    // cannot be read.
    int LoadHelpTable();
    // The entries of deciphered table bytes (null: none could be read); 0, with the map empty and
    // the failure logged, when the bytes hold no table.
    int ReadEntries(DecryptManager *data);

    void ShowHelp(int key);
    void HideHelp();
    void NextHelp();

    void Finish() override;
    int GetID() override;
    // Beneath the windows while no balloon shows, over them while one does.
    int GetLayer() override;
    // Set up: shown, the balloon area, the rich-text view and the entries.
    void Restore() override;
    void Invalidate() override;
    // The two pictures are taken and given back.
    void OnShow() override;
    void OnHide() override;
    void Draw(VaCSprite *sprite) override;
    // A press on a link of the balloon moves on to the next help.
    void OnMouseDown(int x, int y) override;
    int OnMouseUp(int x, int y) override;
    // The pointer's shape over the balloon's links.
    void OnMouseMove(int x, int y) override;

    const std::map<int32_t, RaHELPENTRY> &GetEntries() const;
    RaIHelpTextView *GetTextView() const;
    int IsHelpShown() const;
    POINT GetGuidePos() const;
    int IsAtDefaultPos() const;
    int GetSide() const;
    float GetElapsed() const;
    float GetDuration() const;
    int GetNextKey() const;
    int GetPriority() const;
    int GetBalloonWidth() const;
    int GetBalloonHeight() const;
    int GetGuideTexture() const;
    int GetBalloonTexture() const;

  private:
    void ReleaseEntries();
    void ReleaseTextures();
    // The balloon's top left for the text's size on the guide's side, kept inside the screen.
    POINT PlaceBalloon(int width, int height) const;
    void DrawBalloon(VaCSprite *sprite);
    void DrawGuide(VaCSprite *sprite);
    void SetBalloonArea(int x, int y, int width, int height);
    int IsGuideAlarmShown() const;
    int IsMainMenuOpen() const;

    TextViewMaker m_pMakeView;
    std::map<int32_t, RaHELPENTRY> m_Entries;
    std::unique_ptr<RaIHelpTextView> m_pText;
    int32_t m_nGuideTexture;   // "help\guide.tga" in the UI texture table, 0 when not held
    int32_t m_nBalloonTexture; // "help\Balloon.tga"
    POINT m_ptGuide;
    int32_t m_bShown; // a balloon shows
    float m_fElapsed;
    float m_fDuration;
    int32_t m_nNextKey;
    int32_t m_nPriority;
    int32_t m_bDefaultPos;
    POINT m_ptMouse;
    int32_t m_nBalloonW;
    int32_t m_nBalloonH;
    int32_t m_nSide;
};
