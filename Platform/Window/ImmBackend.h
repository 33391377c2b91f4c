// What the window back ends tell the input method manager (Imm.h); used by WinUser.cpp and
// WinUserSdl.cpp only.
#pragma once

#include "Platform/Window/WinUser.h"

namespace ImmBackend
{
// SDL's editing text (UTF-8) with its selection, start and length in characters, for the
// window's context; ignored for a window without one.
void Editing(HWND window, const char *utf8, int start, int length);
// SDL's typed text (UTF-8): the result of the composition of the window's context, when one is
// open. False when none is; the text is then typed as WM_CHAR.
bool Commit(HWND window, const char *utf8);
// A message the game takes from its queue: a WM_IME_COMPOSITION the back end posted makes its
// context show the text it was posted with.
void Retrieved(const MSG *msg);
// Forgets the window's contexts.
void WindowDestroyed(HWND window);
} // namespace ImmBackend
