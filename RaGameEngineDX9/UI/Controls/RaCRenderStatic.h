// RaCRenderStatic: the icon slot of the quick slots, the inventory and the skill windows: a picture
// control that draws, over the kit's own drawing, the icon its holder holds (greyed or highlighted),
// the count in the corner, the overlay and the key label. Made by the kit from page data by its
// class id; the owning frame finds it, fits its holder and fills it.
#pragma once

#include "RaCIconHolder.h"

#include "MStatic.h"

class RaCRenderStatic : public MStatic
{
  public:
    enum : uint32_t
    {
        COLOUR_WHITE = 0xFFFFFFFF,
        COLOUR_GREY = 0xFF808080,
        COLOUR_HIGHLIGHT = 0xFF808000,
    };

    static MClassRecord s_Class; // "RaCRenderStatic", class id 0x2083620, made from page data

    RaCRenderStatic();

    const MClassRecord *GetRuntimeClass() const override;
    void Draw(MRenderer *renderer, const POINT *offset) override;

    // The holder's draw size, each from a 16-bit value.
    void SetIconSize(int32_t width, int32_t height);
    void SetHighlight(int32_t flag);

    // Fits to the control's rectangle and shows the count of kind-2 icons.
    class Holder : public RaCIconHolder
    {
      public:
        explicit Holder(RaCRenderStatic &owner);
        void FitToOwner() override;

      private:
        RaCRenderStatic &m_Owner;
    };

    Holder m_IconHolder;
    int32_t m_bHighlight;

  private:
    bool ShowsCount() const;
    // The decimal digits of the count, 7 pixels apart, ending 32 pixels right of left.
    void DrawCount(MRenderer *renderer, int32_t left, int32_t top);
    void DrawKeyLabel(MRenderer *renderer, int32_t left, int32_t top);
};
