// The UI fuzz target's case of the chat macros: the bytes as an account's macro file, loaded by the
// macro frame, saved again and loaded once more.
#include "RaCChatMacroFrame.h"
#include "RaUIFuzzCase.h"

#include "TestSupport/FuzzScratch.h"

#include "Platform/Base/CodePage.h"

#include <cstdlib>
#include <fstream>
#include <string>

namespace
{
// Every macro at most 30 bytes, without a lead byte left without its trail byte.
void CheckMacros(const RaCChatMacroFrame &frame)
{
    for (int i = 0; i < RaCChatMacroFrame::MACROS; ++i)
    {
        const std::string macro = frame.GetMacro(i);
        if (macro.size() > RaCChatMacroFrame::MACRO_BYTES)
            std::abort();
        for (size_t at = 0; at < macro.size(); ++at)
            if (IsDBCSLeadByte(static_cast<BYTE>(macro[at])) && ++at >= macro.size())
                std::abort();
    }
}

void LoadMacroFile(const uint8_t *data, size_t size)
{
    const std::string path = SbFuzz::Scratch() + "/fuzz.qdm";
    const std::string again = SbFuzz::Scratch() + "/again.qdm";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
    }
    RaCChatMacroFrame *frame = new RaCChatMacroFrame;
    frame->LoadMacros(path.c_str());
    CheckMacros(*frame);
    // What was loaded is what a save and a load give back.
    std::string loaded[RaCChatMacroFrame::MACROS];
    for (int i = 0; i < RaCChatMacroFrame::MACROS; ++i)
        loaded[i] = frame->GetMacro(i);
    frame->SaveMacros(again.c_str());
    frame->LoadMacros(again.c_str());
    for (int i = 0; i < RaCChatMacroFrame::MACROS; ++i)
        if (frame->GetMacro(i) != loaded[i])
            std::abort();
    MIBase2D *node = static_cast<MIBase2D *>(frame);
    node->Destroy();
    node->Release();
}

RaUIFuzzCase s_Case(RAUI_FUZZ_CHAT_MACRO, "chat macros", &LoadMacroFile);
} // namespace
