// RaCGameLoginAnna: the login panel. It holds the login frame, runs the title scene (the title and
// mist objects) while it is shown, and draws the panel picture in the screen's lower left corner.
#pragma once

#include "RaCFrameCommon.h"

#include <cstdint>

class RaCGameLoginFrame;

class RaCGameLoginAnna : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        GROUP = 1,
        PICTURE_SIZE = 128,
    };

    static MClassRecord s_Class; // "RaCGameLoginAnna", class id 0x2087087, made from page data

    RaCGameLoginAnna();
    ~RaCGameLoginAnna() override;

    const MClassRecord *GetRuntimeClass() const override;
    int GetGroup() override;
    void InitFrame() override;
    void BringToFront() override;
    void FinishFrame() override;
    void Show(bool show) override;
    void Draw(MRenderer *renderer, const POINT *offset) override;

    void LoadPicture();
    void ReleasePicture();
    // The first child that is a login frame, or null.
    RaCGameLoginFrame *GetLoginFrame();
    void StartScene();
    void StopScene();

    int GetTitleObject() const;
    int GetMistObject() const;
    int GetPicture() const;

  private:
    int m_TitleObject;
    int m_MistObject;
    int m_Picture; // UI texture table id, 0 until loaded
};
