// 2D classes of the tests' own, built on MRectObject: each handler that runs writes
// "name:Handler(x,y)" to one shared event log, notifications are logged and handled as the test
// says, and live objects are counted. Their records derive from one another (a check is a kind of
// button; a static is not) and are registered with test ids, so pages can be read with them.
// MTestEdit also takes typed text (MIID_TEXT_LISTENER).
#pragma once

#include "MIIme.h"
#include "MRectObject.h"

#include <string>
#include <vector>

class MTestRect : public MRectObject
{
  public:
    static MClassRecord &Class();       // "MTest2DRect", 0x7e200000
    static MClassRecord &ButtonClass(); // "MTest2DButton", 0x7e210000
    static MClassRecord &CheckClass();  // "MTest2DCheck", 0x7e220000, a kind of button
    static MClassRecord &StaticClass(); // "MTest2DStatic", 0x7e230000
    static std::vector<std::string> s_Events;
    static int s_nAlive;

    explicit MTestRect(const MClassRecord *record = &Class());
    ~MTestRect() override;
    // A new object named name at (x, y) with the rectangle (0, 0, width, height).
    static MTestRect *Make(const char *name, int32_t x, int32_t y, int32_t width, int32_t height,
                           const MClassRecord *record = &Class());

    const MClassRecord *GetRuntimeClass() const override;
    bool OnLButtonDown(const POINT *pt) override;
    bool OnLButtonUp(const POINT *pt) override;
    bool OnRButtonDblClk(const POINT *pt) override;
    bool OnMouseMove(const POINT *pt, int32_t buttons) override;
    bool OnMouseWheel(const POINT *pt, int32_t value) override;
    void OnMouseEnter(const POINT *pt) override;
    void OnMouseLeave() override;
    void KeyInput(int32_t key, uint32_t flags) override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;
    void OnSetFocus(MIBase2D *previous) override;
    void OnKillFocus(MIBase2D *next) override;

    void SetFill(uint32_t colour);
    void SetFrame(uint32_t colour);
    std::string Name();

    const MClassRecord *m_pRecord;
    bool m_bHandlesNotify = false;
    // Handlers run through the base as well, so style 0x20 passes them on.
    bool m_bPassOn = true;

  private:
    void Event(const char *handler, const POINT *pt);
};

class MTestEdit : public MTestRect, public MITextListener
{
  public:
    MTestEdit();

    int32_t AddRef() override;
    int32_t Release() override;
    bool QueryInterface(const MInterfaceID *id, void **out) override;
    void OnStartComposition(MIIme *ime) override;
    void OnEndComposition(MIIme *ime) override;
    void OnText(MIIme *ime, uint32_t flags, const char *text, int32_t length) override;
    void OnCandidateList(MIIme *ime, int32_t kind) override;
    void OnConversionMode(MIIme *ime) override;
    void AttachIme(MIIme *ime) override;
};

// An input method object that remembers the listeners it was given.
class MTestIme : public MUnknown, public MIIme
{
  public:
    int32_t AddRef() override;
    int32_t Release() override;
    bool QueryInterface(const MInterfaceID *id, void **out) override;
    bool AttachWindow(const MWindowInfo *window) override;
    void AssociateContext(bool on) override;
    bool HasContext() override;
    bool CreateSwitch(void **out) override;
    bool SetConversionStatus(const MImeConversion *status) override;
    bool GetConversionStatus(MImeConversion *out) override;
    void SetOpenStatus(bool open) override;
    bool GetOpenStatus() override;
    int32_t GetCompositionString(uint32_t kind, void *buffer, int32_t size) override;
    bool GetCandidateList(MICandidateList **out) override;
    void SetListener(MITextListener *listener) override;
    bool HandleWindowMessage(uint32_t message, uint32_t wParam, int32_t lParam) override;

    std::vector<MITextListener *> m_Listeners;
};
