// RaSQuestionState: what a question of the alarm list and its time-out share. Whichever answers
// first marks it, so the asker hears one answer however the question ends (yes, no, time-out or
// the entry's deletion from the list).
#pragma once

struct RaSQuestionState
{
    int alarmId = 0;
    bool answered = false;
};
