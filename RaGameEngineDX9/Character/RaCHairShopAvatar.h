// RaCHairShopAvatar: the preview of the player's character in the hair shop (class type and factory
// kind 32). Shown (engine message 91 with 1), it dresses itself once from what the player's own
// avatar publishes to the user interface - gender, face, skin and the worn items - without hair,
// and the shop shows a candidate hair on it through its twin (356). It lives outside the server's
// world: nothing the server sends makes or moves it, it is always in view and it does none of a
// character's per-frame work but its motion clock. Hidden (91 with 0), it forgets the model and the
// items.
//
// The preview owns its inventory, a copy of the player's worn items without serials; the player's
// published records are only read while the preview is built.
#pragma once

#include "RaCAccessGameDetails.h"
#include "RaCAvatar.h"

class RaCHairShopAvatar : public RaCAvatar, public RaCAccessGameDetails
{
  public:
    static const KoCRTClass rtClass;

    RaCHairShopAvatar();
    ~RaCHairShopAvatar() override;
    RaCHairShopAvatar(const RaCHairShopAvatar &) = delete;
    RaCHairShopAvatar &operator=(const RaCHairShopAvatar &) = delete;

    const KoCRTClass *GetRTClass() const override;
    int GetClassType() override;
    // Hidden and always in view.
    int Init() override;
    void Finish() override;
    DWORD_PTR MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override;
    void Action(float elapsedSeconds) override;
    // No server message describes the preview: nothing.
    void Init(void *createParam) override;
    void UnloadModel(int clearEffects) override;

  protected:
    // The preview built from the player's published records, unless the model is loaded.
    void LoadAllModels();
};
