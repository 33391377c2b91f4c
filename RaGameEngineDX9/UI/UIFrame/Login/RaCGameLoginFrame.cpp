/*
 * Collects an id and a password, checks them and starts the login, keeping the id and the remember
 * flag in a small file between runs. InitFrame finds the edit boxes and leaves login disabled;
 * ResetInput or SetLoginEnabled opens it, and DoLogin closes it again for the attempt. While no
 * authentication type is known, DoLogin only asks for a connection and SetAuthType sends the
 * request later; otherwise DoLogin sends it itself. Failures are shown by RaCGameLoginWarning,
 * which is reached through the frame root, so SetFrameRoot must come before any warning can
 * appear.
 */
#include "RaCGameLoginFrame.h"

#include "RaCFrameRoot.h"
#include "RaCGameLoginWarning.h"
#include "RaCSvrRequestSender.h"
#include "RaGameAPI.h"
#include "RaUISounds.h"
#include "RaWindowCodes.h"
#include "RaWindowParts.h"

#include "KoLogger3.h"

#include "MCheckButton.h"
#include "MClassRecord.h"
#include "MEditBox.h"
#include "MIPageContext.h"
#include "MString.h"

#include "Platform/Files/FileApi.h"
#include "Platform/Files/FilePath.h"

#include <cstdio>
#include <cstring>

using namespace RaWindowCodes;

namespace
{
enum
{
    RECEIVER_HELP_MGR = -17,
    MSG_CONNECT_LOGIN = 206,
    MSG_END_GAME = 316,
    MSG_HELP_USER = 283,
    KEY_ENTER = 13,
};

MObject *CreateLoginFrame()
{
    return new RaCGameLoginFrame;
}

// Zeros that the compiler keeps: the bytes are read back through a volatile pointer's writes.
void Wipe(char *bytes, size_t size)
{
    volatile char *p = bytes;
    for (size_t i = 0; i < size; ++i)
        p[i] = 0;
}

// The overwrite has to come before clear(), which only drops the length: afterwards the size would
// be 0 and the old characters would remain in the buffer.
void Wipe(std::string &text)
{
    if (!text.empty())
        Wipe(text.data(), text.size());
    text.clear();
}

void Wipe(MString &text)
{
    const int32_t length = text.GetLength();
    if (length > 0)
        Wipe(text.GetBuffer(length), static_cast<size_t>(length));
    text.Release();
}

// A missing box reads as empty text, which DoLogin then treats like an entry left blank. The
// intermediate MString is wiped because it may hold the password; wiping the returned copy is the
// caller's task.
std::string TextOf(MEditBox *box)
{
    if (!box)
        return std::string();
    MString text;
    box->GetText(&text);
    std::string copy(static_cast<const char *>(text));
    Wipe(text);
    return copy;
}
} // namespace

MClassRecord RaCGameLoginFrame::s_Class("RaCGameLoginFrame", &RaCFrameCommon::s_Class, CreateLoginFrame, 0x2086600,
                                        MClassRecord::REGISTER_LATER);

RaCGameLoginFrame::RaCGameLoginFrame()
    : m_IdEdit(nullptr), m_PasswordEdit(nullptr), m_RememberId(0), m_LoginEnabled(0), m_FrameRoot(nullptr),
      m_AuthType(-1)
{
}

RaCGameLoginFrame::~RaCGameLoginFrame()
{
    WipePassword();
}

const MClassRecord *RaCGameLoginFrame::GetRuntimeClass() const
{
    return &s_Class;
}

int RaCGameLoginFrame::GetGroup()
{
    return GROUP;
}

std::string RaCGameLoginFrame::LoginIniPath()
{
    return PlatformUserDataDir() + "/login.ini";
}

