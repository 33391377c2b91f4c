// MInterfaceID: the 64-bit name of a kit interface, two 32-bit words; the null id names an
// object's main interface. Every id the kit defines or asks for is here, so that separately
// built modules agree on them.
#pragma once

#include <cstdint>

// A plain aggregate, so ids can be compile-time constants. QueryInterface takes an id by address
// but compares it by value, so a module's own copy of an id works as well as any other.
struct MInterfaceID
{
    // The constants below are filled in member order, and modules exchange ids by address, so the
    // order and width of the two words must not change.
    uint32_t first;
    uint32_t second;
};

// Both words must match; one equal word means nothing.
constexpr bool operator==(const MInterfaceID &a, const MInterfaceID &b)
{
    return a.first == b.first && a.second == b.second;
}

// Inline gives each id a single definition however many sources include this header, and an
// address that can be passed to QueryInterface.
inline constexpr MInterfaceID MIID_NULL = {0x00000000, 0x00000000};
inline constexpr MInterfaceID MIID_OBJECT = {0x1a421cd9, 0x68702a8a};
inline constexpr MInterfaceID MIID_LIST = {0x19d5172c, 0x3e514a52};
inline constexpr MInterfaceID MIID_NODE = {0x2c01160c, 0x50cb57de};
inline constexpr MInterfaceID MIID_PARENT = {0x52514d7b, 0x71f949fe};
inline constexpr MInterfaceID MIID_BASE2D = {0x03da2609, 0x19b653f6};
inline constexpr MInterfaceID MIID_NOTIFY_SINK = {0x778c31a7, 0x3f2e5544};
// MFrameOf::MouseMove asks the active child for this and casts the answer to MIInput, so an object
// answering it must hand out that interface.
inline constexpr MInterfaceID MIID_INPUT = {0x3a911296, 0x0e957fe1};
inline constexpr MInterfaceID MIID_PROPERTIES = {0x7b1e53cc, 0x2d2f7cf1};
inline constexpr MInterfaceID MIID_PAGE_CONTEXT = {0x61141d08, 0x16c34c7e};
inline constexpr MInterfaceID MIID_MODULE = {0x4ef43c08, 0x2480752c};
inline constexpr MInterfaceID MIID_RESOURCE = {0x75615479, 0x2284659d};
inline constexpr MInterfaceID MIID_RESOURCES = {0x52730c6a, 0x22916de5};
inline constexpr MInterfaceID MIID_TEXT_LISTENER = {0x185130df, 0x00a76869};
inline constexpr MInterfaceID MIID_SCROLLBAR = {0x6b4b4730, 0x49657ecb};
inline constexpr MInterfaceID MIID_STATIC = {0x6e7a2fa7, 0x6be42dcf};
// MFrameOf answers this id and also asks its parent for it; under a parent that does not answer,
// Activate and IsActive return false.
inline constexpr MInterfaceID MIID_FRAME = {0x2e234750, 0x601b623b};
inline constexpr MInterfaceID MIID_FRAME2 = {0x41cf60f8, 0x575d68fa};
inline constexpr MInterfaceID MIID_BUTTON = {0x088911e0, 0x53e66a23};
inline constexpr MInterfaceID MIID_PROGRESS = {0x1de46aee, 0x31723b2b};
// EditChild uses this to tell edits from other children with the same control id.
inline constexpr MInterfaceID MIID_EDIT = {0x35964d10, 0x360138c1};
inline constexpr MInterfaceID MIID_LISTBOX = {0x575d145d, 0x6f456048};
inline constexpr MInterfaceID MIID_WAVE = {0x5e831d67, 0x68c125d6};
inline constexpr MInterfaceID MIID_DIB = {0x59a6234c, 0x2b9e7048};
inline constexpr MInterfaceID MIID_DRAWABLE_3D = {0x12a074d0, 0x43557f77};
// MImageInfo finds, creates from and compares resources through this interface.
inline constexpr MInterfaceID MIID_RESOURCE2D = {0x4cda0e7a, 0x07a47fb5};
inline constexpr MInterfaceID MIID_FONT = {0x38015c8e, 0x7a276fd0};
inline constexpr MInterfaceID MIID_IMAGE_TEXTURE = {0x073265fb, 0x0b2e3dde};
inline constexpr MInterfaceID MIID_PLAYER = {0x652214b9, 0x6ceb77e0};
inline constexpr MInterfaceID MIID_RENDERER = {0x4c7b6012, 0x4ada51cb};
inline constexpr MInterfaceID MIID_RENDERER_2D = {0x44e97d7f, 0x753d4633};
inline constexpr MInterfaceID MIID_RENDERER_3D = {0x41d87969, 0x0424411b};
inline constexpr MInterfaceID MIID_RENDERER_EX = {0x261c65f3, 0x208c3bd2};
inline constexpr MInterfaceID MIID_SOUND_DEVICE = {0x6dc26781, 0x46b16c0c};
inline constexpr MInterfaceID MIID_IME = {0x149958f1, 0x6e943598};
inline constexpr MInterfaceID MIID_FILE_KIND_HANDLER = {0x6d0116a3, 0x548e0b0b};
inline constexpr MInterfaceID MIID_CANDIDATE_LIST = {0x660f2250, 0x252e75a7};
inline constexpr MInterfaceID MIID_KEYBOARD = {0x4df43e94, 0x0cdb203e};
inline constexpr MInterfaceID MIID_TEXT_INPUT = {0x36344887, 0x76da1aef};
inline constexpr MInterfaceID MIID_APP_WINDOW = {0x460d735f, 0x095803ce};
inline constexpr MInterfaceID MIID_IME_SWITCH = {0x684c7fc5, 0x05be38d5};
