// RaCGameNewFriendFrame: the phone page's window that registers a phone number under a name as a
// friend. The server answers through the friends process, which updates the phone book; the window
// only sends the request and hides.
#pragma once

#include "RaCFrameCommon.h"

#include <cstdint>
#include <string>

class MEditBox;

class RaCGameNewFriendFrame : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        ID_SUBMIT = 69888,
        ID_CLOSE = 69889,
        ID_NAME = 69890,
        ID_PHONE = 69891,
        PHONE_DIGITS = 8,
        GROUP = 8,
        DETAIL_OPEN = 7, // game detail 7: 3 while the window is up
    };

    static MClassRecord s_Class; // "RaCGameNewFriendFrame", class id 0x2087015, made from page data

    RaCGameNewFriendFrame();
    ~RaCGameNewFriendFrame() override;

    const MClassRecord *GetRuntimeClass() const override;
    // The base's, centred on the screen, every edit box emptied, the name and phone boxes kept (the
    // phone box takes digits only).
    void InitFrame() override;
    int GetGroup() override;
    // Showing sets game detail 7 to 3, hiding after a showing back to 0.
    void Show(bool show) override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;

    // Both boxes emptied, the name box focused, the window in front and shown.
    void OpenNewFriend();
    // The registration request for a name and a number of eight digits, then hidden; otherwise the
    // window stays as it is.
    void Submit();
    // Tab: the focus goes from either box to the other.
    void MoveFocus(int back);

  private:
    bool m_bOpen; // shown since the last hiding (the page's own start-up showing aside)
    MEditBox *m_NameBox;
    MEditBox *m_PhoneBox;
    std::string m_Name;  // the name last read
    std::string m_Phone; // the number last read
};