// The caller's buffer must hold INI_ID_BYTES. It is cleared first, so each early return leaves an
// empty id and a remember flag of 0. The flag is read before the id is checked, so a damaged id
// field still keeps the flag.
void RaCGameLoginFrame::ReadLoginIni(char *id)
{
    // A file of the user's: shorter than the layout it counts as missing, and an id field without
    // its terminating zero is damaged and read as no id.
    std::memset(id, 0, INI_ID_BYTES);
    m_RememberId = 0;
    FILE *file = PlatformFOpen(LoginIniPath().c_str(), "rb");
    if (!file)
        return;
    unsigned char bytes[INI_BYTES] = {};
    const size_t size = std::fread(bytes, 1, sizeof(bytes), file);
    std::fclose(file);
    if (size < sizeof(bytes))
    {
        g_Log.Print("RaCGameLoginFrame: login.ini is too short (%u bytes), ignored\n", static_cast<unsigned>(size));
        return;
    }
    std::memcpy(&m_RememberId, bytes, 4);
    if (std::memchr(bytes + 4, 0, INI_ID_BYTES))
        std::memcpy(id, bytes + 4, INI_ID_BYTES);
    else
        g_Log.Print("RaCGameLoginFrame: login.ini holds an id without its end, ignored\n");
}

void RaCGameLoginFrame::InitFrame()
{
    RaCFrameCommon::InitFrame();
    WipePassword();
    char id[INI_ID_BYTES];
    // Read before the loop, since the loop uses the remember flag for the check button, for
    // filling the id box and for choosing which box gets the focus.
    ReadLoginIni(id);
    m_IdEdit = nullptr;
    m_PasswordEdit = nullptr;
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        MIBase2D *child = static_cast<MIBase2D *>(p->item);
        if (auto *check = dynamic_cast<MCheckButton *>(child))
            check->SetCheck(m_RememberId != 0);
        auto *edit = dynamic_cast<MEditBox *>(child);
        if (!edit)
            continue;
        edit->SetText("");
        if (child->GetControlID() == ID_ID_EDIT)
        {
            m_IdEdit = edit;
            if (m_RememberId)
                edit->SetText(id);
            else
                child->SetFocus();
        }
        else if (child->GetControlID() == ID_PASSWORD_EDIT)
        {
            m_PasswordEdit = edit;
            // Never drawn in clear, whatever the page says.
            child->SetStyle(STYLE_PASSWORD, true);
            if (m_RememberId)
                child->SetFocus();
        }
    }
    // A click on the login button or Enter has no effect until ResetInput or SetLoginEnabled
    // allows a login. The unlocking below needs the box pointers that the loop has just found.
    m_LoginEnabled = 0;
    m_AuthType = -1;
    SetInputLocked(false);
}

// Null while no frame root is set or when the root has no such frame, so every caller tests the
// result.
RaCGameLoginWarning *RaCGameLoginFrame::FindWarning()
{
    RaCFrameCommon *frame = m_FrameRoot ? m_FrameRoot->FindFrame(&RaCGameLoginWarning::s_Class) : nullptr;
    return dynamic_cast<RaCGameLoginWarning *>(frame);
}

void RaCGameLoginFrame::DoLogin()
{
    PlayUISound(UI_SOUND_OK);
    WipePassword();
    RaCGameLoginWarning *warning = FindWarning();
    // Timing starts before the entry is checked. The early exits below open a message, and
    // ShowMessage sets the start back to 0, so a rejected entry does not time out later.
    if (warning)
        warning->StartTimeout();
    const std::string id = TextOf(m_IdEdit);
    std::string password = TextOf(m_PasswordEdit);
    if (password.empty() || id.empty())
    {
        if (warning)
            warning->ShowMessage(RaCGameLoginWarning::KIND_INPUT_ERROR);
        return;
    }
    // Blocks a second login from the button or from Enter while this one runs. Confirming a
    // warning allows it again through ResetInput.
    m_LoginEnabled = 0;
    m_Id = id;
    // The length rule counts UTF-16 characters of at most 32 converted.
    char16_t wide[33] = {};
    // The array has 33 zeroed elements, so 32 converted ones still leave a terminator for the
    // length count. An id of 24 characters passes and one of 25 is refused.
    MultiToWide(m_Id.c_str(), wide, 32);
    if (std::char_traits<char16_t>::length(wide) > MAX_ID_CHARS)
    {
        Wipe(password);
        if (warning)
            warning->ShowMessage(RaCGameLoginWarning::KIND_INPUT_ERROR);
        return;
    }
    // The boxes must keep the submitted text, because on a first attempt SetAuthType reads them
    // again once the type is known.
    SetInputLocked(true);
    m_Password = password;
    Wipe(password);
    // A negative type means that no connection has announced one yet, so nothing but the connect
    // message goes out here and the credentials follow from SetAuthType.
    if (m_AuthType < 0)
        SendMsg(SENDER_UI, RECEIVER_SERVER, MSG_CONNECT_LOGIN, 1, DWORD_PTR(0), DWORD_PTR(0));
    else
    {
        RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr();
        // A refused request would only time out as if the server never answered.
        if (!sender || !sender->SendLoginAuthReq(m_Id.c_str(), m_Password.c_str(), m_AuthType))
        {
            WipePassword();
            if (warning)
                warning->ShowMessage(RaCGameLoginWarning::KIND_INPUT_ERROR);
        }
    }
    SaveLoginIni(m_Id.c_str());
}

