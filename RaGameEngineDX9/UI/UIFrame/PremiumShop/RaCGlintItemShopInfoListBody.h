// RaCGlintItemShopInfoListBody: the info body's panel (index 5) that shows one of six lists five rows
// at a time - the Glint history, the items in use, the present requests, the present box and the
// received and given presents - through the premium shop's list controls, pages through it, deletes
// history entries on the server and opens the small premium dialog for a present or a request.
//
// The lists belong to the shop manager and change with the server's answers while a page shows, so
// the panel keeps the ids of the rows it drew: a row button acts on its row's entry found again by id,
// and on nothing (one logged line) when that entry has gone. Controls are borrowed from the page.
#pragma once

#include "RaCGlintItemShopInfoPanel.h"

#include <cstdint>
#include <string>
#include <vector>

class MButton;
class RaCGlintItemShopGlintHandleList;
class RaCGlintItemShopSetupSmall;
class RaCGlintItemShopTakePresentList;
class RaCGlintItemShopUsingItemList;
struct RaGlintShopBoxEntry;

class RaCGlintItemShopInfoListBody : public RaCGlintItemShopInfoPanel
{
  public:
    enum : int32_t
    {
        ROWS = 5,
        ID_TITLE = 102928,
        ID_GLINT_LIST = 102929,
        ID_USING_LIST = 102931,
        ID_PRESENT_LIST = 102932,
        ID_RECEIVED_DELETE = 102936, // the row buttons, five of each
        ID_TEASE_ANSWER = 102941,
        ID_TEASE_DELETE = 102946,
        ID_BOX_OPEN = 102951,
        ID_BOX_DELETE = 102956,
        ID_NEXT = 102961,
        ID_PREVIOUS = 102962,
        // List types.
        TYPE_BOX = 0,
        TYPE_RECEIVED = 1,
        TYPE_GIVEN = 2,
        TYPE_TEASES = 3,
        TYPE_GLINT = 4,
        TYPE_USING = 5,
        TEXT_FROM = 2728,
        MODE_OPEN_PRESENT = 3,
        MODE_ANSWER_TEASE = 10,
        ERROR_OFF_SALE = 35,
    };
    static MClassRecord s_Class; // "RaCGlintItemShopInfoListBody", class id 0x2087190
    const MClassRecord *GetRuntimeClass() const override;
    void InitFrame() override;
    // Kinds 0 Glint history, 1 items in use, 2 requests, 3 box, 4 received, 5 given; from the first
    // page. Another kind only hides the lists and buttons.
    void SetListKind(int kind);
    void ShowRowButtons(int type, int rows);
    bool OnNotify(MIBase2D *sender, uint32_t code) override;
    void SetListTitle(int32_t frame);
    // Sends the deletion of the shown row's entry; the list changes with the answer.
    void DeleteRow(int row);
    void NextPage();
    void PreviousPage();

    int GetListType() const;
    int32_t GetFirst() const;
    int32_t GetRows() const;

  private:
    // The entries of the list of this type, null for types 4 and 5.
    static const std::vector<RaGlintShopBoxEntry> *Entries(int type);
    static int32_t Count(int type);
    // The visible list given the page, the row buttons shown and the rows' ids kept.
    void ShowPage();
    // The entry row r was drawn with, found again by its id; null (logged) when it has gone.
    const RaGlintShopBoxEntry *RowEntry(int row);
    // The body hidden; the small dialog, or null.
    RaCGlintItemShopSetupSmall *HideBodyForDialog();
    // Text 2728 with the entry's other character.
    static std::string FromText(const RaGlintShopBoxEntry &entry);
    void OpenPresent(int row);
    void AnswerTease(int row);
    RaCGlintItemShopTakePresentList *PresentList();

    MButton *m_pNext = nullptr; // borrowed
    MButton *m_pPrevious = nullptr;
    RaCGlintItemShopGlintHandleList *m_pGlintList = nullptr;
    RaCGlintItemShopUsingItemList *m_pUsingList = nullptr;
    int32_t m_ListType = 0;
    int32_t m_First = 0;
    int32_t m_Rows = 0;
    int32_t m_RowIds[ROWS] = {};
};
