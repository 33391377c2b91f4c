// CShadedProgressCtrl: the patch client's progress bar, drawn with a raised, shaded bar in one
// colour and its derived shades over the button face, off screen and copied in one step.
#pragma once

#include "Platform/Afx/AfxWin.h"

class CShadedProgressCtrl : public CProgressCtrl
{
  public:
    CShadedProgressCtrl();

    // Sets the base colour, recomputes the shades and pens and repaints at once.
    void SetBarColor(COLORREF colour);
    // Per channel: channel + amount when that is at most 255, else the channel unchanged.
    static COLORREF LightenColor(COLORREF colour, int amount);
    // Per channel: channel - amount when the channel is at least the amount, else unchanged.
    static COLORREF DarkenColor(COLORREF colour, int amount);

    COLORREF m_crBase;
    COLORREF m_crLight1 = 0;
    COLORREF m_crLight2 = 0;
    COLORREF m_crLight3 = 0;
    COLORREF m_crDark1 = 0;
    COLORREF m_crDark2 = 0;
    COLORREF m_crDeep = 0;
    COLORREF m_crMid = 0;
    COLORREF m_crShadow = 0;

  protected:
    void ComputeShades();
    void CreateShadePens();
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC *dc) override;

  private:
    // A run of cells from one end to the other, both included, in the pen's colour.
    static void Run(CDC &dc, CPen &pen, int x0, int y0, int x1, int y1);

    CPen m_penBase;
    CPen m_penLight1;
    CPen m_penLight2;
    CPen m_penDark1;
    CPen m_penDark2;
    CPen m_penDeep;
    CPen m_penMid;
    CPen m_penShadow;
};
