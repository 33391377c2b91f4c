// MVideoWindowDx: the renderer's video window (CreateVideoWindow). It holds no window in this
// build, only the callback it is given (one reference, released with the object).
#pragma once

#include "MIVideoWindow.h"
#include "MUnknown.h"

class MVideoWindowDx : public MUnknown, public MIVideoWindow
{
  public:
    MVideoWindowDx() = default;
    ~MVideoWindowDx() override;

    int32_t AddRef() override;
    int32_t Release() override;
    bool QueryInterface(const MInterfaceID *id, void **out) override;
    bool Attach(MIUnknown *services, int32_t flag) override;
    void Detach() override;
    void OnLostDevice() override;
    void OnResetDevice() override;
    void GetName(MString *out) override;
    void SetName(const char *name) override;
    bool Open(MIUnknown *renderer, const char *name) override;
    void Update() override;
    void Play() override;
    void Stop() override;
    bool IsPlaying() override;
    void SetCallback(MRenderCallback *callback) override;
    void SetRect(const RECT *rect) override;

  private:
    MRenderCallback *m_pCallback = nullptr;
};
