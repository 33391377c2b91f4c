// Test hook of the archive back end: a compaction's swap calls it after each of its steps (1 new
// data written, 2 new index written, 3 committed, 4 data replaced, 5 index replaced), so that a
// test can end the process there and check what a later open finds.
#pragma once

extern void (*g_pfnIRDSwapStep)(int step);