bool RaCGameLoginFrame::OnNotify(MIBase2D *sender, uint32_t code)
{
    if (code == NOTIFY_CLICK && sender)
    {
        switch (sender->GetControlID())
        {
        case ID_LOGIN:
            if (m_LoginEnabled)
                DoLogin();
            break;
        case ID_EXIT:
            PlayUISound(UI_SOUND_CANCEL);
            PostMsg(SENDER_UI, SENDER_UI, MSG_END_GAME, 0, DWORD_PTR(0), DWORD_PTR(0));
            ShowChildren(false);
            break;
        case ID_MEMBER_SITE:
            RaOpenMemberSite();
            break;
        case ID_REMEMBER:
            // Changes only the member; the file gets the new value the next time SaveLoginIni
            // runs, for instance at the end of DoLogin.
            m_RememberId = !m_RememberId;
            break;
        default:
            break;
        }
    }
    return RaCFrameCommon::OnNotify(sender, code);
}

// Searches depth first: a child is compared before its own children, and they are searched before
// its next sibling. The starting node itself is not compared, and null means that no descendant
// has the id.
MIBase2D *RaCGameLoginFrame::FindDescendant(MIBase2D *node, int32_t id)
{
    for (MPOSITION p = node->Begin(); p != node->End(); p = p->next)
    {
        MIBase2D *child = static_cast<MIBase2D *>(p->item);
        if (child->GetControlID() == id)
            return child;
        if (MIBase2D *found = FindDescendant(child, id))
            return found;
    }
    return nullptr;
}

void RaCGameLoginFrame::KeyInput(int32_t key, uint32_t flags)
{
    // Once these conditions hold, Enter is used up here even if the login button is missing or
    // hidden; in other cases the key goes to the base class.
    if ((flags & 1) && key == KEY_ENTER && IsVisible() && m_LoginEnabled)
    {
        MIBase2D *button = FindDescendant(Self(), ID_LOGIN);
        if (button && button->IsVisible())
            DoLogin();
        return;
    }
    RaCFrameCommon::KeyInput(key, flags);
}

void RaCGameLoginFrame::SwitchFocus()
{
    MIPageContext *context = GetPageContext();
    MIBase2D *focus = context ? context->GetFocus() : nullptr;
    if (!focus)
        return;
    if (focus->GetControlID() == ID_ID_EDIT && m_PasswordEdit)
        m_PasswordEdit->SetFocus();
    else if (focus->GetControlID() == ID_PASSWORD_EDIT && m_IdEdit)
        m_IdEdit->SetFocus();
}

// Empties the password box but leaves m_Password alone. RaCGameLoginWarning::OnConfirm relies on
// this: it calls this method first and still has the kept password for the kick-out request.
void RaCGameLoginFrame::ResetInput()
{
    if (m_PasswordEdit)
        m_PasswordEdit->SetText("");
    m_LoginEnabled = 1;
    // A remembered account stays in its box and the password is typed next, as the set-up chose.
    MString id;
    if (m_IdEdit)
        m_IdEdit->GetText(&id);
    if (m_RememberId && id.GetLength() > 0 && m_PasswordEdit)
        m_PasswordEdit->SetFocus();
    else if (m_IdEdit)
        m_IdEdit->SetFocus();
}

// Disabling also wipes the kept password, so do not call it with 0 while a resend may still need
// that password.
void RaCGameLoginFrame::SetLoginEnabled(int enabled)
{
    m_LoginEnabled = enabled;
    if (!enabled)
        WipePassword();
}

