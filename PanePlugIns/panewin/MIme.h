// MIme: the IME object of the window plug-in (MIIme, also answering MIID_TEXT_INPUT). Attached to
// one window, it holds that window's input context and turns the window's character and IME
// messages into calls of the text listener (the control with the focus), which it holds with one
// reference. It makes and keeps one candidate list object, refilled on every read.
#pragma once

#include "MIIme.h"

#include "Platform/Window/Imm.h"

class MCandidateList;

class MIme : public MUnknown, public MIIme
{
  public:
    MIme();
    ~MIme() override;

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
    // kind 1 result, 2 composition, 4 attributes, 8 cursor; -1 for another kind or no context.
    int32_t GetCompositionString(uint32_t kind, void *buffer, int32_t size) override;
    bool GetCandidateList(MICandidateList **out) override;
    void SetListener(MITextListener *listener) override;
    bool HandleWindowMessage(uint32_t message, uint32_t wParam, int32_t lParam) override;

  private:
    void Compose(MITextListener *listener, int32_t changes);

    HWND m_hWnd;
    HIMC m_hIMC;
    MITextListener *m_pListener;
    MCandidateList *m_pCandidates;
};
