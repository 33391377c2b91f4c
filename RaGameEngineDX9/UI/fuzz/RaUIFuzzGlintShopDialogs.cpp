// The UI fuzz target's case of the premium shop's two dialogs: typed names, phone texts and memos
// of any bytes and length, product entries of any fields (names and descriptions without their end,
// any price and price type), teases of any name and number, modes of any value and clicks on every
// button and amount, in any order, on both dialogs; every icon reference given back at the close.
#include "RaCFrameRoot.h"
#include "RaCGlintItemShopMgr.h"
#include "RaCGlintItemShopSetupLarge.h"
#include "RaCGlintItemShopSetupSmall.h"
#include "RaCGlintItemShopSetupSmallPanel.h"
#include "RaCRenderGlintProductIcon.h"
#include "RaCSvrRequestSender.h"
#include "RaCUIMarker.h"
#include "RaFuzzIconLedger.h"
#include "RaUIFuzzCase.h"
#include "RaUIFuzzReader.h"
#include "SbMsgRecords.h"
#include "TestSupport/RaTestEngine.h"
#include "WQMsgList.h"

#include "MButton.h"
#include "MEditBox.h"
#include "MRadioButton.h"
#include "MStatic.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
using Small = RaCGlintItemShopSetupSmall;
using Large = RaCGlintItemShopSetupLarge;

// The new object's own reference is released once the parent has taken it in, so the tree keeps it
// alive and the returned pointer is good only until the root is destroyed. The rectangle gives the
// control an area that a click can fall into.
template <class T> T *Add(MIBase2D *parent, T *object, int32_t id)
{
    MIBase2D *node = static_cast<MIBase2D *>(object);
    const RECT rect = {0, 0, 20, 20};
    node->SetRect(&rect);
    node->SetControlID(id);
    MPOSITION at = nullptr;
    parent->InsertChild(&at, parent->End(), node);
    node->Release();
    return object;
}

template <class T> MIBase2D *Node(T *object)
{
    return static_cast<MIBase2D *>(object);
}

// The last two ids are the ends of the radio range 103046 to 103050. Drawing either of them leads
// to a click on one of the five radios, picked by a further byte.
constexpr int32_t SMALL_CLICKS[] = {Small::ID_OK,
                                    Small::ID_TEASE_CLOSE,
                                    Small::ID_SEND_TEASE,
                                    Small::ID_CLOSE,
                                    Small::ID_BUY,
                                    Small::ID_UNUSED,
                                    Small::ID_RESULT_CLOSE,
                                    Small::ID_OPEN_PRESENT,
                                    Small::ID_CLOSE_BOX,
                                    103184,
                                    103046,
                                    103050};
constexpr int32_t LARGE_CLICKS[] = {Large::ID_PRESENT, Large::ID_CLOSE, Large::ID_CHARGE, Large::ID_PHONE_BOOK,
                                    Large::ID_CLOSE_BOX};
// The boxes typed into: the recipient panel's and the large dialog's.
constexpr int32_t TYPED[] = {103185, 103186, 103187, Large::ID_RECIPIENT, Large::ID_PHONE, Large::ID_MEMO};

// A text of up to 255 bytes of the input (no zero inside).
std::string Text(RaUIFuzzReader &in)
{
    // The length is a single byte, so 0 is possible and gives an empty text.
    return RaUIFuzzText(in, RaUIFuzzByte(in));
}

// Product ids run from 0 to 8 and second icon ids from 0 to 3. The price type is a signed
// remainder, so it runs from -2 to 2: a byte of -5 gives -2. The price is any 64-bit value,
// negative ones included.
RaGlintProductEntry EntryFrom(RaUIFuzzReader &in)
{
    RaGlintProductEntry entry;
    entry.productID = in.Take<uint8_t>() % 9;
    entry.price = in.Take<int64_t>();
    entry.priceType = in.Take<int8_t>() % 3;
    entry.secondIconID = in.Take<uint8_t>() % 4;
    // Fields filled to their end, without a zero.
    std::memset(entry.name, 'A' + in.Take<uint8_t>() % 26, sizeof(entry.name));
    // No terminator is left in the field, so a reader has to stop at the field's size.
    std::memset(entry.description, '$', sizeof(entry.description));
    return entry;
}

