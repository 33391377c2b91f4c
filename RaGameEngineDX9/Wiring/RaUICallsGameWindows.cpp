// The two entries Esc and Enter share for every open window (RaCGameWindows::Close and Confirm): each
// screen area adds the operations of its windows, and the entries hand the frame to the first one
// that takes its class.
#include "RaUICallFills.h"

#include "KoLogger3.h"

#include <cstddef>

namespace
{
enum
{
    MAX_WINDOWS = 64
};

// Zero before any fill runs, so the areas may add their windows while the table is being made.
struct RaGameWindowOps
{
    RaGameWindowOp ops[MAX_WINDOWS];
    size_t count;
};
RaGameWindowOps s_Close;
RaGameWindowOps s_Confirm;

void Add(RaGameWindowOps &list, RaGameWindowOp op, const char *entry)
{
    // A fill run again adds nothing twice.
    for (size_t i = 0; i < list.count; ++i)
        if (list.ops[i] == op)
            return;
    if (list.count >= MAX_WINDOWS)
    {
        g_Log.Print("RaCGameWindows::%s: no room for another window's operation\n", entry);
        return;
    }
    list.ops[list.count++] = op;
}

void Run(const RaGameWindowOps &list, RaCFrameCommon *frame)
{
    if (!frame)
        return;
    for (size_t i = 0; i < list.count; ++i)
        if (list.ops[i](frame))
            return;
}

void Close(RaCFrameCommon *frame)
{
    Run(s_Close, frame);
}

void Confirm(RaCFrameCommon *frame)
{
    Run(s_Confirm, frame);
}
} // namespace

void AddGameWindowClose(RaUICALLS &calls, RaGameWindowOp op)
{
    Add(s_Close, op, "Close");
    calls.pfnRaCGameWindowsClose = &Close;
}

void AddGameWindowConfirm(RaUICALLS &calls, RaGameWindowOp op)
{
    Add(s_Confirm, op, "Confirm");
    calls.pfnRaCGameWindowsConfirm = &Confirm;
}
