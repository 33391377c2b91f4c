// RaCGameLoginError1Frame and RaCGameLoginError2Frame: the notice box and the question box of the
// login and character-creation screens (frame group 2), made from page data and set up like the
// first error box (order 210, centred).
#pragma once

#include "RaCFrameCommon.h"

#include <cstdint>

class MEditBox;

// The login screens' notice box: one body text out of 11 kinds and one button, which hides it.
class RaCGameLoginError1Frame : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        KIND_COUNT = 11,
        KIND_AVATAR_MADE = 5,
        KIND_DISCONNECT = 10,
        ID_BUTTON = 28674,
        GROUP = 2,
    };

    static MClassRecord s_Class; // "RaCGameLoginError1Frame", class id 0x2087000, made from page data

    RaCGameLoginError1Frame();
    ~RaCGameLoginError1Frame() override;

    const MClassRecord *GetRuntimeClass() const override;
    // Order 210, centred, every edit box child emptied, the last one kept as the text.
    void InitFrame() override;
    int GetGroup() override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;

    // Any int is safe: a kind outside 0 to 10 keeps the text shown before.
    void ShowError(int kind);
    // UI sound 2 and the kind's action (the box is hidden by the click).
    void OnOk();

  private:
    int32_t m_Kind;
    MEditBox *m_Text;
};

// The login screens' question box: confirm and cancel, each hides it.
class RaCGameLoginError2Frame : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        ID_CONFIRM = 20994,
        ID_CANCEL = 20995,
        GROUP = 2,
    };

    static MClassRecord s_Class; // "RaCGameLoginError2Frame", class id 0x2085200, made from page data

    RaCGameLoginError2Frame();
    ~RaCGameLoginError2Frame() override;

    const MClassRecord *GetRuntimeClass() const override;
    // As the first login box's.
    void InitFrame() override;
    int GetGroup() override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;

    // Mode 0 asks whether to delete the character (text 302).
    void ShowQuestion(int mode);
    // UI sound 2; in mode 0 the continue screen starts deleting the character.
    void OnConfirm();
    void OnCancel();

  private:
    int32_t m_Mode;
    MEditBox *m_Text;
};
