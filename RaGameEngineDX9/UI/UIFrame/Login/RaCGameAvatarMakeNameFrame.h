// RaCGameAvatarMakeNameFrame and RaCGameAvatarMakePhoneNumFrame: the two steps of character
// creation that the server must accept before the preview goes on. The name step checks the typed
// name by the client's rules (RaCGameCreateNameEditBox::CheckName) and asks the server; its answer
// comes back through the login event process. The phone step takes four digits typed into
// RaCGamePhoneEditBox and asks the server; the process keeps the accepted number itself.
#pragma once

#include "RaCFrameCommon.h"

#include "MEditBox.h"

#include <cstdint>
#include <string>

class RaCLoginEventProcess;

// The creation steps' placement: school 1 and 2 of the creation record at their own points; any
// other school leaves the frame where the page put it.
void RaPlaceBySchool(RaCFrameCommon *frame, const POINT &first, const POINT &second);
// The login notice box of the frame's root shows the kind; nothing when it is not loaded.
void RaShowLoginNotice(RaCFrameCommon *frame, int kind);
// The edit box child with the id as a number (atoi): 0 without the box or a number.
int RaBoxNumber(RaCFrameCommon *frame, int32_t id);

// The name box: the page's edit box with the client's name rules.
class RaCGameCreateNameEditBox : public MEditBox
{
  public:
    enum : int32_t
    {
        MAX_NAME_UNITS = 12, // UTF-16 units of a name
        CONVERTED_UNITS = 32,
        KIND_TOO_LONG = 8, // login notice kinds
        KIND_BAD_NAME = 3,
    };

    static MClassRecord s_Class; // "RaCGameCreateNameEditBox", class id 0x2063303, made from page data

    const MClassRecord *GetRuntimeClass() const override;

    // 0 when the text passes; 1 when it is too long, empty, holds a refused character or a word of
    // the word filter, the reason shown in the login notice box of the parent frame's root (when
    // loaded).
    int CheckName();
};

class RaCGameAvatarMakeNameFrame : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        ID_NAME = 38401,
        ID_OK = 38402,
        ID_CANCEL = 38403,
        GROUP = 2,
        CHECK_NONE = 0,
        CHECK_PENDING = 2,
    };

    static MClassRecord s_Class; // "RaCGameAvatarMakeNameFrame", class id 0x2089600, made from page data

    RaCGameAvatarMakeNameFrame();
    ~RaCGameAvatarMakeNameFrame() override;

    const MClassRecord *GetRuntimeClass() const override;
    int GetGroup() override;
    // Placed by the school (1 at (270, 200), 2 at (112, 30)), the boxes emptied, the name box
    // focused, no check pending, enabled.
    void InitFrame() override;
    // A disabled frame makes its edit boxes read-only.
    void Enable(bool enable) override;
    // While no check is pending: OK sends the name, cancel hides the controls and takes the player
    // back to the character menu.
    bool OnNotify(MIBase2D *sender, uint32_t code) override;
    // Enter sends the name while the frame shows and is enabled, also while a check is pending.
    void KeyInput(int32_t key, uint32_t flags) override;

    // The typed name checked, then sent with UI sound 2; an empty box takes the focus back.
    void SubmitName();
    // The server's answer while a check is pending: an accepted name goes into the creation record.
    void OnNameCheckResult(int accepted);
    void SetCheckState(int state);
    int GetCheckState() const;

  private:
    int32_t m_CheckState;
    std::string m_Name; // the name last sent
};

// The phone box: one digit at a time, at most four.
class RaCGamePhoneEditBox : public MEditBox
{
  public:
    enum : int32_t
    {
        MAX_DIGITS = 4,
    };

    static MClassRecord s_Class; // "RaCGamePhoneEditBox", class id 0x2063300, made from page data

    const MClassRecord *GetRuntimeClass() const override;
    // Only single characters: digits while fewer than four are held, and control keys.
    void OnText(MIIme *ime, uint32_t flags, const char *text, int32_t length) override;
};

class RaCGameAvatarMakePhoneNumFrame : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        ID_PHONE = 38658,
        ID_OK = 38659,
        GROUP = 2,
        KIND_SHORT = 7, // login notice kind
    };

    static MClassRecord s_Class; // "RaCGameAvatarMakePhoneNumFrame", class id 0x2089700, made from page data

    RaCGameAvatarMakePhoneNumFrame();
    ~RaCGameAvatarMakePhoneNumFrame() override;

    const MClassRecord *GetRuntimeClass() const override;
    int GetGroup() override;
    // Placed by the school (1 at (400, 70), 2 at (600, 90)), the boxes emptied, the phone box
    // focused and without IME composition.
    void InitFrame() override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;
    void KeyInput(int32_t key, uint32_t flags) override;

    // The set-up again, then the process kept (the frame calls nothing on it).
    void SetListener(RaCLoginEventProcess *listener);
    // Four digits sent as a number with UI sound 2; fewer show login notice kind 7.
    void SubmitPhone();
    RaCLoginEventProcess *GetListener() const;

  private:
    RaCLoginEventProcess *m_Listener; // borrowed
    MEditBox *m_PhoneBox;             // a child
};
