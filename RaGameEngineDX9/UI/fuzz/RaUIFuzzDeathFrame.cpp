// The UI fuzz target's case of the death frame: the revival figures, prices and title factor as the
// server's episode messages and title effects may leave them, and the money in the inventory.
#include "RaCEpisodeInfoMgr.h"
#include "RaCGameAvatarDieFrame.h"
#include "RaCItemInventory.h"
#include "RaCUIMgr.h"
#include "RaUIFuzzCase.h"

#include "MButton.h"
#include "MStatic.h"

#include "TestSupport/FuzzInput.h"

#include <cstdlib>
#include <cstring>

namespace
{
typedef RaCGameAvatarDieFrame Die;

class Figures : public RaCEpisodeInfoMgr
{
  public:
    void Read(FuzzInput &in)
    {
        int32_t *counts[] = {&m_nRevivalTotalLimit, &m_nRevivalFreeLimit, &m_nRevivalTotalUsed, &m_nRevivalFreeUsed,
                             &m_nExtraFreeRevivals, &m_nRevivalPriceHigh, &m_nRevivalPriceLow};
        for (int32_t *count : counts)
            *count = static_cast<int32_t>(Word32(in));
        const uint32_t bits = Word32(in);
        std::memcpy(&m_fTitleFactor, &bits, sizeof(bits));
    }
    static uint32_t Word32(FuzzInput &in)
    {
        const uint32_t low = in.Word16();
        return low | in.Word16() << 16;
    }
};

template <class T> T *AddChild(MIBase2D *parent, T *object, int32_t id)
{
    MIBase2D *node = static_cast<MIBase2D *>(object);
    node->SetControlID(id);
    MPOSITION at = nullptr;
    parent->InsertChild(&at, parent->End(), node);
    node->Release();
    return object;
}

// Every digit the frame would draw is a glyph of its table (or none after glyph 11), every cost
// lies within 0 to 2^31 - 1, and each button answers without reading past anything.
void DeathFrameCase(const uint8_t *data, size_t size)
{
    FuzzInput in(data, size);
    Figures figures;
    figures.Read(in);
    RaCItemInventory inventory;
    const uint64_t money = Figures::Word32(in) | uint64_t{Figures::Word32(in)} << 32;
    inventory.SetMoney(static_cast<int64_t>(money));
    RaCUIMgr ui;
    if (in.Byte() & 1)
        ui.SetUIObjectSlot(Die::SLOT_INVENTORY, 5, &inventory);

    auto *frame = new Die;
    MIBase2D *node = static_cast<MIBase2D *>(frame);
    MButton *buttons[] = {AddChild(node, new MButton, Die::ID_SCHOOL),
                          AddChild(node, new MButton, Die::ID_EPISODE_START),
                          AddChild(node, new MButton, Die::ID_EMERGENCY)};
    AddChild(node, new MStatic, Die::ID_TOTAL_TEXT);
    AddChild(node, new MStatic, Die::ID_FREE_TEXT);
    frame->InitFrame();
    frame->BringToFront();
    for (int n = 0; n < Die::NUMBER_COUNT; ++n)
    {
        const int tens = frame->GetDigit(static_cast<Die::Number>(n), 0);
        const int units = frame->GetDigit(static_cast<Die::Number>(n), 1);
        const bool hundred = tens == Die::GLYPH_HUNDRED && units == -1;
        if (!hundred && (tens < 0 || tens > 9 || units < 0 || units > 9))
            std::abort();
    }
    for (int32_t price : {figures.GetRevivalPriceHigh(), figures.GetRevivalPriceLow()})
        if (Die::RevivalCost(figures.GetTitleFactor(), price) < 0)
            std::abort();
    for (MButton *button : buttons)
        frame->OnNotify(button, 0x10000);
    frame->Enable(in.Byte() & 1);

    node->Destroy();
    node->Release();
}

RaUIFuzzCase s_Case(RAUI_FUZZ_DEATH_FRAME, "death frame", &DeathFrameCase);
} // namespace
