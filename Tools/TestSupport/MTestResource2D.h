// Stand-ins of the renderer plug-in's resources for the reference tests: a 2D resource (frame
// count, bounds, duration) whose players record their range and calls, a sound and a font, each
// a real MResource a collection can hold, with its reference count in view. Their records are
// not registered.
#pragma once

#include "MIFont.h"
#include "MIPlayer.h"
#include "MIResource2D.h"
#include "MIWave.h"
#include "MResource.h"

#include <string>
#include <vector>

// Declared ahead because the resource lists pointers to its players, while the player's class
// comes after it.
class MTestPlayer;

// A resource whose frame count, duration and bounds are public fields a test can set directly. It
// has both a real resource base and the 2D interface, so one object can be held as either, with a
// single reference count behind both.
class MTestResource2D : public MResource, public MIResource2D
{
  public:
    static MClassRecord &Class(); // "MTestImage2D", 0x01010200

    explicit MTestResource2D(const char *name, int32_t frames = 1);
    int32_t AddRef() override;
    int32_t Release() override;
    bool QueryInterface(const MInterfaceID *id, void **out) override;
    const MClassRecord *GetRuntimeClass() const override;
    bool Attach(MIUnknown *services, int32_t flag) override;
    void Detach() override;
    void OnLostDevice() override;
    void OnResetDevice() override;
    void GetName(MString *out) override;
    void SetName(const char *name) override;
    bool CreatePlayer(const MPlayRange *range, void **out) override;
    int32_t GetFrameCount() override;
    void Draw(MRenderer *renderer, const POINT *position, const RECT *source) override;
    bool HitTest(const POINT *pt) override;
    int32_t GetDuration() override;
    void SetDuration(int32_t ms) override;
    void GetBounds(RECT *out) override;
    // The current reference count, for checking that code under test returns every reference it
    // takes.
    int32_t Count() const;

    // Reported as it stands; the ranges and frames given to players are not checked against it.
    int32_t m_nFrames;
    int32_t m_nDuration = 100;
    // Shared with the players, which use it for their own bounds and hit tests.
    RECT m_Bounds = {0, 0, 16, 8};
    // Entries are not removed when a player is destroyed, so use one only while something still
    // holds that player.
    std::vector<MTestPlayer *> m_Players; // every player made, borrowed
};

// A player that records what it is told instead of animating. State changes only through the
// setters, which makes its frame and range predictable in a test.
class MTestPlayer : public MUnknown, public MIPlayer
{
  public:
    // Raised by the constructor and lowered by the destructor, so a test finds leaked players by
    // comparing it before and after.
    static int s_nAlive;
    // Every Draw of every player: "name@(x,y)", with " src(l,t,r,b)" when a source is given.
    static std::vector<std::string> s_Draws;

    MTestPlayer(MTestResource2D *resource, const MPlayRange *range);
    ~MTestPlayer() override;
    int32_t AddRef() override;
    int32_t Release() override;
    bool QueryInterface(const MInterfaceID *id, void **out) override;
    MIResource2D *GetResource() override;
    void SetCallback(MIUnknown *callback) override;
    void SetRange(const MPlayRange *range) override;
    void SetFrame(int32_t frame) override;
    int32_t GetFrame() override;
    int32_t GetEndFrame() override;
    void SetLoop(bool loop) override;
    void SetPlaying(int32_t state) override;
    void Reserved11() override;
    void Advance(int32_t ms) override;
    void Draw(MRenderer *renderer, const POINT *position, const RECT *source) override;
    bool HitTest(const POINT *pt) override;
    void GetBounds(RECT *out) override;

    MTestResource2D *m_pResource; // one reference
    // A copy of the caller's range. SetLoop changes its loop flag without leaving an entry in
    // m_Calls.
    MPlayRange m_Range;
    // Starts at the start of the range and is then changed by SetFrame alone.
    int32_t m_nFrame;
    // This player's calls in order, lost with the player; s_Draws outlives it. The plain getters
    // are not recorded.
    std::vector<std::string> m_Calls;
};

// A sound that plays nothing: tests read m_nPlayed to see whether and how often it was triggered.
class MTestWave : public MResource, public MIWave
{
  public:
    static MClassRecord &Class(); // "MTestWave", 0x01030100

    explicit MTestWave(const char *name);
    int32_t AddRef() override;
    int32_t Release() override;
    bool QueryInterface(const MInterfaceID *id, void **out) override;
    const MClassRecord *GetRuntimeClass() const override;
    bool Attach(MIUnknown *services, int32_t flag) override;
    void Detach() override;
    void OnLostDevice() override;
    void OnResetDevice() override;
    void GetName(MString *out) override;
    void SetName(const char *name) override;
    void Play(bool loop) override;
    int32_t Count() const;

    int m_nPlayed = 0;
};

// A font with fixed metrics: width depends on the byte count and height on m_Desc, so layouts come
// out the same on every machine.
class MTestFont : public MResource, public MIFont
{
  public:
    static MClassRecord &Class(); // "MTestFont", 0x01010300

    explicit MTestFont(const char *name);
    int32_t AddRef() override;
    int32_t Release() override;
    bool QueryInterface(const MInterfaceID *id, void **out) override;
    const MClassRecord *GetRuntimeClass() const override;
    bool Attach(MIUnknown *services, int32_t flag) override;
    void Detach() override;
    void OnLostDevice() override;
    void OnResetDevice() override;
    void GetName(MString *out) override;
    void SetName(const char *name) override;
    int32_t DrawText(RECT *rect, const char *text, int32_t count, uint32_t colour, uint32_t flags) override;
    void MeasureText(RECT *inout, const char *text, int32_t count, uint32_t flags) override;
    int32_t GetLineHeight() override;
    bool AttachFont(MIUnknown *renderer, const MFontDesc *desc) override;
    bool SetFont(const MFontDesc *desc) override;
    MFontDesc *GetDesc() override;
    int32_t Count() const;

    // Its height serves as line height, measured height and the result of DrawText. AttachFont and
    // SetFont overwrite the whole descriptor.
    MFontDesc m_Desc = {"", 12, 0};
};
