// The UI fuzz target's case of the locker windows and the item slot machine: the bytes as locker
// lists (ids and expiry times of any value) for the locker window and its select dialog, locker
// and inventory contents, moves in any direction with counts entered after refills, and the slot
// machine's product information (any number of products, references and totals) and buy answers,
// each step followed by a refresh and a frame's update. The slot machine never keeps more than
// ten products, and no pending move outlives a refill unchecked.
#include "RaCGameCoItemCountFrame.h"
#include "RaCGameDanceItemFrame.h"
#include "RaCGameLockerFrame.h"
#include "RaCItemDragMgr.h"
#include "RaCItemInventory.h"
#include "RaCItemLocker.h"
#include "RaCRenderStatic.h"
#include "RaCServerTime.h"
#include "RaCUIMgr.h"
#include "RaUIFuzzReader.h"
#include "RaUIFuzzCase.h"

#include "MButton.h"
#include "MEditBox.h"
#include "MRadioButton.h"
#include "RaCFrameRoot.h"

#include "TestSupport/RaTestEngine.h"

#include <cstdlib>

namespace
{
// Drives the windows, hung under one root, with a loop in which one byte picks the step and its
// higher bits serve as flags inside that step. The item containers are placed in the manager's
// slots and outlive the windows, which read them again at the refresh ending each step. Because
// all of it lasts for the whole loop, a count or a buy answer can arrive with nothing pending, or
// after the contents have changed.
typedef RaCGameLockerFrame Locker;
typedef RaCGameLockerSelectFrame Select;
typedef RaCGameDanceItemFrame Machine;

// Yields zero to seven entries. Each is zeroed before the raw copy, so whatever Take does not
// write is still defined.
RaLockerList Lockers(RaUIFuzzBytes &bytes)
{
    RaLockerList lockers;
    for (int n = bytes.Byte() % 8; n > 0; --n)
    {
        SBMSG::LOCKER_INFO entry = {};
        bytes.Take(&entry, sizeof(entry));
        lockers.push_back(entry);
    }
    return lockers;
}

SBMSG::VMACHINE_PRODUCT Product(RaUIFuzzBytes &bytes)
{
    SBMSG::VMACHINE_PRODUCT product;
    bytes.Take(&product.value, sizeof(product.value));
    bytes.Take(&product.item, sizeof(product.item));
    return product;
}

void LockerCase(const uint8_t *data, size_t size)
{
    RaUIFuzzBytes bytes(data, size);
    RaTestEngine engine;
    RaCUIMgr manager;
    RaCItemDragMgr drag;
    RaCServerTime clock;
    // The starting server time is fixed rather than read from the machine, so expiry times in the
    // input meet the same date on every run.
    SYSTEMTIME now = {};
    now.wYear = 2026;
    now.wMonth = 6;
    now.wDay = 1;
    clock.SetServerTime(now);
    RaCItemInventory inventory;
    RaCItemLocker lockerItems;
    manager.SetUIObjectSlot(1, 5, &inventory);
    manager.SetUIObjectSlot(2, 5, &lockerItems);

    auto *root = new RaCGameFrameRoot;
    MIBase2D *rootNode = root;
    auto *locker = RaUIFuzzAdd(rootNode, new Locker, 0);
    auto *select = RaUIFuzzAdd(rootNode, new Select, 0);
    auto *machine = RaUIFuzzAdd(rootNode, new Machine, 0);
    // The popup is only set up here; counts are handed straight to the locker window in step 3.
    auto *popup = RaUIFuzzAdd(rootNode, new RaCGameCoItemCountFrame, 0);
    MIBase2D *lockerNode = locker;
    for (int i = 0; i < Locker::TABS; ++i)
        RaUIFuzzAdd(lockerNode, new MRadioButton, Locker::ID_FIRST_TAB + i);
    // The id range has gaps: SlotOf gives a negative value for ids that belong to no slot, and
    // those get no control.
    for (int32_t id = Locker::ID_FIRST_SLOT; id <= Locker::ID_LAST_SLOT; ++id)
        if (Locker::SlotOf(id) >= 0)
            RaUIFuzzAdd(lockerNode, new RaCRenderStatic, id);
    MIBase2D *selectNode = select;
    // Counting starts at 1, so the first button's id is ID_FIRST_LOCKER + 1.
    for (int id = 1; id <= 5; ++id)
        RaUIFuzzAdd(selectNode, new MRadioButton, Select::ID_FIRST_LOCKER + id);
    MIBase2D *machineNode = machine;
    RaUIFuzzAdd(machineNode, new MEditBox, Machine::ID_PRICE);
    RaUIFuzzAdd(machineNode, new MEditBox, Machine::ID_GAUGE);
    for (int i = 0; i < Machine::PRIZES; ++i)
        RaUIFuzzAdd(machineNode, new RaCRenderStatic, Machine::ID_FIRST_PRIZE + i);
    MButton *play = RaUIFuzzAdd(machineNode, new MButton, Machine::ID_PLAY);
    MButton *leave = RaUIFuzzAdd(machineNode, new MButton, Machine::ID_LEAVE);
    // Set up only after every child is in place. The list type is spelled out because the four
    // pointers have different types and none could be deduced.
    for (RaCFrameCommon *frame : std::initializer_list<RaCFrameCommon *>{locker, select, machine, popup})
        frame->InitFrame();

    while (bytes.Left())
    {
        // The same byte carries the flags: 0x13 is 19, and 19 % 6 = 1 selects a refill whose bit
        // 0x10 makes it consumables, while 0x2B is 43, also step 1, with bit 0x20 for enchant
        // items.
        const uint8_t op = bytes.Byte();
        switch (op % 6)
        {
        case 0: {
            const RaLockerList lockers = Lockers(bytes);
            locker->SetLockerList(lockers);
            select->SetLockerList(lockers);
            break;
        }
        case 1: {
            // A refill of the locker, or of the inventory.
            int32_t id = 0;
            bytes.Take(&id, sizeof(id));
            // Only the locker is finished before it is filled again; the inventory is not, so what
            // bit 0x40 adds to it accumulates over the run.
            lockerItems.Finish();
            lockerItems.SetID(id);
            for (int n = bytes.Byte() % 6; n > 0; --n)
            {
                const int type = bytes.Byte();
                uint16_t count = 0;
                bytes.Take(&count, sizeof(count));
                if (op & 0x10)
                    lockerItems.AppendConsumable(type, count);
                else if (op & 0x20)
                    lockerItems.AppendEnchantItem(type, count);
                else
                    lockerItems.AppendBelonging(type, n, 0, nullptr);
                if (op & 0x40)
                    inventory.AppendConsumable(type, count);
            }
            lockerItems.AppendMoney(bytes.Byte());
            break;
        }
        case 2: {
            RaITEMINFO item;
            item.itemCate = bytes.Byte() % 8;
            item.itemType = bytes.Byte();
            bytes.Take(&item.count, sizeof(item.count));
            // The item ends with this step, but its count may be entered several steps later, so a
            // pending move cannot lean on this pointer.
            locker->MoveItem(&item, bytes.Byte() % 4, 0, 0);
            break;
        }
        case 3: {
            int64_t count = 0;
            bytes.Take(&count, sizeof(count));
            // Any signed 64-bit count may come in, including zero, negative ones and ones larger
            // than the stack.
            locker->OnCountEntered(0, count);
            break;
        }
        case 4: {
            SBMSG::MSG_VMACHINE_PRODUCT_INFO_NTF info;
            bytes.Take(&info.machineInfo, sizeof(info.machineInfo));
            // Up to 15 products are sent, more than there are prize controls, so the check below
            // exercises the cut to PRIZES.
            for (int n = bytes.Byte() % 16; n > 0; --n)
                info.listProducts.push_back(Product(bytes));
            bytes.Take(&info.totalAmount, sizeof(info.totalAmount));
            machine->SetProductInfo(&info);
            if (machine->GetProducts().size() > Machine::PRIZES)
                std::abort();
            break;
        }
        default: {
            SBMSG::MSG_VMACHINE_BUY_ANS answer = {};
            bytes.Take(&answer, sizeof(answer));
            machine->OnNotify(op & 0x10 ? play : leave, 0x10000);
            // The answer follows the button press, so it may reach a machine the player has just
            // left; bit 0x20 sends a null answer instead.
            machine->OnBuyAns(op & 0x20 ? nullptr : &answer);
            break;
        }
        }
        locker->Refresh();
        machine->OnUpdate();
        locker->PrepareToolTip(nullptr, nullptr);
    }
    // Both windows are closed while the item containers and the manager still exist; destroying
    // the root then takes the whole tree down.
    locker->Close();
    machine->Leave();
    rootNode->Destroy();
    rootNode->Release();
}

RaUIFuzzCase s_Case(RAUI_FUZZ_LOCKER, "locker windows and item slot machine", &LockerCase);
} // namespace
