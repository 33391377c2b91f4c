// RaCUIMgr: the engine manager that owns the user interface's plumbing, reached at receiver -7 and
// made by the object factory (kind 12) during the game's start-up. It loads the UI kit's plug-ins
// (the window plug-in's IME and key-state objects and the renderer) and owns the service list
// through which every page reaches the renderer; it registers the game's fonts, builds the chat
// word filter from the word-list library, keeps the two screen holders that the UI draws (it does
// not own them), forwards the UI's engine messages to the in-game holder, answers screen picking
// for the UI and makes the frame bar and the five UI movies (which the engine owns). The plug-in
// objects and the word finder are its own until Finish.
#pragma once

#include "RaCBaseMgr.h"
#include "RaIPick.h"

#include "KoStr.h"
#include "MModuleManager.h"

#include "Platform/Base/WinDef.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class KoWordFinder;
class MIIme;
class MIUnknown;
class MPage;
class MRenderer;
class MServiceList;
class QxISoundMgr;
class RaCControl;
class VaIVane3D3;

// One of the UI object slots through which game objects publish records to the windows.
struct RaUIOBJECTSLOT
{
    int32_t nKind;
    const void *pObject;
};

class RaCUIMgr : public RaCBaseMgr<RaCUIMgr>, public RaIPick
{
  public:
    enum
    {
        CLASS_TYPE = 12,
        CONTROL_COUNT = 2,
        GAME_CONTROL = 1, // the in-game screen holder's index
        MOVIE_COUNT = 5,
        UIOBJECT_SLOT_COUNT = 16
    };

    static const KoCRTClass rtClass;

    RaCUIMgr();
    ~RaCUIMgr() override;

    // The device was reset: the renderer's screen rectangle from the options, then the holders.
    virtual void Restore();
    // The device is about to be lost: the renderer, then the holders.
    virtual void Invalidate();

    const KoCRTClass *GetRTClass() const override;
    int GetClassType() override;
    // The sounds, the fonts of "font.ini", the frame bar and the movies; 0 when the fonts fail.
    int Init() override;
    void Finish() override;
    // Hands the UI's messages to the in-game holder and 317 to the frame bar; always 0.
    DWORD_PTR MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override;
    void Clear() override;

    int GetCategory() override;
    int Pick(PICKING_PRECISION precision, int x, int y, PICKING_INFO &info) override;
    using RaIPick::Pick;

    // The plug-ins and the word list; 1 on success. The sound manager is only tested for null.
    int InitPlugins(VaIVane3D3 *vane3D3, QxISoundMgr *soundMgr, int thai);
    // Index 0 or 1; others are ignored. The holder is not owned.
    void RegisterControl(RaCControl *control, int index);
    // The in-game holder's page; null without one.
    MPage *GetGamePage();
    RaCControl *GetControl(int index) const;
    // Message 308 with the value to UI movie index (0 to 4); others are ignored.
    void SendToView(int index, int value);
    bool HasFilteredWord(const char *text);
    // The filter's words from a word list's text (ParseWordList), in place of the loaded ones.
    void SetWordList(const char *text);
    void CensorText(KoStr &text, char fill);
    int GetHoverButton() const;
    void SetHoverButton(int hover);

    // Case-insensitive, with the list's ignored characters; the words of the lines "word<blank or
    // tab>rest" numbered from 0. A line without a separator is skipped (logged once).
    static std::unique_ptr<KoWordFinder> ParseWordList(const char *text);
    // The text with every filtered word replaced by one fill character per character of the run.
    static std::string Censor(KoWordFinder &finder, const char *text, char fill);
    // The font file names of a "font.ini" image: its count line, then that many lines within 260
    // bytes. On failure the list is empty and error names the fault as the log line gives it.
    static std::vector<std::string> ParseFontList(const char *data, size_t size, std::string &error);
    // Whether MessageProc hands the message number to the in-game screen holder's dispatcher.
    static bool IsDispatched(int msg);

    MRenderer *GetRenderer() const;
    MServiceList *GetServiceList() const;
    MIIme *GetIME() const;
    MIUnknown *GetKeyState() const;
    VaIVane3D3 *GetVane3D3() const;
    int GetFrameBarID() const;
    int GetMovieID(int index) const;

    // The UI object slots 0 to 15; other indices change nothing and read 0 or null. Kind 5 marks a
    // pointer to a record, kind 1 a pointer to a 32-bit value; 0 is an empty slot.
    void SetUIObjectSlot(int index, int kind, const void *pointer);
    void ClearUIObjectSlot(int index);
    // The 32-bit value the slot's pointer points at (a record's first word).
    int GetUIObjectSlot(int index) const;
    // The byte the slot's pointer points at.
    uint8_t GetUIObjectSlotFlag(int index) const;
    const void *GetUIObjectSlotValue(int index) const;

  private:
    int LoadFonts();
    void UnloadFonts();
    void LoadWordList(HMODULE library);

    MModuleManager m_ModuleMgr;
    MServiceList *m_pServiceList; // one reference
    MRenderer *m_pRenderer;       // one reference
    MIUnknown *m_pKeyState;       // one reference
    MIIme *m_pIME;                // one reference
    HMODULE m_hWordLib;           // valid only inside InitPlugins
    std::unique_ptr<KoWordFinder> m_pWordFinder;
    int32_t m_nFontCount;
    std::vector<KoStr> m_pFontPaths;
    RaCControl *m_pControl[CONTROL_COUNT];
    RaUIOBJECTSLOT m_UIObjectSlots[UIOBJECT_SLOT_COUNT];
    VaIVane3D3 *m_pVane3D3;
    int32_t m_nFrameBarId;
    int32_t m_nMovieId[MOVIE_COUNT];
    int32_t m_nHoverButton;
};
