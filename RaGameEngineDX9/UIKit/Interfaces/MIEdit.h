// MIEdit: the edit box's interface (MIID_EDIT): its text, colours, length limit, first visible
// row and font reference. The frames set and read their edit children's text through it.
#pragma once

#include "MUnknown.h"

#include <cstdint>

class MResourceInfo;
class MString;

class MIEdit : public MIUnknown
{
  public:
    virtual uint32_t GetTextColor() = 0;
    virtual void SetTextColor(uint32_t colour) = 0;
    virtual uint32_t GetCaretColor() = 0;
    virtual void SetCaretColor(uint32_t colour) = 0;
    // A composition in progress is part of the text.
    virtual void GetText(MString *out) = 0;
    virtual void SetText(const char *text) = 0;
    virtual int32_t GetMaxLength() = 0;
    virtual void SetMaxLength(int32_t length) = 0;
    virtual void SetFirstRow(int32_t row) = 0;
    virtual int32_t GetFirstRow() = 0;
    virtual void SetFontInfo(const MResourceInfo *info) = 0;
    virtual void GetFontInfo(MResourceInfo *out) = 0;

  protected:
    ~MIEdit() = default;
};
