// The UI fuzz target's cases: each registers itself with a static RaUIFuzzCase under its number,
// and the input's first byte (modulo the number of cases) chooses the one case that reads the rest,
// so that an input costs one screen's work rather than every screen's. A seed begins with its
// case's number: a new case takes the next number and no case is ever renumbered, so that the
// kept seeds and a grown corpus still reach the cases they were made for.
#pragma once

#include "TestSupport/FuzzScratch.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

enum RaUIFuzzCaseId : uint8_t
{
    // The readers of RaUIFuzz.cpp.
    RAUI_FUZZ_MINIMAP,
    RAUI_FUZZ_OPTIONS,
    RAUI_FUZZ_STATUS,
    RAUI_FUZZ_COMMUNITY,
    RAUI_FUZZ_LOGIN_INI,
    RAUI_FUZZ_ITEM_DESC,
    RAUI_FUZZ_AVATAR_INFO,
    RAUI_FUZZ_LOGIN_PROCESS,
    RAUI_FUZZ_DISPATCHER,
    RAUI_FUZZ_LOBBY,
    RAUI_FUZZ_INSTALL_TEXTS,
    RAUI_FUZZ_NOTICES,
    RAUI_FUZZ_PAGE,
    // The screens' cases, a source each.
    RAUI_FUZZ_ALM_MSG,
    RAUI_FUZZ_AUCTION,
    RAUI_FUZZ_AUCTION_ACTION,
    RAUI_FUZZ_AVATAR_MAKE,
    RAUI_FUZZ_AVATAR_MAKE_RECON,
    RAUI_FUZZ_AVATAR_MAKE_STEPS,
    RAUI_FUZZ_CHAR_INFO,
    RAUI_FUZZ_CHAT,
    RAUI_FUZZ_CHAT_MACRO,
    RAUI_FUZZ_CHAT_WINDOW,
    RAUI_FUZZ_CLUB,
    RAUI_FUZZ_CLUB_BOARD,
    RAUI_FUZZ_CLUB_BOARD_FRAMES,
    RAUI_FUZZ_CONTEXT_HELP,
    RAUI_FUZZ_DEATH_FRAME,
    RAUI_FUZZ_EPISODE_ANTE_ROOM,
    RAUI_FUZZ_EPISODE_LOBBY,
    RAUI_FUZZ_EPISODE_RESULT,
    RAUI_FUZZ_EPISODE_ROOM,
    RAUI_FUZZ_EPISODE_USER_LIST,
    RAUI_FUZZ_GLINT_SHOP,
    RAUI_FUZZ_GLINT_SHOP_DIALOGS,
    RAUI_FUZZ_GLINT_SHOP_INFO,
    RAUI_FUZZ_GLINT_SHOP_MAIN,
    RAUI_FUZZ_GUIDE_BOARD,
    RAUI_FUZZ_HAIR_SHOP_COUPON,
    RAUI_FUZZ_HIGH_SCORE,
    RAUI_FUZZ_INVENTORY,
    RAUI_FUZZ_ITEM_COUNT,
    RAUI_FUZZ_ITEM_NOTICES,
    RAUI_FUZZ_ITEM_STATUS,
    RAUI_FUZZ_LOCKER,
    RAUI_FUZZ_NPC_DIALOG,
    RAUI_FUZZ_NPC_SHOP,
    RAUI_FUZZ_PHONE,
    RAUI_FUZZ_PHONE_MEMO,
    RAUI_FUZZ_PLAYER_TRADE,
    RAUI_FUZZ_RACE_RESULT,
    RAUI_FUZZ_STATUS_TABS,
    RAUI_FUZZ_TRADE_CART,
    RAUI_FUZZ_WEAPON,
    // New cases here, above the count.
    RAUI_FUZZ_CASES
};

class RaUIFuzzCase
{
  public:
    using Run = void (*)(const uint8_t *data, size_t size);

    RaUIFuzzCase(RaUIFuzzCaseId id, const char *name, Run run) : m_Run(run)
    {
        if (id >= RAUI_FUZZ_CASES || Cases()[id])
        {
            std::fprintf(stderr, "UI fuzz case %d (%s): no such number, or taken\n", int(id), name);
            std::abort();
        }
        Cases()[id] = this;
    }
    RaUIFuzzCase(const RaUIFuzzCase &) = delete;
    RaUIFuzzCase &operator=(const RaUIFuzzCase &) = delete;

    // Every number has its case: a seed never reaches another case than its own.
    static void CheckAll()
    {
        for (int id = 0; id < RAUI_FUZZ_CASES; ++id)
            if (!Cases()[id])
            {
                std::fprintf(stderr, "UI fuzz case %d has no source\n", id);
                std::abort();
            }
    }

    // The case the first byte chooses, given the bytes after it in a block of their own: aligned as
    // libFuzzer's are (some cases read records in place) and of exactly their size, so that a read
    // past their end is still caught.
    static void RunChosen(const uint8_t *data, size_t size)
    {
        if (size == 0)
            return;
        const std::unique_ptr<uint8_t[]> rest(new uint8_t[size - 1]);
        std::copy(data + 1, data + size, rest.get());
        Cases()[data[0] % RAUI_FUZZ_CASES]->m_Run(rest.get(), size - 1);
    }

    // A seed of the case: its number, then the bytes.
    static void WriteSeed(const char *folder, RaUIFuzzCaseId id, const char *name, const std::string &bytes)
    {
        SbFuzz::WriteSeed(folder, name, std::string(1, static_cast<char>(id)) + bytes);
    }

    // Every case's number alone and followed by a few fixed bytes of no meaning, so that each case
    // is reached from the start and in the test build's replay.
    static void WriteEveryCaseSeeds(const char *folder)
    {
        for (int id = 0; id < RAUI_FUZZ_CASES; ++id)
        {
            uint32_t state = 0x5eedu + static_cast<uint32_t>(id);
            for (size_t length : {size_t(0), size_t(48), size_t(1024)})
            {
                std::string bytes(length, '\0');
                for (char &b : bytes)
                {
                    state = state * 1103515245u + 12345u;
                    b = static_cast<char>(state >> 16);
                }
                const std::string name = "case-" + std::to_string(id) + "-" + std::to_string(length);
                WriteSeed(folder, static_cast<RaUIFuzzCaseId>(id), name.c_str(), bytes);
            }
        }
    }

  private:
    static RaUIFuzzCase **Cases()
    {
        static RaUIFuzzCase *cases[RAUI_FUZZ_CASES] = {};
        return cases;
    }

    Run m_Run;
};
