// CTransparentLabel: a label that draws its text in white straight onto the part of the window's
// background picture under it, off screen and copied in one step.
#pragma once

#include "Platform/Afx/AfxWin.h"

#include <string>

class CTransparentLabel : public CStatic
{
  public:
    // Keeps a copy of the text and repaints without erasing.
    void SetText(LPCSTR text);
    const std::string &GetText() const
    {
        return m_strText;
    }
    // The window's background picture (owned by the window), set before the label first paints.
    void SetBackground(CBitmap *picture)
    {
        m_pBackground = picture;
    }

  protected:
    void OnPaint() override;
    // The label draws itself in OnPaint: its draw-item notification does nothing.
    void DrawItem(LPDRAWITEMSTRUCT item) override;

  private:
    std::string m_strText;
    CBitmap *m_pBackground = nullptr;
};
