/*
 * Collects the UI core's calls as text lines in the recorder made last. The constructor saves both
 * call tables, puts recording entries in them and loads the UI sounds from a manager whose sounds
 * note their playing. Lines reach the journal through s_pCurrent. Recorders nest: each remembers
 * the one before it and puts it back at the end, so they must go in the reverse order of their
 * making.
 */
#include "TestSupport/SbUICallRecorder.h"

#include "RaCFrameCommon.h"
#include "RaUISounds.h"

#include "MClassRecord.h"

#include "TestSupport/SbNullSound.h"
#include "TestSupport/SbNullSoundMgr.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace
{
SbUICallRecorder *s_pCurrent = nullptr;

void RecordChatLine(const char *text, DWORD color)
{
    SbUICallRecord("RaCChatMgr::AddChatMsgToAllLogs", SbUICallArgs(text, color));
}

// A UI sound that notes its index when it plays.
class RecordingSound : public SbNullSound
{
  public:
    explicit RecordingSound(int index) : m_nIndex(index)
    {
    }
    int Play(int) override
    {
        SbUICallNote("PlayUISound(" + std::to_string(m_nIndex) + ")");
        return 1;
    }

  private:
    int m_nIndex;
};

class RecordingSoundMgr : public SbNullSoundMgr
{
  public:
    // The sound of the table's index of the name; the sounds live as long as the manager.
    QxISound *CreateSound(const char *name) override
    {
        int index = 0;
        // A name not in the table leaves the index at RA_UI_SOUND_COUNT, which no real sound has.
        while (index < RA_UI_SOUND_COUNT && std::strcmp(g_UISoundNames[index], name) != 0)
            ++index;
        auto &sound = m_Sounds[name];
        if (!sound)
            sound = std::make_unique<RecordingSound>(index);
        return sound.get();
    }
    // Nothing to do: the map owns the sounds, and a name asked for again gets the same one.
    void ReleaseSound(QxISound *) override
    {
    }

  private:
    std::map<std::string, std::unique_ptr<RecordingSound>> m_Sounds;
};

RecordingSoundMgr &SoundMgr()
{
    static RecordingSoundMgr s_SoundMgr;
    return s_SoundMgr;
}
} // namespace

void SbUICallNote(const std::string &line)
{
    if (s_pCurrent)
        s_pCurrent->m_Lines.push_back(line);
}

void SbUICallRecord(const char *call, const std::string &arguments)
{
    SbUICallNote(std::string(call) + "(" + arguments + ")");
}

std::string SbUICallArg(const char *text)
{
    return text ? "\"" + std::string(text) + "\"" : "null";
}

std::string SbUICallArg(bool value)
{
    return value ? "true" : "false";
}

std::string SbUICallArg(float value)
{
    return SbUICallArg(static_cast<double>(value));
}

std::string SbUICallArg(double value)
{
    char text[32];
    // Six significant digits without trailing zeros: 2.0 gives 2, 0.5 gives 0.5 and 1234567 gives
    // 1.23457e+06.
    snprintf(text, sizeof(text), "%g", value);
    return text;
}

std::string SbUICallArg(const RaCFrameCommon *frame)
{
    return frame ? std::string(static_cast<const char *>(frame->GetRuntimeClass()->name)) : std::string("null");
}

// Without this overload a non-const frame would match the header's template better and be written
// as ptr. A pointer to a derived class still takes the template.
std::string SbUICallArg(RaCFrameCommon *frame)
{
    return SbUICallArg(static_cast<const RaCFrameCommon *>(frame));
}

uint64_t SbUICallAnswerBits(const char *call)
{
    if (!s_pCurrent)
        return 0;
    const auto answer = s_pCurrent->m_Answers.find(call);
    return answer == s_pCurrent->m_Answers.end() ? 0 : answer->second;
}

SbUICallRecorder::SbUICallRecorder() : m_OldUICalls(g_RaUICalls), m_OldGameCalls(g_RaGameCalls), m_pOuter(s_pCurrent)
{
    // The initialiser list has already saved the tables and the outer recorder, so they may be
    // overwritten from here on.
    s_pCurrent = this;
    SbFillUICallRecorders(g_RaUICalls);
    g_RaGameCalls.pfnAddChatMsgToAllLogs = &RecordChatLine;
    LoadUISounds(&SoundMgr());
}

SbUICallRecorder::~SbUICallRecorder()
{
    UnloadUISounds();
    g_RaUICalls = m_OldUICalls;
    g_RaGameCalls = m_OldGameCalls;
    s_pCurrent = m_pOuter;
}

const std::vector<std::string> &SbUICallRecorder::Lines() const
{
    return m_Lines;
}

void SbUICallRecorder::Clear()
{
    m_Lines.clear();
}

SbUICallRecorder *SbUICallRecorder::GetCurrent()
{
    return s_pCurrent;
}
