// MCheckButton: the two-state button: a release toggles its check wherever the pointer is, the
// pointer entering or leaving changes its look (with an optional sound), and a fifth state child
// "PushOver" shows it checked under the pointer. The check is not stored in page files.
#pragma once

#include "MButton.h"

class MCheckButton : public MButton
{
  public:
    static MClassRecord s_Class;

    MCheckButton();

    const MClassRecord *GetRuntimeClass() const override;
    void Enable(bool enable) override;
    bool OnLButtonDown(const POINT *pt) override;
    bool OnLButtonUp(const POINT *pt) override;
    bool OnMouseMove(const POINT *pt, int32_t buttons) override;
    void SetCheck(bool check) override;
    bool GetCheck() override;

  protected:
    int32_t StateChildren() const override;

    bool m_bChecked;
};
