// MIIme: the input method object a page keeps as its text-input object, and MITextListener, the
// interface of a control that takes typed text (MIID_TEXT_LISTENER). The window plug-in
// implements the input method object; the page context connects it to the control that has the
// focus. Pointers passed are borrowed.
#pragma once

#include "MUnknown.h"

#include <cstdint>

struct MWindowInfo;
struct MImeConversion;
class MICandidateList;
class MIIme;

class MITextListener : public MIUnknown
{
  public:
    virtual void OnStartComposition(MIIme *ime) = 0;
    virtual void OnEndComposition(MIIme *ime) = 0;
    virtual void OnText(MIIme *ime, uint32_t flags, const char *text, int32_t length) = 0;
    virtual void OnCandidateList(MIIme *ime, int32_t kind) = 0;
    virtual void OnConversionMode(MIIme *ime) = 0;
    virtual void AttachIme(MIIme *ime) = 0;

  protected:
    ~MITextListener() = default;
};

class MIIme : public MIUnknown
{
  public:
    virtual bool AttachWindow(const MWindowInfo *window) = 0;
    virtual void AssociateContext(bool on) = 0;
    virtual bool HasContext() = 0;
    virtual bool CreateSwitch(void **out) = 0;
    virtual bool SetConversionStatus(const MImeConversion *status) = 0;
    virtual bool GetConversionStatus(MImeConversion *out) = 0;
    virtual void SetOpenStatus(bool open) = 0;
    virtual bool GetOpenStatus() = 0;
    virtual int32_t GetCompositionString(uint32_t kind, void *buffer, int32_t size) = 0;
    virtual bool GetCandidateList(MICandidateList **out) = 0;
    // The control that receives typed text from now on; null for none.
    virtual void SetListener(MITextListener *listener) = 0;
    virtual bool HandleWindowMessage(uint32_t message, uint32_t wParam, int32_t lParam) = 0;

  protected:
    ~MIIme() = default;
};
