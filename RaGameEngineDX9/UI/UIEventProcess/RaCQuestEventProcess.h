// RaCQuestEventProcess: the UI event process of engine message 181. It announces quest results,
// new quests and given-up quests with a short alarm (the quest's name from the quest table) and
// refreshes the quest info window when the page holds it.
#pragma once

#include "RaCAccessGameDetails.h"
#include "RaCUIEventProcess.h"

#include <string>

class RaCQuestEventProcess : public RaCAccessGameDetails, public RaCUIEventProcess
{
  public:
    enum
    {
        QUEST_SOUND = 27,      // the UI sound of every quest message
        ALARM_TIME = 2300,     // ms
        QUEST_NAME_BYTES = 28, // the narrow quest name in the alarm texts
        TEXT_DONE = 814,
        TEXT_GOT = 812,
        TEXT_GET_FAILED = 813,
        TEXT_GAVE_UP = 817,
        TEXT_GIVE_UP_FAILED = 816
    };

    RaCQuestEventProcess() = default;
    ~RaCQuestEventProcess() override = default;

    int ProcessMessage(RaCSvrEventBase *msg) override;

    // The quest's name as narrow text of at most QUEST_NAME_BYTES bytes (never half a character);
    // false when the quest table does not hold the quest.
    static bool GetQuestName(int questID, std::string *name);

  private:
    // The type-1 alarm of a text: title from column 1, text from column 0 with the quest's name;
    // nothing for a quest the table does not hold.
    static void AlarmWithQuestName(int text, int questID);
    // The type-2 alarm of a text (column 0) without a title.
    static void AlarmFailure(int text);
};
