// RaCBlinkList: the status markers of a window that blink while shown. A window keeps one and
// turns its markers on and off through it; the per-frame step advances them. The markers are the
// window's children and are not owned; a marker without a picture is left alone.
#pragma once

#include <cstddef>
#include <vector>

class MStatic;

class RaCBlinkList
{
  public:
    // On: shown, added once and played looped; off: hidden, stopped and taken out.
    void Set(MStatic *marker, bool on);
    // Every marker stopped, the list emptied (the markers keep their visibility).
    void Stop();
    // The list emptied without touching the markers (their page is going).
    void Forget();
    // Whole milliseconds of the frame's time to every marker's animation.
    void Advance(float seconds);
    size_t GetCount() const;

    // The frame's time in whole milliseconds, bounded (a time that is not a number counts 0).
    static int WholeMilliseconds(float seconds);

  private:
    std::vector<MStatic *> m_Markers;
};
