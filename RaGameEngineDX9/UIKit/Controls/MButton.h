// MButton: the push button. Its look is a set of state children ("Normal", "Disable", "Push",
// "Over", made by the constructor and replaced by a page's own), of which it draws the one whose
// place in the child list is its state. A click is told to the parents with 0x10000; held down it
// can repeat that; a press can play a sound. The base of the check and radio buttons.
#pragma once

#include "MControl.h"
#include "MIButton.h"
#include "MSoundInfo.h"

class MButton : public MControl, public MIButton
{
  public:
    enum : int32_t
    {
        STATE_NORMAL = 0,
        STATE_DISABLED = 1,
        STATE_PUSHED = 2, // check buttons: checked
        STATE_OVER = 3,
        STATE_PUSH_OVER = 4,
        STATE_PLAIN = 0xFFFF, // drawn and hit as a plain control
    };
    enum : uint32_t
    {
        CHUNK_PUSH_SOUND = 0x02020010,
        CHUNK_OVER_SOUND = 0x02020020,
        CHUNK_REPEAT = 0x02020030,
        PRESS_STARTED = 1,
    };

    static MClassRecord s_Class;

    MButton();

    int32_t AddRef() override;
    int32_t Release() override;
    bool QueryInterface(const MInterfaceID *id, void **out) override;
    const MClassRecord *GetRuntimeClass() const override;
    // The page's children take the place of the constructor's.
    int32_t Read(MStream *stream, int32_t size) override;
    int32_t OnUnknownChunk(const MChunkHeader *header, MStream *stream) override;
    int32_t WritePayload(MFileDescriptorStream *stream) override;
    void DropResources(MIResources *resources) override;

    // Nothing while only the state children are left.
    void EraseChild(MPOSITION *next, MPOSITION position) override;
    void Enable(bool enable) override;
    void Draw(MRenderer *renderer, const POINT *offset) override;
    bool HitTest(const POINT *pt) override;
    // The state child's rectangle; an empty one when there is no such control.
    void GetRect(RECT *out) override;
    void SetRect(const RECT *rect) override;
    void Tick(float elapsed) override;
    bool OnLButtonDown(const POINT *pt) override;
    bool OnLButtonUp(const POINT *pt) override;
    bool Clone(MINode **out) override;
    void Bind(MIResources *resources) override;
    void ReplaceResource(MIResource *previous, MIResource *replacement) override;
    bool UsesResource(MIResource *resource) override;

    int32_t GetState() override;
    void SetState(int32_t state) override;
    void SetCheck(bool check) override;
    bool GetCheck() override;
    void SetRepeatInterval(int32_t interval) override;
    int32_t GetRepeatInterval() override;
    void SetPushSoundInfo(const MResourceInfo *info) override;
    MResourceInfo *GetPushSoundInfo() override;
    void SetOverSoundInfo(const MResourceInfo *info) override;
    MResourceInfo *GetOverSoundInfo() override;

  protected:
    // How many children the constructor makes; EraseChild keeps that many.
    virtual int32_t StateChildren() const;
    void AddStateChild(const char *name);
    // The child at index (borrowed), or null.
    MIBase2D *ChildAt(int32_t index);
    // Plays a bound sound once.
    static void Play(MSoundInfo &sound);
    static bool Named(MResourceInfo &reference);

    int32_t m_nState;
    uint32_t m_dwPress;
    MSoundInfo m_PushSound;
    MSoundInfo m_OverSound;
    int32_t m_nRepeatInterval;
    int32_t m_nRepeatTime;
};
