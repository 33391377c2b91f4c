// Stops the local clock at Sunday, 5 March 2006, 15:04:05 while it lives, so texts that carry the
// date and time (log lines, dump names, reports) can be compared whole. The clock runs again when
// it goes.
#pragma once

class FixedLocalTime
{
  public:
    FixedLocalTime();
    ~FixedLocalTime();
    FixedLocalTime(const FixedLocalTime &) = delete;
    FixedLocalTime &operator=(const FixedLocalTime &) = delete;
};
