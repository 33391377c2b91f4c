// RaCGameAvatarMakePartsFrame: the appearance step of character creation. The player picks one of
// two genders and pages through the gender's hair, face and skin lists; every change goes at once
// to the player's avatar (game detail 0), which shows it on the 3D preview. OK keeps the choice in
// the creation record and fades to the final check.
#pragma once

#include "RaCAccessGameDetails.h"
#include "RaCFrameCommon.h"

#include "VaMatrix4.h"

#include <cstdint>
#include <vector>

class RaCLoginEventProcess;

class RaCGameAvatarMakePartsFrame : public RaCFrameCommon, public RaCAccessGameDetails
{
  public:
    enum : int32_t
    {
        ID_GENDER_1 = 37889,
        ID_GENDER_2 = 37890,
        ID_HAIR_BACK = 37891,
        ID_HAIR_NEXT = 37892,
        ID_FACE_BACK = 37893,
        ID_FACE_NEXT = 37894,
        ID_SKIN_BACK = 37895,
        ID_SKIN_NEXT = 37896,
        ID_OK = 37897,
        ID_HAIR_LABEL = 37904,
        ID_FACE_LABEL = 37905,
        ID_SKIN_LABEL = 37906,
        GROUP = 2,
    };

    static MClassRecord s_Class; // "RaCGameAvatarMakePartsFrame", class id 0x2089400, made from page data

    RaCGameAvatarMakePartsFrame();
    ~RaCGameAvatarMakePartsFrame() override;

    const MClassRecord *GetRuntimeClass() const override;
    int GetGroup() override;
    // At (600, 300), the edit boxes emptied, OK focused, the skin keys of the gender listed.
    void InitFrame() override;
    // The labels show the three positions, then the controls show.
    void BringToFront() override;
    // Shown, OK takes the focus and the frame goes to its school's place ((700, 300) for school 1,
    // (600, 300) for school 2).
    void Show(bool show) override;
    // The gender and page buttons, and OK; the labels follow every click.
    bool OnNotify(MIBase2D *sender, uint32_t code) override;
    // Enter confirms while the frame and its OK show.
    void KeyInput(int32_t key, uint32_t flags) override;

    // The process and the preview's placement kept, then gender 2 sent whole, even when selected.
    void Setup(RaCLoginEventProcess *listener, const VaMatrix4 &placement);
    // Another gender (or force): its lists from their first entries, all sent with the placement.
    void SelectGender(int gender, bool force);
    void ApplyHair();
    void ApplyFace();
    void ApplySkin();
    void RebuildSkinList();
    void SendPlacement();
    // UI sound 2, the choice into the creation record, the controls hidden, the fade to the final
    // check.
    void ConfirmParts();

    int GetGender() const;
    int GetHair() const;
    int GetFace() const;
    int GetSkin() const;
    int GetHairIndex() const;
    int GetFaceIndex() const;
    int GetSkinIndex() const;
    const std::vector<int32_t> &GetSkinKeys() const;
    const VaMatrix4 &GetPlacement() const;

  private:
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
    std::vector<int32_t> m_SkinKeys;
    int32_t m_Preview; // the player's avatar object
    VaMatrix4 m_Placement;
    RaCLoginEventProcess *m_Listener; // borrowed
};
