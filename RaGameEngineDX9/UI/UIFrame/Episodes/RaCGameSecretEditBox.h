// RaCGameSecretEditBox: the room window's password box: 8 ASCII letters and digits at most, never drawn
// in clear, made by the kit from page data under its class record.
#pragma once

#include "MEditBox.h"

#include <cstdint>

class RaCGameSecretEditBox : public MEditBox
{
  public:
    enum : int32_t
    {
        MAX_CHARS = 8,
        MSG_NO_PASSWORD = 175,
        NO_PASSWORD_PARAM = -3,
    };
    static MClassRecord s_Class; // "RaCGameSecretEditBox", class id 0x2063309

    RaCGameSecretEditBox();

    const MClassRecord *GetRuntimeClass() const override;
    // Reading the page keeps the password and IME-off styles, and no call takes the mask off.
    int32_t OnUnknownChunk(const MChunkHeader *header, MStream *stream) override;
    void SetStyle(uint32_t mask, bool on) override;
    // Input longer than one byte only while a password is allowed; then letters, digits and
    // backspace, 8 characters at most (of longer input its leading letters and digits that fit).
    void OnText(MIIme *ime, uint32_t flags, const char *text, int32_t length) override;
    // Without a password allowed, the in-game control is told at once (message 175, -3).
    void OnSetFocus(MIBase2D *previous) override;

    void SetPasswordAllowed(int allowed);
    int GetPasswordAllowed() const;

  private:
    uint8_t m_bPasswordAllowed = 0;
};