void RaCGameLoginFrame::SetInputLocked(bool locked)
{
    if (m_IdEdit)
        m_IdEdit->SetStyle(STYLE_LOCKED, locked);
    if (m_PasswordEdit)
        m_PasswordEdit->SetStyle(STYLE_LOCKED, locked);
}

// A failed send opens the input error message, which calls back here with -1. That call stores the
// value and returns at once, so the recursion ends and the next DoLogin connects afresh.
void RaCGameLoginFrame::SetAuthType(int type)
{
    m_AuthType = type;
    if (type < 0)
        return;
    RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr();
    if (!sender)
        return;
    const std::string id = TextOf(m_IdEdit);
    std::string password = TextOf(m_PasswordEdit);
    const int sent = sender->SendLoginAuthReq(id.c_str(), password.c_str(), type);
    Wipe(password);
    if (!sent)
        if (RaCGameLoginWarning *warning = FindWarning())
            warning->ShowMessage(RaCGameLoginWarning::KIND_INPUT_ERROR);
}

const char *RaCGameLoginFrame::GetId() const
{
    return m_Id.c_str();
}

// Points into m_Password, so it must not be kept across WipePassword or a new login attempt.
const char *RaCGameLoginFrame::GetPassword() const
{
    return m_Password.c_str();
}

int RaCGameLoginFrame::GetAuthType() const
{
    return m_AuthType;
}

// Changes the box and the file but not m_Id, so GetId still returns the id of the last attempt.
void RaCGameLoginFrame::SetIdAndSave(const char *id)
{
    if (!id)
        id = "";
    if (m_IdEdit)
        m_IdEdit->SetText(id);
    SaveLoginIni(id);
}

void RaCGameLoginFrame::SaveLoginIni(const char *id)
{
    if (!id)
        id = "";
    // The field needs room for the terminating zero: 31 bytes fit, 32 do not. A longer id leaves
    // the field all zeros, which ReadLoginIni reads as an empty id.
    const size_t length = std::strlen(id);
    unsigned char bytes[INI_BYTES] = {};
    std::memcpy(bytes, &m_RememberId, 4);
    // A cut id would name another account: one that does not fit is not remembered.
    if (length < INI_ID_BYTES)
        std::memcpy(bytes + 4, id, length);
    else
    {
        static bool s_Logged = false;
        if (!s_Logged)
            g_Log.Print("RaCGameLoginFrame: the id is too long for login.ini and is not remembered\n");
        s_Logged = true;
    }
    // The new file replaces the old one in one step, so that a full disk leaves the old one whole.
    const std::string path = LoginIniPath();
    const std::string temporary = path + ".new";
    HANDLE file = CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    bool written = false;
    if (file != INVALID_HANDLE_VALUE)
    {
        DWORD done = 0;
        written = WriteFile(file, bytes, sizeof(bytes), &done, nullptr) && done == sizeof(bytes);
        // CloseHandle stands first so that the handle is closed even after a failed write; a
        // failed close also counts as not written.
        written = CloseHandle(file) && written;
    }
    if (!written || !MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING))
    {
        DeleteFileA(temporary.c_str());
        g_Log.Print("RaCGameLoginFrame: cannot write %s\n", path.c_str());
    }
    // The help manager takes the id as its user name, written or not.
    if (QxCParamNode *node = NewParam())
    {
        node->Clear();
        node->nType = QxCParamNode::TYPE_BUFFER;
        // One byte more than the length, so the terminating zero travels along. The buffer is a
        // copy because the message is posted and the caller's id may be gone when it is handled.
        node->pBuffer = new char[length + 1];
        std::memcpy(node->pBuffer, id, length + 1);
        node->dwValue2 = static_cast<DWORD>(length + 1);
        PostMsg(SENDER_UI, RECEIVER_HELP_MGR, MSG_HELP_USER, 0, node, DWORD_PTR(0));
    }
}

void RaCGameLoginFrame::WipePassword()
{
    Wipe(m_Password);
}

void RaCGameLoginFrame::SetFrameRoot(RaCFrameRoot *root)
{
    m_FrameRoot = root;
}

int RaCGameLoginFrame::GetRememberId() const
{
    return m_RememberId;
}

int RaCGameLoginFrame::IsLoginEnabled() const
{
    return m_LoginEnabled;
}
