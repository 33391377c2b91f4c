// RaCRenderButton: a push button that draws, over its state picture, the icon its holder holds, at
// the button's size. Made by the kit from page data by its class id; the owning frame fits the
// holder and fills it.
#pragma once

#include "RaCIconHolder.h"

#include "MButton.h"

class RaCRenderButton : public MButton
{
  public:
    static MClassRecord s_Class; // "RaCRenderButton", class id 0x2023621, made from page data

    RaCRenderButton();

    const MClassRecord *GetRuntimeClass() const override;
    void Draw(MRenderer *renderer, const POINT *offset) override;

    // Fits to the button's rectangle.
    class Holder : public RaCIconHolder
    {
      public:
        explicit Holder(RaCRenderButton &owner);
        void FitToOwner() override;

      private:
        RaCRenderButton &m_Owner;
    };

    Holder m_IconHolder;
};
