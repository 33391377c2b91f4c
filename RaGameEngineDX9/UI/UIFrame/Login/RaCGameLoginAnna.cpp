/*
 * Shows the login panel together with the scene behind it. InitFrame places the panel, empties its
 * edit boxes, sets up the login frame it holds and requests the picture. Show starts and stops the
 * scene, whose two objects are remembered by id, with 0 meaning that none exists. FinishFrame also
 * stops the scene, and Draw adds the picture on top of the panel once its texture is there.
 */
#include "RaCGameLoginAnna.h"

#include "RaCGameConfigMgr.h"
#include "RaCGameEngine.h"
#include "RaCGameLoginFrame.h"
#include "RaCTextureImage.h"
#include "RaGameAPI.h"
#include "RaWindowCodes.h"

#include "MClassRecord.h"
#include "MEditBox.h"

using namespace RaWindowCodes;

namespace
{
enum
{
    RECEIVER_LIGHT_MGR = -11,
    MSG_CREATE_OBJECT = 16,
    MSG_DESTROY_OBJECT = 17,
    MSG_TITLE_LIGHT = 71,
    KIND_TITLE = 61,
    KIND_MIST = 62,
    PANEL_LEFT_OF_CENTRE = 136,
    PANEL_TOP = 27,
    PICTURE_LEFT = 20,
    PICTURE_ABOVE_BOTTOM = 148,
};

const char PICTURE_FILE[] = "SobetingBi.tga";

MObject *CreateLoginAnna()
{
    return new RaCGameLoginAnna;
}
} // namespace

MClassRecord RaCGameLoginAnna::s_Class("RaCGameLoginAnna", &RaCFrameCommon::s_Class, CreateLoginAnna, 0x2087087,
                                       MClassRecord::REGISTER_LATER);

RaCGameLoginAnna::RaCGameLoginAnna() : m_TitleObject(0), m_MistObject(0), m_Picture(0)
{
}

// Gives back only the picture. The scene is ended by Show(false) or FinishFrame, so one of them
// has to come before the destruction of a shown panel.
RaCGameLoginAnna::~RaCGameLoginAnna()
{
    ReleasePicture();
}

const MClassRecord *RaCGameLoginAnna::GetRuntimeClass() const
{
    return &s_Class;
}

int RaCGameLoginAnna::GetGroup()
{
    return GROUP;
}

void RaCGameLoginAnna::InitFrame()
{
    RaCFrameCommon::InitFrame();
    unsigned long width = 1024;
    GetGameConfig(RAGAMECFG_WIDTH, &width);
    // On a 1024 wide screen x is 512 - 136 = 376. The offset is fixed and does not follow the
    // width of the panel.
    const POINT position = {static_cast<int32_t>(width / 2) - PANEL_LEFT_OF_CENTRE, PANEL_TOP};
    SetPosition(&position);
    for (MPOSITION p = Begin(); p != End(); p = p->next)
        if (auto *edit = dynamic_cast<MEditBox *>(static_cast<MIBase2D *>(p->item)))
            edit->SetText("");
    // The login frame is a child with a set-up of its own, which is run from here; it then gets
    // the same frame root as this panel.
    for (MPOSITION p = Begin(); p != End(); p = p->next)
        if (auto *login = dynamic_cast<RaCGameLoginFrame *>(static_cast<MIBase2D *>(p->item)))
        {
            login->InitFrame();
            login->SetFrameRoot(GetFrameRoot());
        }
    LoadPicture();
}

void RaCGameLoginAnna::LoadPicture()
{
    RaLoadUIPicture(m_Picture, PICTURE_SIZE, PICTURE_SIZE, PICTURE_FILE);
}

void RaCGameLoginAnna::ReleasePicture()
{
    RaReleaseUIPicture(m_Picture);
}

RaCGameLoginFrame *RaCGameLoginAnna::GetLoginFrame()
{
    for (MPOSITION p = Begin(); p != End(); p = p->next)
        if (auto *login = dynamic_cast<RaCGameLoginFrame *>(static_cast<MIBase2D *>(p->item)))
            return login;
    return nullptr;
}

void RaCGameLoginAnna::Show(bool show)
{
    RaCFrameCommon::Show(show);
    if (show)
        StartScene();
    else
        StopScene();
}

// The ids guard against a second pair of objects when Show(true) comes twice. The light message
// goes out each time.
void RaCGameLoginAnna::StartScene()
{
    if (!m_TitleObject)
    {
        SendMsg(SENDER_UI, RECEIVER_ENGINE, MSG_CREATE_OBJECT, KIND_TITLE, DWORD_PTR(0), DWORD_PTR(0));
        // Has to follow the send directly, as it reads the id of whichever object was created
        // last. That is also why the creation is sent and not posted.
        m_TitleObject = GetLastCreatedObjectID();
    }
    if (!m_MistObject)
    {
        SendMsg(SENDER_UI, RECEIVER_ENGINE, MSG_CREATE_OBJECT, KIND_MIST, DWORD_PTR(0), DWORD_PTR(0));
        m_MistObject = GetLastCreatedObjectID();
    }
    PostMsg(SENDER_UI, RECEIVER_LIGHT_MGR, MSG_TITLE_LIGHT, 0, DWORD_PTR(0), DWORD_PTR(0));
}

void RaCGameLoginAnna::StopScene()
{
    // Sent even when no scene is running, for instance when FinishFrame follows Show(false).
    SendMsg(SENDER_UI, RECEIVER_LIGHT_MGR, MSG_TITLE_LIGHT, 1, DWORD_PTR(0), DWORD_PTR(0));
    // Going through pointers to the members lets the loop clear both ids, so a second stop posts
    // no destroy message and the next StartScene creates new objects.
    for (int *object : {&m_TitleObject, &m_MistObject})
    {
        if (*object)
            PostMsg(SENDER_UI, RECEIVER_ENGINE, MSG_DESTROY_OBJECT, *object, DWORD_PTR(0), DWORD_PTR(0));
        *object = 0;
    }
}

void RaCGameLoginAnna::Draw(MRenderer *renderer, const POINT *offset)
{
    RaCFrameCommon::Draw(renderer, offset);
    VaCTexture *texture = RaGetUIPicture(m_Picture);
    if (!texture)
        return;
    unsigned long height = 768;
    GetGameConfig(RAGAMECFG_HEIGHT, &height);
    RaCTextureImage image;
    // With a height of 768 the top edge is 768 - 148 = 620, so the 128 high picture ends at 748,
    // 20 above the bottom, matching its distance of 20 from the left.
    image.Draw(renderer, texture, PICTURE_LEFT, static_cast<int32_t>(height) - PICTURE_ABOVE_BOTTOM, PICTURE_SIZE,
               PICTURE_SIZE, 0xFFFFFFFF);
}

void RaCGameLoginAnna::BringToFront()
{
    RaCFrameCommon::BringToFront();
    ShowChildren(true);
}

void RaCGameLoginAnna::FinishFrame()
{
    StopScene();
}

int RaCGameLoginAnna::GetTitleObject() const
{
    return m_TitleObject;
}

int RaCGameLoginAnna::GetMistObject() const
{
    return m_MistObject;
}

int RaCGameLoginAnna::GetPicture() const
{
    return m_Picture;
}
