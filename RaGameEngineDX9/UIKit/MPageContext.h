// MPageContext: the page context object a page embeds: focus, capture, slots A and B, hover and
// the text-input object, each held with one reference, and the flag word (1 at first). It makes
// objects through the class records; the page overrides that and GetResources. CloseContext drops
// every held object but slot B, which only the destructor releases.
#pragma once

#include "MIPageContext.h"
#include "MUnknown.h"

#include <vector>

class MClassRecord;

class MPageContext : public MUnknown, public MIPageContext
{
  public:
    MPageContext();
    ~MPageContext() override;

    int32_t AddRef() override;
    int32_t Release() override;
    bool QueryInterface(const MInterfaceID *id, void **out) override;
    virtual void CloseContext();

    void SetFlag(int32_t flag) override;
    int32_t GetFlag() override;
    MIBase2D *GetFocus() override;
    MIBase2D *GetCapture() override;
    void SetFocus(MIBase2D *object) override;
    void SetCapture(MIBase2D *object) override;
    void SetSlotA(MIBase2D *object) override;
    MIBase2D *GetSlotA() override;
    void SetSlotB(MIBase2D *object) override;
    MIBase2D *GetSlotB() override;
    MIBase2D *GetHover() override;
    void SetHover(MIBase2D *object) override;
    void SetTextInput(MIIme *ime) override;
    MIIme *GetTextInput() override;
    bool CreateObject(const uint32_t *classId, const MInterfaceID *iid, void **out) override;
    MIResources *GetResources() override;
    // False: a context without a page loads no file.
    bool LoadFromFile(const char *path, MIUnknown *services, MINode *parent) override;
    // The class records the context keeps: the bitmap's from the start.
    const std::vector<const MClassRecord *> &GetClassRecords() const;

  private:
    MIBase2D *m_pFocus;
    MIBase2D *m_pCapture;
    MIBase2D *m_pSlotA;
    MIIme *m_pTextInput;
    MIBase2D *m_pSlotB;
    MIBase2D *m_pHover;
    std::vector<const MClassRecord *> m_Records;
    int32_t m_nFlag;
};
