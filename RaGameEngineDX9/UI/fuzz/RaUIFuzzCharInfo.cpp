// The UI fuzz target's case of the character information popup and the context menu: another
// player's display record of any bytes (nickname and club name without their ends, any school,
// grade and level), its name, and worn items of any kind and type, with opens, enter and leave
// notices, clicks and the character leaving in an order the bytes choose. The texts stay within
// their fields, the popup holds one icon reference per shown item and gives every one back.
#include "RaAVATARINFO.h"
#include "RaCCharInfoPopupFrame.h"
#include "RaCGameCharContextMenu.h"
#include "RaCItemInventory.h"
#include "RaCObject.h"
#include "RaCRenderStatic.h"
#include "RaCToolTipMgr.h"
#include "RaFuzzIconLedger.h"
#include "RaGameCalls.h"
#include "RaUIFuzzCase.h"
#include "RaUIFuzzReader.h"
#include "TestSupport/RaTestEngine.h"

#include "MButton.h"
#include "MEditBox.h"
#include "MStatic.h"
#include "MString.h"

#include <cstdio>
#include <cstdlib>
#include <array>
#include <cstring>

namespace
{
using Popup = RaCCharInfoPopupFrame;
using Menu = RaCGameCharContextMenu;

// The one character the hooked game calls know. They hand out pointers into it, so it has to
// outlive every call on the popup and the menu.
struct Other
{
    QxIObject *object = nullptr;
    char name[20] = {};
    int serverId = 0;
    RaAVATARINFO info = {};
    RaCItemInventory inventory;
    RaITEMINFO worn[RA_EQUIP_SLOT_COUNT] = {};
};
// The hooks are lambdas turned into plain function pointers and can't capture the case's local
// record, so they reach it through this pointer. It is set only while a case runs.
Other *g_pOther = nullptr;

// Null for an object other than the case's character, which the hooks pass on as null, or as
// server id 0.
Other *Of(QxIObject *object)
{
    return g_pOther && g_pOther->object == object ? g_pOther : nullptr;
}

// Every control gets the same small rectangle and no id, so the name is what tells them apart.
// Release comes after the insertion, leaving the parent's reference to keep the returned pointer
// usable until the tree is destroyed.
template <class T> T *Add(MIBase2D *parent, T *object, const char *name)
{
    MIBase2D *node = static_cast<MIBase2D *>(object);
    const RECT rect = {0, 0, 40, 20};
    node->SetRect(&rect);
    object->SetName(name);
    MPOSITION at = nullptr;
    parent->InsertChild(&at, parent->End(), node);
    node->Release();
    return object;
}

size_t TextLength(MEditBox *box)
{
    MString text;
    box->GetText(&text);
    return std::strlen(static_cast<const char *>(text));
}

// Builds the character from the first bytes, then the two frames, then lets each further byte pick
// an operation, checking the texts and icon references after every step.
void CharInfoCase(const uint8_t *data, size_t size)
{
    RaUIFuzzReader in(data, size);
    RaTestEngine engine;
    RaFuzzIconLedger icons;
    engine.SetIIconTexDB(&icons);
    // The call table is global and outlives this run, so it is put back at the end.
    const RaGAMECALLS saved = g_RaGameCalls;
    g_RaGameCalls.pfnGetAvatarDispInfo = [](QxIObject *o) -> const RaAVATARINFO * {
        Other *other = Of(o);
        return other ? &other->info : nullptr;
    };
    // The character library cuts the name to its 20 bytes; the bytes here need not end.
    g_RaGameCalls.pfnGetCharacterName = [](QxIObject *o) -> const char * {
        Other *other = Of(o);
        return other ? other->name : nullptr;
    };
    g_RaGameCalls.pfnGetCharacterServerID = [](QxIObject *o) {
        Other *other = Of(o);
        return other ? other->serverId : 0;
    };
    g_RaGameCalls.pfnGetAvatarInventory = [](QxIObject *o) -> RaCItemInventory * {
        Other *other = Of(o);
        return other ? &other->inventory : nullptr;
    };

    Other other;
    g_pOther = &other;
    // Fills 19 of the 20 bytes; the last stays zero from the initialiser, so the name always ends.
    for (size_t i = 0; i + 1 < sizeof(other.name); ++i)
        other.name[i] = static_cast<char>(in.Take<uint8_t>());
    other.serverId = in.Take<int32_t>();
    const auto record = in.Take<std::array<uint8_t, sizeof(RaAVATARINFO)>>();
    std::memcpy(&other.info, record.data(), sizeof(other.info));
    for (int i = 0; i < RA_EQUIP_SLOT_COUNT; ++i)
    {
        // Kinds run from 0 to 7; kind 0 is the one the reference count below treats as an empty
        // slot.
        other.worn[i].itemCate = in.Take<uint8_t>() % 8;
        other.worn[i].itemType = in.Take<int32_t>();
        // An even byte leaves the item out of the slot list, so worn items can have gaps between
        // them.
        if (in.Take<uint8_t>() & 1)
            other.inventory.GetEquipSlotList()[i].pItemInfo = &other.worn[i];
    }
    other.object = new RaCObject;
    int id = engine.Add(other.object);

    auto *popup = new Popup;
    MIBase2D *node = static_cast<MIBase2D *>(popup);
    const RECT rect = {0, 0, 400, 300};
    node->SetRect(&rect);
    MButton *close = Add(node, new MButton, "destroyer");
    const char *const names[] = {"charinfo_text_nickname", "charinfo_text_name", "charinfo_text_school",
                                 "charinfo_text_club", "charinfo_text_power"};
    for (const char *name : names)
        Add(node, new MEditBox, name);
    Add(node, new MStatic, "char_school_year");
    // Names count from one while slots count from zero: slot 0 is "charinfo_character_slot_01".
    for (int i = 0; i < Popup::SLOT_COUNT; ++i)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "charinfo_character_slot_%02d", i + 1);
        Add(node, new RaCRenderStatic, name);
    }
    popup->InitFrame();
    popup->ResetFrame();

    auto *menu = new Menu;
    MIBase2D *menuNode = static_cast<MIBase2D *>(menu);
    MButton *entries[Menu::ENTRY_COUNT] = {Add(menuNode, new MButton, "char_context_menu_exchange"),
                                           Add(menuNode, new MButton, "char_context_menu_add_friend"),
                                           Add(menuNode, new MButton, "char_context_menu_phone_call"),
                                           Add(menuNode, new MButton, "char_context_menu_namecard"),
                                           Add(menuNode, new MButton, "char_context_menu_charinfo"),
                                           Add(menuNode, new MButton, "char_context_menu_cancel")};
    menu->InitFrame();

    // Indexed by Popup::Text in the check below, so the order must follow that enum. The 19 is the
    // name's 20 bytes without the terminator.
    const size_t limits[] = {RaAVATARINFO::TITLE_SIZE, 19, Popup::SCHOOL_NAME_BYTES - 1, RaAVATARINFO::GUILD_SIZE, 11};
    // At most 24 steps, however long the input, and fewer when the bytes run out.
    for (int step = 0; step < 24 && in.More(); ++step)
    {
        switch (in.Take<uint8_t>() % 8)
        {
        case 0:
            // An odd byte asks for the character's id, an even one for the id after it. Once the
            // character has left, id is 0 and the two become 0 and 1.
            popup->Open(in.Take<uint8_t>() & 1 ? id : id + 1);
            break;
        case 1:
            popup->OnEnterInfo();
            break;
        case 2:
            popup->OnLeaveInfo();
            break;
        case 3:
            popup->OnNotify(close, 0x10000);
            break;
        case 4: // the character leaves the player's sight
            // Zero marks the character as gone, so neither a repeated leave nor the cleanup
            // destroys it twice.
            if (id)
                engine.Destroy(id);
            id = 0;
            break;
        case 5:
            menu->ShowAt(id, in.Take<int16_t>(), in.Take<int16_t>());
            break;
        case 6:
            menu->OnNotify(entries[in.Take<uint8_t>() % Menu::ENTRY_COUNT], 0x10000);
            break;
        default: {
            RaSToolTipRequest request;
            popup->PrepareToolTip(popup->GetSlot(in.Take<uint8_t>() % Popup::SLOT_COUNT), &request);
            break;
        }
        }
        for (int t = 0; t < Popup::TEXT_COUNT; ++t)
            if (TextLength(popup->GetText(static_cast<Popup::Text>(t))) > limits[t])
                std::abort();
        // With three items shown up to six references may be held; with none shown, not even one.
        int shown = 0;
        for (int i = 0; i < Popup::SLOT_COUNT; ++i)
            shown += popup->GetEquip(i).itemCate != 0 ? 1 : 0;
        // The popup's own and each slot holder's reference.
        if (icons.Held() > 2 * shown)
            std::abort();
    }
    // Both frames must be gone before the ledger is checked for zero, since the popup may hold
    // icons until then.
    node->Destroy();
    node->Release();
    menuNode->Destroy();
    menuNode->Release();
    if (icons.Held() != 0)
        std::abort();
    if (id)
        engine.Destroy(id);
    // The record, the hooks' source, and the ledger are locals. The ledger is declared after the
    // engine and so destroyed before it, which is why the engine has to let go of it here.
    g_pOther = nullptr;
    g_RaGameCalls = saved;
    engine.SetIIconTexDB(nullptr);
}

RaUIFuzzCase s_Case(RAUI_FUZZ_CHAR_INFO, "character information", &CharInfoCase);
} // namespace
