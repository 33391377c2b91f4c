// RaCGameTradeNPCFrame: the NPC shop window of page "Trade.mpd" (group 3), in the bottom-left corner
// beside the working window of a trade. It shows the line the NPC line state (RaCNPCTradeMsgState)
// selects and the NPC's animated cut-in; the dispatcher refreshes it through BringToFront after
// each 226. While it shows, the chat window is held at its smallest size.
#pragma once

#include "RaCFrameCommon.h"

#include <cstdint>
#include <vector>

class RaCCustomTexImage;

class RaCGameTradeNPCFrame : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        GROUP = 3,
        ORDER = 50,
        ID_TEXT = 87299, // 0x15503
        UI_ARCHIVE = 20,
    };

    static MClassRecord s_Class; // "RaCGameTradeNPCFrame", class id 0x2087060, made from page data

    // The NPC's cut-in of that number, "CutIn\<name>.gif" of the UI archive, added to the picture
    // with the alignments and the picture shown. False (the picture left as it was) when the NPC
    // has no record, no cut-in of that number or the file does not load.
    static bool AddCutIn(RaCCustomTexImage *picture, int32_t npc, int32_t cutIn, int hAlign, int vAlign);

    RaCGameTradeNPCFrame();

    const MClassRecord *GetRuntimeClass() const override;
    bool OnLButtonUp(const POINT *pt) override;
    // The base's, order 50, in the bottom-left corner of the screen; the picture found.
    void InitFrame() override;
    // The refresh: the state's line and picture.
    void BringToFront() override;
    int GetGroup() override;
    // No rectangles.
    int GetRectList(std::vector<RECT> *list) override;
    // The chat window's size locked while shown.
    void Show(bool show) override;

    void SetCutIn(int32_t npc, int32_t cutIn);
    RaCCustomTexImage *GetPicture() const;

  private:
    RaCCustomTexImage *m_pPicture; // a child; null when the page lacks it
};
