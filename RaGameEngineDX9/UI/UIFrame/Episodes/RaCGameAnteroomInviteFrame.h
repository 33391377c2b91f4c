// RaCGameAnteroomInviteFrame: the popup of the common page that shows another player's invitation
// into his waiting room, with the room's title, episode, fill, clear rate and status markers, and
// sends the answer: yes, no, or by itself "no answer" once 5 seconds have passed. The wait-room
// process empties, fills and shows it; the in-game control's per-frame step advances its blinking
// markers. The frame holds one icon reference of table 10 (the room's episode) from the filling to
// its unloading, and keeps the room's password only in its texts.
#pragma once

#include "RaCBlinkList.h"
#include "RaCFrameCommon.h"

#include "KoTimer.h"

#include <cstdint>

namespace SBMSG
{
struct PC_INFO;
struct ROOM_INFO;
} // namespace SBMSG

class RaCGameAnteroomInviteFrame : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        ID_TEXT = 4611,
        ID_TITLE = 4616,
        ID_EPISODE = 4617,
        ID_TEAM = 4624,
        ID_USERS = 4625,
        ID_RATE = 4626,
        ID_LOCK = 4627,
        ID_PK = 4629,
        ID_LIMIT = 4630,
        ID_HARDER = 4631,
        ID_HARDER2 = 4641,
        ID_EASIER = 4632,
        ID_EASIER_FROM = 4633, // every other static from this id on is an easier marker
        ID_WAITING = 4640,
        ID_YES = 4609,
        ID_NO = 4610,
        ORDER = 110,
        ICON_TABLE = 10,
        ICON_SIZE = 128,
        ICON_OFFSET_X = 15,
        ICON_OFFSET_Y = -1,
        TEXT_INVITE = 1508,
        TEXT_INVITE_PASSWORD = 1526,
        ANSWER_YES = 0,
        ANSWER_NO = 1,
        ANSWER_TIMEOUT = 2,
        TIMEOUT_SECONDS = 5,
        SLOT_MY_DISPLAY_INFO = 6,
    };

    static MClassRecord s_Class; // "RaCGameAnteroomInviteFrame", class id 0x2081200, made from page data

    RaCGameAnteroomInviteFrame();
    ~RaCGameAnteroomInviteFrame() override;

    const MClassRecord *GetRuntimeClass() const override;

    // Centred on the screen, order 110, hidden, then emptied.
    void InitFrame() override;
    // Every edit box empty, the episode icons drawn at (15, -1); a held icon is given back.
    void ResetFrame() override;
    // The page's unloading runs OnUnload.
    void FinishFrame() override;
    // The time-out while shown.
    void OnUpdate() override;
    // Hiding stops every blinking marker.
    void Show(bool show) override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;

    // Fills the controls from the inviter and the room, takes the episode's icon and starts the
    // clock; the caller shows the frame.
    void ShowInvitation(const SBMSG::PC_INFO &inviter, const SBMSG::ROOM_INFO &room, const char *password);
    // Gives the held episode icon back and forgets the blinking markers.
    void OnUnload();
    // The per-frame step: whole milliseconds to every blinking marker.
    void AdvanceBlink(float seconds);

    // The episode level less mine; 0 when either is not at hand.
    static int LevelGap(int32_t episodeType);
    int32_t GetHeldEpisode() const;
    bool IsAsking() const;
    size_t GetBlinkCount() const;

  private:
    void Answer(int answer);
    void ReleaseHeldIcon();
    void ApplyMarkers(const SBMSG::ROOM_INFO &room);

    KoTimer m_Timer;
    RaCBlinkList m_Blinking;
    int32_t m_nHeldEpisode = 0; // the episode whose icon the store gave, 0 for none
    bool m_bHeld = false;
    bool m_bAsking = false; // an invitation waits for its one answer
};
