// RaCGameLoginFrame: the id and password entry of the login screen. It remembers the last id in
// "login.ini" (the user's data folder: a 4-byte remember flag and a 32-byte zero-padded id) and
// starts an authentication: the first attempt connects to the login server and waits for its
// announced authentication type, later attempts send at once. The password is kept only for the
// resend after a kick-out and wiped as soon as it is no longer needed.
#pragma once

#include "RaCFrameCommon.h"

#include <cstdint>
#include <string>

class MEditBox;
class RaCGameLoginWarning;

class RaCGameLoginFrame : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        ID_LOGIN = 26113,
        ID_EXIT = 26114,
        ID_MEMBER_SITE = 26115,
        ID_ID_EDIT = 26116,
        ID_PASSWORD_EDIT = 26117,
        ID_REMEMBER = 26118,
        GROUP = 1,
        MAX_ID_CHARS = 24, // UTF-16 characters of an id the server takes
        INI_ID_BYTES = 32,
        INI_BYTES = 4 + INI_ID_BYTES,
    };
    enum : uint32_t
    {
        STYLE_LOCKED = 0x20000,   // the edit box's read-only style
        STYLE_PASSWORD = 0x80000, // the edit box draws stars
    };

    static MClassRecord s_Class; // "RaCGameLoginFrame", class id 0x2086600, made from page data

    RaCGameLoginFrame();
    ~RaCGameLoginFrame() override;

    const MClassRecord *GetRuntimeClass() const override;
    int GetGroup() override;
    void InitFrame() override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;
    // Enter starts a login while the frame is shown and a login is allowed.
    void KeyInput(int32_t key, uint32_t flags) override;

    void DoLogin();
    // The focus between the id box and the password box; nothing from any other control.
    void SwitchFocus();
    void ResetInput();
    void SetLoginEnabled(int enabled);
    void SetInputLocked(bool locked);
    // 0 or more sends the authentication with the boxes' texts; below 0 forgets the connection.
    void SetAuthType(int type);
    const char *GetId() const;
    // The password of the running attempt, empty once wiped.
    const char *GetPassword() const;
    int GetAuthType() const;
    void SetIdAndSave(const char *id);
    void SaveLoginIni(const char *id);
    // Overwrites the kept password with zeros.
    void WipePassword();

    void SetFrameRoot(RaCFrameRoot *root);
    int GetRememberId() const;
    int IsLoginEnabled() const;
    // The file's full path in the user's data folder.
    static std::string LoginIniPath();

  private:
    RaCGameLoginWarning *FindWarning();
    MIBase2D *FindDescendant(MIBase2D *node, int32_t id);
    void ReadLoginIni(char *id);

    MEditBox *m_IdEdit;       // children of the frame
    MEditBox *m_PasswordEdit; // children of the frame
    std::string m_Id;
    std::string m_Password;
    int32_t m_RememberId;
    int32_t m_LoginEnabled;
    RaCFrameRoot *m_FrameRoot;
    int32_t m_AuthType;
};
