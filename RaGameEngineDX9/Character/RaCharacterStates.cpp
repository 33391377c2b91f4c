#include "RaCharacterStates.h"

#include <iterator>

// clang-format off
extern const RaCharacterStateRow g_AvatarStateRows[] = {
    {1, 102, 2}, {1, 106, 4}, {1, 108, 8}, {1, 113, 9}, {1, 114, 10}, {1, 122, 13}, {1, 124, 16}, // standing
    {2, 102, 2}, {2, 103, 1},                 // walking
    {4, 126, 5},                              // dying
    {5, 112, 1},                              // dead
    {7, 126, 1},                              // no command enters it
    {8, 126, 1},                              // item motion
    {9, 115, 1},                              // seated on a chair
    {10, 115, 1},                             // seated on the floor
    {11, 126, 1},                             // attack motion, set directly
    {13, 123, 14}, {13, 102, 15},             // carrying
    {14, 126, 1},                             // putting down
    {15, 103, 13},                            // walking while carrying
    {16, 126, 17}, {16, 125, 1},              // pushing
    {17, 124, 16}, {17, 125, 1},              // pushed
};
extern const int g_AvatarStateRowCount = static_cast<int>(std::size(g_AvatarStateRows));

extern const RaCharacterStateRow g_MonsterStateRows[] = {
    {1, 102, 2}, {1, 106, 4},
    {2, 102, 2}, {2, 103, 1},
    {4, 126, 5},
    {5, 0, 5}, // stays dead
    {11, 126, 1},
};
extern const int g_MonsterStateRowCount = static_cast<int>(std::size(g_MonsterStateRows));

extern const RaCharacterStateRow g_NPCStateRows[] = {
    {1, 102, 2}, {1, 111, 12}, {1, 104, 1},
    {2, 102, 2}, {2, 103, 1},
    {12, 126, 1},
};
extern const int g_NPCStateRowCount = static_cast<int>(std::size(g_NPCStateRows));
// clang-format on
