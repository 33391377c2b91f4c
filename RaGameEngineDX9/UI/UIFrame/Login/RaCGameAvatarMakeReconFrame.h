// RaCGameAvatarMakeReconFrame: the final check of character creation. It shows every choice again
// (name, birthday, blood type, phone number, gender and appearance) and lets the player change all
// but the phone number; the create button sits in a frame of its own (RaCGameAvatarMakeAllOK),
// whose click comes back through the UI manager as ConfirmCreate. After the request has gone the
// part and gender buttons and Enter stay inactive until the next Setup.
#pragma once

#include "RaCAccessGameDetails.h"
#include "RaCFrameCommon.h"

#include <cstdint>
#include <vector>

class RaCLoginEventProcess;

class RaCGameAvatarMakeReconFrame : public RaCFrameCommon, public RaCAccessGameDetails
{
  public:
    enum : int32_t
    {
        ID_NAME = 38913,
        ID_MONTH = 38914,
        ID_DAY = 38915,
        ID_PHONE = 38917,
        ID_FIRST_BLOOD_TYPE = 38918, // 38918 + i shows blood type i
        BLOOD_TYPE_COUNT = 4,
        ID_GENDER_1 = 38928,
        ID_GENDER_2 = 38929,
        ID_HAIR_BACK = 38930,
        ID_HAIR_NEXT = 38931,
        ID_FACE_BACK = 38932,
        ID_FACE_NEXT = 38933,
        ID_SKIN_BACK = 38934,
        ID_SKIN_NEXT = 38935,
        ID_HAIR_LABEL = 38936,
        ID_FACE_LABEL = 38937,
        ID_SKIN_LABEL = 38944,
        GROUP = 2,
        PHONE_DIGITS = 4,
        KIND_BAD_DATE = 5, // login notice kinds
        KIND_BAD_PHONE = 7,
    };

    static MClassRecord s_Class; // "RaCGameAvatarMakeReconFrame", class id 0x2089800, made from page data

    RaCGameAvatarMakeReconFrame();
    ~RaCGameAvatarMakeReconFrame() override;

    const MClassRecord *GetRuntimeClass() const override;
    int GetGroup() override;
    // At (750, 160), the edit boxes emptied, the month and day boxes "01".
    void InitFrame() override;
    // Focused, the controls shown, the pictures showing the blood type and the labels the positions.
    void BringToFront() override;
    // The pickers close; a blood-type picture is chosen (also after the request went), the background
    // drags.
    bool OnLButtonDown(const POINT *pt) override;
    // While editable: the gender and page buttons; every click brings the create button and the frame
    // to the front.
    bool OnNotify(MIBase2D *sender, uint32_t code) override;
    // While shown and editable, with the create button frame loaded: Enter creates when the button is
    // enabled (disabling it); another key enables it again.
    void KeyInput(int32_t key, uint32_t flags) override;

    // The process kept, the choices of the creation record shown, the preview placed and set idle.
    void Setup(RaCLoginEventProcess *listener);
    // The boxes checked (date, name, phone number) and the creation request sent.
    void ConfirmCreate();
    void SetEditable(int editable);
    // The pickers' choice into the box and the field, when the box is there.
    void SetBirthMonth(int month);
    void SetBirthDay(int day);
    void ApplyHair();
    void ApplyFace();
    void ApplySkin();
    // The gender's skin keys and the three lists' sizes.
    void RebuildSkinList();

    int GetGender() const;
    int GetHair() const;
    int GetFace() const;
    int GetSkin() const;
    int GetBloodType() const;
    int GetBirthMonth() const;
    int GetBirthDay() const;
    int GetEditable() const;

  private:
    void ShowBloodType();
    void SelectGender(int gender);

    int32_t m_HairIndex;
    int32_t m_HairCount;
    int32_t m_FaceIndex;
    int32_t m_FaceCount;
    int32_t m_SkinIndex;
    int32_t m_SkinCount;
    int32_t m_Gender;
    int32_t m_Hair;
    int32_t m_Face;
    int32_t m_Skin;
    int32_t m_BloodType;
    int32_t m_BirthMonth;
    int32_t m_BirthDay;
    int32_t m_PhoneNumber;
    int32_t m_Editable;
    int32_t m_Preview; // the player's avatar object
    std::vector<int32_t> m_SkinKeys;
    RaCLoginEventProcess *m_Listener; // borrowed
};
