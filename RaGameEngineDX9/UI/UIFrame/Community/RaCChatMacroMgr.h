// RaCChatMacroMgr: the rest of the game's way to the chat macros, which live in the macro frame.
// One instance at a time, made by the frame's set-up and deleted with the frame; while none lives
// (no macro page) the macros read empty and nothing is loaded or saved. The file is
// "<account id>.qdm" in the user's data folder, as every file the game writes for its player (the
// install may be read-only); an account id that could name a file outside that folder gives no
// file.
#pragma once

#include <string>

class RaCChatMacroFrame;

class RaCChatMacroMgr
{
  public:
    explicit RaCChatMacroMgr(RaCChatMacroFrame *frame);
    ~RaCChatMacroMgr();
    RaCChatMacroMgr(const RaCChatMacroMgr &) = delete;
    RaCChatMacroMgr &operator=(const RaCChatMacroMgr &) = delete;

    // Null while none lives.
    static RaCChatMacroMgr *GetSingletonPtr();

    // Empty outside 0 to 9.
    std::string GetMacroText(int index) const;
    // The login answer that takes the player into the game.
    void LoadChatMacros();
    // The in-game control's finish and the leave through the confirm box; nothing without an
    // account id.
    void SaveChatMacros();

    // The macro file of the logged-in account; empty without an id or for an id holding "/", "\"
    // or ".." (logged).
    static std::string GetMacroFileName();

  private:
    RaCChatMacroFrame *m_pFrame; // not owned: the frame owns this manager

    static RaCChatMacroMgr *ms_pInstance;
};
