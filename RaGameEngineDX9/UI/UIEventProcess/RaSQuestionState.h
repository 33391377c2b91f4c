// RaSQuestionState: what a question of the alarm list and its time-out share. Whichever answers
// first marks it, so the asker hears one answer however the question ends (yes, no, time-out or
// the entry's deletion from the list).
#pragma once

struct RaSQuestionState
{
    int alarmId = 0;
    bool answered = false;

    // Takes the question's one answer: true for the first taker only. A question without a shared
    // state has no other answerer to wait for, so its answer goes ahead.
    static bool Claim(RaSQuestionState *state)
    {
        if (!state)
            return true;
        if (state->answered)
            return false;
        state->answered = true;
        return true;
    }
    // Whether the question has had its answer; never for one without a shared state.
    static bool IsAnswered(const RaSQuestionState *state)
    {
        return state && state->answered;
    }
};
