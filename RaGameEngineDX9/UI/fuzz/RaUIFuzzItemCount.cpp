// The UI fuzz target's case of the stack-count popup: the bytes typed into its count field.
#include "RaCGameCoItemCountFrame.h"
#include "RaCGameLoginFrame.h"
#include "RaUIFuzzCase.h"
#include "RaWindowCodes.h"

#include "MButton.h"

#include <cstdlib>
#include <string>

namespace
{
// The bytes typed into the stack-count popup's field, then OK: what the listener hears is a count
// within the stack, whatever was typed.
void TypeCount(const std::string &text)
{
    struct Listener : RaICoItemCountListener
    {
        void OnCountEntered(int32_t, int64_t count) override
        {
            if (count < 0 || count > 500)
                std::abort();
        }
        void OnCountCanceled(int32_t) override
        {
        }
    } listener;
    auto *popup = new RaCGameCoItemCountFrame;
    MIBase2D *node = static_cast<MIBase2D *>(popup);
    auto *field = new RaCCoItemCountEditBox;
    auto *ok = new MButton;
    static_cast<MIBase2D *>(field)->SetControlID(RaCGameCoItemCountFrame::ID_COUNT);
    static_cast<MIBase2D *>(ok)->SetControlID(RaCGameCoItemCountFrame::ID_OK);
    for (MIBase2D *child : {static_cast<MIBase2D *>(field), static_cast<MIBase2D *>(ok)})
    {
        MPOSITION at = nullptr;
        node->InsertChild(&at, node->End(), child);
        child->Release();
    }
    popup->InitFrame();
    popup->Open(&listener, 0, text.c_str(), 1, 500);
    field->SetText(text.c_str());
    popup->OnNotify(ok, RaWindowCodes::NOTIFY_CLICK);
    for (int key = 0; key <= 12; ++key)
        popup->KeyInput(key);
    if (popup->GetCountText().size() > 3)
        std::abort();
    node->Destroy();
    node->Release();
}

void TypeCountCase(const uint8_t *data, size_t size)
{
    TypeCount(std::string(reinterpret_cast<const char *>(data), size).c_str());
}

RaUIFuzzCase s_Case(RAUI_FUZZ_ITEM_COUNT, "stack-count popup", &TypeCountCase);
} // namespace