// Builds both dialogs with their controls under one root, then lets the input pick steps on either
// of them. The two share the shop manager and the icon ledger, which is checked after every step
// and once more after both frames are finished.
void WorkDialogs(const uint8_t *data, size_t size)
{
    RaTestEngine engine;
    RaFuzzIconLedger icons;
    // The ledger takes the place of the engine's icon database, so icon references taken through
    // the engine are counted there. It has to outlive the dialogs.
    engine.SetIIconTexDB(&icons);
    RaUIFuzzReader in(data, size);
    {
        // Sender, marker and manager are made before the dialogs and leave the scope after the
        // root is destroyed, so they are there for the dialogs' whole life.
        RaCSvrRequestSender sender;
        RaCUIMarker marker; // the balances grouped
        RaCGlintItemShopMgr shop;
        auto *root = new RaCGameFrameRoot;
        MIBase2D *rootNode = static_cast<MIBase2D *>(root);
        auto *small = Add(rootNode, new Small, 0);
        MIBase2D *node = Node(small);
        Add(node, new RaCRenderGlintProductIcon, Small::ID_ICON);
        for (int32_t id : {Small::ID_PICTURE, Small::ID_PRICE_LABEL, Small::ID_TITLE, Small::ID_COVER})
            Add(node, new MStatic, id);
        for (int32_t id : {Small::ID_NAME, Small::ID_PRICE, Small::ID_DESCRIPTION})
            Add(node, new MEditBox, id);
        // Relies on the ids from ID_OK to ID_UNUSED being consecutive; a new id in between gets a
        // button here as well.
        for (int32_t id = Small::ID_OK; id <= Small::ID_UNUSED; ++id)
            Add(node, new MButton, id);
        for (int32_t id : {Small::ID_RESULT_CLOSE, Small::ID_OPEN_PRESENT, Small::ID_CLOSE_BOX})
            Add(node, new MButton, id);
        // The four panels have the id 0 in common, so an id does not tell them apart. Their
        // controls hang below the panel and not directly below the dialog.
        auto *message = Add(node, new RaCGlintItemShopSetupSmallMessage, 0);
        for (int32_t id : {103168, 103169})
            Add(Node(message), new MEditBox, id);
        auto *request = Add(node, new RaCGlintItemShopSetupSmallRequest, 0);
        Add(Node(request), new MButton, 103184);
        for (int32_t id : {103185, 103186, 103187})
            Add(Node(request), new MEditBox, id);
        Add(Node(request), new MStatic, 103192);
        auto *confirm = Add(node, new RaCGlintItemShopSetupSmallConfirm, 0);
        for (int32_t id : {103200, 103201})
            Add(Node(confirm), new MStatic, id);
        for (int32_t id : {103202, 103203, 103204})
            Add(Node(confirm), new MEditBox, id);
        // The radios get the ids 103046 to 103050, and their pointers are kept so that a click can
        // go straight to one of them.
        auto *amount = Add(node, new RaCGlintItemShopSetupSmallRadio, 0);
        MRadioButton *radios[5] = {};
        for (int k = 0; k < 5; ++k)
            radios[k] = Add(Node(amount), new MRadioButton, 103046 + k);
        // The first radio alone carries the group style, which makes it the start of the group of
        // five.
        Node(radios[0])->SetStyle(MRadioButton::STYLE_GROUP, true);

        auto *large = Add(rootNode, new Large, 0);
        MIBase2D *largeNode = Node(large);
        Add(largeNode, new RaCRenderGlintProductIcon, Large::ID_ICON);
        for (int32_t id :
             {Large::ID_PICTURE, Large::ID_FRAME_PICTURE, Large::ID_CURRENCY_1, Large::ID_CURRENCY_2, Large::ID_TITLE})
            Add(largeNode, new MStatic, id);
        for (int32_t id : {Large::ID_NAME, Large::ID_PRICE, Large::ID_DESCRIPTION, Large::ID_BEFORE, Large::ID_AFTER,
                           Large::ID_RECIPIENT, Large::ID_PHONE, Large::ID_MEMO, Large::ID_LABEL})
            Add(largeNode, new MEditBox, id);
        for (int32_t id : {Large::ID_PHONE_BOOK, Large::ID_PRESENT, Large::ID_CLOSE, Large::ID_CHARGE, Large::ID_HIDDEN,
                           Large::ID_CLOSE_BOX})
            Add(largeNode, new MButton, id);
        Add(largeNode, new RaCGlintItemShopSetupLargeRadio, 0);
        // The frames are initialised after the last child is in place; a control added later would
        // not be there for them to find.
        small->InitFrame();
        large->InitFrame();

        // Declared outside the loop, so the address given to SetProduct stays valid through later
        // steps. The next product step, for either dialog, overwrites the same object.
        RaGlintProductEntry entry;
        while (in.More())
        {
            switch (in.Take<uint8_t>() % 9)
            {
            case 0:
                entry = EntryFrom(in);
                small->SetProduct(&entry, in.Take<int8_t>());
                break;
            case 1:
                entry = EntryFrom(in);
                large->SetProduct(&entry, in.Take<int8_t>());
                break;
            case 2:
                // The small dialog gets any value from -128 to 127, the large one a remainder from
                // -2 to 2.
                small->SetMode(in.Take<int8_t>());
                large->SetMode(in.Take<int8_t>() % 3);
                break;
            case 3: {
                const int32_t id = SMALL_CLICKS[in.Take<uint8_t>() % std::size(SMALL_CLICKS)];
                // The lookup may find nothing; the step then ends without a click.
                MIBase2D *control = small->FindChildById(id);
                if (id >= 103046 && id <= 103050)
                {
                    const POINT at = {1, 1};
                    // The next byte chooses the radio, not the id drawn above. The point (1, 1)
                    // lies inside the 20 by 20 rectangle set by Add, and the click goes through
                    // the radio's own mouse handling, whereas the buttons are reported to the
                    // dialog directly.
                    radios[in.Take<uint8_t>() % 5]->OnLButtonUp(&at);
                }
                else if (control)
                    small->OnNotify(control, 0x10000);
                break;
            }
            case 4: {
                MIBase2D *control = large->FindChildById(LARGE_CLICKS[in.Take<uint8_t>() % std::size(LARGE_CLICKS)]);
                if (control)
                    large->OnNotify(control, 0x10000);
                break;
            }
            case 5: {
                const int32_t id = TYPED[in.Take<uint8_t>() % std::size(TYPED)];
                MIBase2D *control = small->FindChildById(id);
                // The ids belong to either dialog, so the small one is searched first and the
                // large one after it. The cast of a null or of another kind of control gives null,
                // and then no text is read from the input.
                if (auto *box = dynamic_cast<MEditBox *>(control ? control : large->FindChildById(id)))
                    box->SetText(Text(in).c_str());
                break;
            }
            case 6: {
                // The name units come straight from the input, so the name may have no terminator
                // or end at its first unit. The product id has the same 0 to 8 range as the
                // entries.
                SBMSG::GLINT_TEASE_HISTORY tease = {};
                tease.idTease = in.Take<int8_t>();
                tease.idProduct = in.Take<uint8_t>() % 9;
                tease.phone = in.Take<int32_t>();
                for (char16_t &c : tease.nameChar)
                    c = in.Take<char16_t>();
                shop.AddTeaseHistory(tease);
                break;
            }
            case 7:
                small->Show(in.Take<uint8_t>() & 1);
                large->Show(in.Take<uint8_t>() & 1);
                // The temporary strings live until the end of the whole call, so the pointers
                // taken from them are valid while the dialog reads them.
                small->SetRecipient(Text(in).c_str(), Text(in).c_str());
                large->SetRecipientFromTease(Text(in).c_str(), in.Take<int32_t>());
                break;
            default:
                small->ShowBalances(in.Take<int64_t>(), in.Take<int64_t>());
                // The kind and the amount lock are set just before ConfirmBuy, so the purchase is
                // confirmed under any pairing of the two, whatever mode earlier steps left.
                small->SetConfirmKind(in.Take<int8_t>(), in.Take<int8_t>());
                small->LockAmount(in.Take<uint8_t>() & 1);
                small->ConfirmBuy();
                break;
            }
            // One product's icon and second icon per dialog at most.
            if (icons.Held() < 0 || icons.Held() > 4)
                std::abort();
        }
        // Both frames must have given back their icons by the end of FinishFrame. The ledger is
        // checked while the tree still stands, so a reference released only on destruction counts
        // as a failure.
        small->FinishFrame();
        large->FinishFrame();
        if (icons.Held() != 0)
            std::abort();
        rootNode->Destroy();
        rootNode->Release();
    }
    // Taken out while the ledger still exists: it is declared after the engine and so is destroyed
    // first, which would leave the engine with a dangling pointer.
    engine.SetIIconTexDB(nullptr);
}

RaUIFuzzCase s_Case(RAUI_FUZZ_GLINT_SHOP_DIALOGS, "premium shop dialogs", &WorkDialogs);
} // namespace
