// RaCLoginEventProcess: the UI event process of the screens between start-up and the game world -
// login, the waiting queue, the world and school lists, character creation, the continue screen of
// an existing character, deleting a character, the intro and the credits. It takes the login
// server's answers (engine message 180), the steps of the creation preview object (282) and calls
// of the login and creation frames. Every screen switch runs under the screen fade: the process
// starts the fade with a kind and makes the switch in OnFadeCovered, when the screen is covered. It
// is the owner of the intro and credits elements while they run. Frames are found at the moment of
// use and skipped when absent; the fade, the elements and the frames are borrowed.
#pragma once

#include "RaCUIEventProcess.h"
#include "RaIFadeListener.h"
#include "RaIIntroOwner.h"

#include "Platform/Base/WinDef.h"

#include <cstdint>
#include <string>
#include <vector>

// A world of the world list, as the world selection frame shows it: the name converted from the
// wire's UTF-16, the world id and the entry's second number, passed on unchanged.
struct RaLOGINWORLDENTRY
{
    std::string strName;
    int32_t idWorld;
    int32_t nValue;
};

// What the character-creation data holds for the creation request, as a plain record: the blood
// type as stored (the request sends it + 1).
struct RaAVATARMAKEINFO
{
    int32_t idWorld;
    char szName[64];
    int32_t phone;
    int32_t gender;
    int32_t idSchool;
    int32_t typeFace;
    int32_t typeHair;
    int32_t typeSkin;
    int32_t birthMon;
    int32_t birthDay;
    int32_t bloodType;
};

class RaCLoginEventProcess : public RaCUIEventProcess, public RaIFadeListener, public RaIIntroOwner
{
  public:
    enum
    {
        PLACEMENT_SIZE = 68, // the parameter node the preview object hands with creation step 3
        NAME_BUFFER = 256    // the narrow buffer a wire name is converted through
    };
    // What OnFadeCovered switches to.
    enum FADE_KIND
    {
        FADE_NONE = -1,
        FADE_CHARACTER_MAKING = 0,
        FADE_NEW_CHARACTER_MENU = 1,
        FADE_HIDE_LOGIN = 2,
        FADE_CHARACTER_MENU = 3,
        FADE_SELECT_WORLD = 4,
        FADE_SELECT_SCHOOL = 5,
        FADE_RECON = 6,
        FADE_CONTINUE = 7,
        FADE_JOIN_GAME = 8,
        FADE_DELETE_CHAR = 9,
        FADE_INTRO = 10,
        FADE_CREDITS = 11
    };

    RaCLoginEventProcess();
    ~RaCLoginEventProcess() override;

    int ProcessMessage(RaCSvrEventBase *msg) override;
    // The control's Finish: the music stops.
    void OnControlFinish() override;
    // A step of the creation preview object (engine message 282); for step 3 value points at the
    // 68-byte placement.
    void OnCreationStep(int step, DWORD_PTR value);
    // The engine's answer to the creation of an object this process asked for (engine message 18:
    // the factory kind and the new id): the creation preview object, which then gets its school, or
    // the continue screen's object. An object given up before its id came is destroyed then.
    void OnObjectCreated(int kind, int id);
    void OnFadeCovered() override;
    void OnFadeDone() override;
    // The login screen is shown again: preview objects gone, intro and credits stopped and hidden,
    // processing on.
    void ResetLogin();
    void SetTrustLogin(int trust);
    void DestroyPreviewObjects();

    // What the login and creation frames call.
    void ConfirmBirthdayStep();
    void FadeToCharacterMaking();
    void FadeToRecon();
    void SendCreateChar();
    void FadeToContinue();
    void FadeToCredits();
    void FadeToJoinGame();
    void FadeToDeleteChar();
    void StopMusic();
    void EndIntro() override;

    // The authentication answer's result and the grade of its character.
    void OnAuthResult(int result, int grade);
    void ShowNameCheckError(int result);
    // The phone number accepted after the birthday step: the last frames go, the preview moves on.
    void FinishPhoneStep();

    // The trigger manager's background music; null: stops it.
    static void ChangeMusic(const char *name);
    static void SetCharRenderMode(int mode);

    int GetFadeKind() const;
    int GetCreationStage() const;
    int GetNameEntryOpen() const;
    int GetWaitCount() const;
    int IsProcessing() const;
    int GetPreviewObject() const;
    int GetContinueObject() const;
    const std::vector<RaLOGINWORLDENTRY> &GetWorldList() const;

  private:
    void StartFade(int kind, DWORD colour, float fadeIn = FADE_TIME, float fadeOut = FADE_TIME);
    // Engine message 317 to the UI manager's frame bar.
    static void PostFrameBar(int wparam, int value);
    // A message to the creation preview object, while there is one.
    void PostPreview(int msg, int param, int value);

    // Frame helpers: each is skipped when the page does not hold the frame.
    void ShowFrame(const char *className);
    void HideFrame(const char *className);
    void HideAllFrames();
    void ShowError(int kind, int value);
    void ShowError(int kind);
    void ShowLoginError(int kind);
    void ShowLoginWarning(int kind);
    // The login panel's children and the warning hidden, the fade of the kind started (white).
    void HideLoginFrames(int kind);
    void ResumeFade();
    RaCFrameCommon *FindLoginFrame();

    void OnWorldList(RaCSvrEventBase *msg);
    void OnSchoolList(RaCSvrEventBase *msg);
    void OnNameCheck(int result);
    void OnPhoneCheck(int result, int phoneNum);
    void OnCreateChar(int result);
    void OnKickOut();

    static constexpr float FADE_TIME = 0.7f;
    static constexpr float FADE_HOLD = 10000.0f; // the delete keeps the screen dark until the next fade
    static constexpr DWORD WHITE = 0xFFFFFFFF;
    static constexpr DWORD BLACK = 0xFF000000;

    int32_t m_nFadeKind;
    int32_t m_nPreviewObject;  // engine id of the creation preview object (factory kind 50); 0: none
    int32_t m_bPreviewAsked;   // 1 from asking the engine for the preview object until its id comes
    int32_t m_nContinueObject; // engine id of the continue screen's object (factory kind 52); 0: none
    int32_t m_bContinueAsked;  // 1 from asking the engine for the continue object until its id comes
    // Objects asked for and given up before their ids came, by kind: destroyed when the ids come.
    int32_t m_nPreviewsUnwanted;
    int32_t m_nContinuesUnwanted;
    std::vector<RaLOGINWORLDENTRY> m_WorldList;
    int32_t m_bProcessing;    // 0 after a kick-out notice, until ResetLogin
    int32_t m_bHideErrorNext; // the wait notice: the next message first hides the error box
    int32_t m_nCreationStage; // 0 none, 1 name accepted, 2 birthday done, 3 phone accepted
    int32_t m_nNameEntryOpen; // 1 while the name step is open, 2 after the final check screen
    int32_t m_nWaitCount;     // places ahead in the login queue
    int32_t m_bTrustLogin;    // 1 while the launcher-supplied login runs
};
