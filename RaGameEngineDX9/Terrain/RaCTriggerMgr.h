// RaCTriggerMgr: the client side of the field's triggers. It holds the button areas of the loaded
// map (from its ".ctg" file) and tells the server when my avatar walks into or out of one; it keeps
// the five trigger parameters the conditions read (my avatar's x and z among them); and it carries
// out the trigger actions the server announces: objects, warps and minimap icons on the loaded map,
// alarm and printed messages, trigger sounds and music, effects, movies, the motion map and the
// water. The map (game detail 3), the water (4) and my avatar (0) are looked up for each call.
// A singleton engine object of factory kind 17 (class type 17); the engine owns it, and it owns
// its triggers, its sixteen trigger-sound entries and the names of its two sound tables.
#pragma once

#include "RaSTriggerMinimapIcon.h"
#include "RaCBaseMgr.h"
#include "RaCPrintMessage.h"
#include "RaCTrigger.h"

#include "VaMatrix4.h"
#include "VaVector3.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

// The wire's enums the actions take (SbMsgEnums.h).
namespace SBMSG
{
enum _TypeObject : int32_t;
enum DESC_COUNTER : int32_t;
enum TYPE_COUNTER : int32_t;
enum DESC_TIMER : int32_t;
} // namespace SBMSG

class DecryptManager;
class QxISound;
class QxIStream;
class RaCTrHMapNvMesh;
class RaCTrWater;

// The minimap's icon kinds and how an icon is shown.
enum _TypeMinimapIcon : int32_t
{
    RaMINIMAP_NONE = 0,
    RaMINIMAP_WARP = 1,
    RaMINIMAP_LOBBY = 8,
    RaMINIMAP_GUIDE_BOARD = 9,
    RaMINIMAP_LOCKER = 10,
    RaMINIMAP_DANCE = 11,
    RaMINIMAP_HAIR_SHOP = 12
};

enum _TypeIconDisplay : int32_t
{
    RaICON_DISPLAY_NORMAL = 1,
    RaICON_DISPLAY_DIM = 4 // in a school zone, or while game detail 7 is 1
};

enum RAMOVIE_TYPE : int32_t
{
    RAMOVIE_STOP = 0,
    RAMOVIE_PLAY = 1
};

// One trigger sound playing, or a free entry.
struct RaSTriggerSound
{
    int32_t nTriggerSoundID;
    QxISound *pSound;
};

class RaCTriggerMgr : public RaCBaseMgr<RaCTriggerMgr>
{
  public:
    static const KoCRTClass rtClass;
    enum
    {
        CLASS_TYPE = 17,
        PARAM_COUNT = 5,
        SOUND_ENTRIES = 16,
        CLT_ARCHIVE = 24,
        NAME_BYTES = 65, // a lobby's or guide board's name in the icon block, with its zero
        TEXT_WARP = 1707,
        DETAIL_AVATAR = 0,
        DETAIL_MAP = 3,
        DETAIL_WATER = 4,
        DETAIL_DIALOG = 7,
        UI_MGR = -7,
        ALL_OBJECTS = -2,
        MSG_MOVIE = 84,
        MSG_MOTION_MAP_CHANGED = 97,
        MSG_MINIMAP_INSERT = 290, // value 1 the icon block; value 2 a node with (x, 0, z) or 0
        MSG_MINIMAP_REMOVE = 291, // value 1 the icon kind, value 2 the id
        MSG_MINIMAP_CLEAN = 292,
        RDR_MOTION_MAP = 40,
        RDR_UPDATE_MOTION_MAP = 41,
        ALARM_TIME = 2300, // milliseconds
    };

    RaCTriggerMgr();
    ~RaCTriggerMgr() override;
    RaCTriggerMgr(const RaCTriggerMgr &) = delete;
    RaCTriggerMgr &operator=(const RaCTriggerMgr &) = delete;

    const KoCRTClass *GetRTClass() const override;
    int GetClassType() override;
    // Five parameters, sixteen sound entries, the sound table then the music table: 0 when
    // "MATCHING_SOUND.clt" (before the music table) or "MATCHING_BGM.clt" is missing or unreadable.
    int Init() override;
    void Finish() override;
    DWORD_PTR MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override;
    // The trigger sounds that ended give their entries back.
    void Action(float elapsedSeconds) override;
    // Everything freed: triggers, music, sounds, entries, tables.
    void Clear() override;

    void SetPrintMessageID(int id);
    void SetRealTimeMovieID(int id);

    // Triggers and parameters. Only buttons are kept; the others take their arguments and keep
    // nothing.
    void AddTriggerButton(int id, const float &minX, const float &maxZ, const float &maxX, const float &minZ);
    void AddTriggerPCIn(int id, const float &minX, const float &maxZ, const float &maxX, const float &minZ);
    void AddTriggerPCOut(int id, const float &minX, const float &maxZ, const float &maxX, const float &minZ);
    void AddTriggerPCStatus(int id, int param, RaETrgConOperator op, const float &value);
    // Parameters 0 to 4; nothing is re-tested.
    void SetTriggerParam(RaETriggerParam param, const float &value);
    // Parameters 0 to 4; changing 0 or 1 re-tests the triggers and reports the buttons.
    void UpdateTriggerParam(RaETriggerParam param, const float &value);
    // Stops the trigger sounds and releases the printed messages; triggers and music stay.
    void UnloadTrigger();
    // The map's buttons and the other lists emptied, when a new field replaces the map.
    void RemoveAllTriggers();

    // The server's objects and their minimap icons.
    void AddObject(int id, SBMSG::_TypeObject type, int nameKey, int objectID, int model, float x, float z,
                   unsigned char direction, unsigned char unused, unsigned char open);
    void DestroyObject(int id);
    void SetVisibleObject(int id, int visible);
    void ChangeObjectState(int id, int state);
    void CleanAllObject();
    void InsertMinimapObject(_TypeMinimapIcon icon, int id, _TypeIconDisplay display, int hasPosition, float x, float z,
                             int nameKey);
    void RemoveMinimapObject(_TypeMinimapIcon icon, int id);

    // Trigger actions: objects and warps on the map.
    int ActAddObject(float x, float z, int objectID, int model, char direction, int use, int p7, int p8, int p9,
                     int p10, int p11, int p12, int p13);
    void ActRemoveObject(int objectID, int force);
    void ActChangeObjectStatus(int objectID, int kind, int value);
    void ActDestroyObject(int objectID, int flag);
    void ActSetObjectAnimation(int objectID, unsigned animation, int a, int b, int c);
    void ActAddWarp(int warpID, float x, float z, int objectID, int model, char direction, int destination);
    void ActRemoveWarp(int warpID);
    // Messages.
    void ActShowAlmType1Message(const char *title, const char *text);
    void ActShowAlmType2Message(const char *text);
    void ActHideAllAlmMessage();
    void ActCreatePrintMessage(RAEPRTMSGTYPE type, const char *text, int style1, unsigned long colour1,
                               const char *text2, int style2, unsigned long colour2);
    void ActCreateCounter(RAEPRTMSGTYPE type, int current, int target, int display, SBMSG::DESC_COUNTER desc,
                          SBMSG::TYPE_COUNTER kind);
    void ActCreateTimer(RAEPRTMSGTYPE type, int start, int end, int action, int display, SBMSG::DESC_TIMER desc,
                        int key);
    void ActUpdateCount(RAEPRTMSGTYPE type, int count);
    void ActSetCounterColor(RAEPRTMSGTYPE type, int *const limits, int *const colours);
    void ActSetTimerColor(RAEPRTMSGTYPE type, int *const limits, int *const colours);
    void ActSetPrintBossState(int state);
    void ActReleasePrintMessage(RAEPRTMSGTYPE type, int key);
    void ReleaseMessageAll();
    // Sounds and music.
    void ActPlaySound(int triggerSoundID, int soundID, int isMusic, int playArg);
    void ActStopSound(int triggerSoundID, int isMusic);
    void ActStopBGM();
    void ActChangeBGM(const char *name);
    // Effects and movies.
    void ActAddEffect(int ownerID, unsigned long skillID, const VaVector3 &position, char direction);
    void ActRemoveEffect(int ownerID, unsigned long skillID);
    void ActPlayMovie(RAMOVIE_TYPE type, int number);
    void ActStopMovie();
    // The motion map.
    void ActChangeMotionMap(int left, int top, int right, int bottom, int kind, int notify);
    void ActUpdateMotionMap();
    // The water.
    void ActChangeWaterHeight(int surfaceID, int level, float seconds);
    void ActChangeWaterTexture(int surfaceID, char texture0, char texture1);
    void ActChangeWaterMat(int surfaceID, int layer0, int layer1, float seconds0, float seconds1);

    // Directions 0 to 7 turn by 45 degrees from +z toward +x; any other gives the identity.
    static VaMatrix4 MakeDirectionMatrix(char direction);
    // The minimap icon of a server object's type; none (0) for a type without one.
    static _TypeMinimapIcon ObjectIcon(int type);

    // The two tables: 0 the sounds ("MATCHING_SOUND.clt"), 1 the music ("MATCHING_BGM.clt"). The
    // rows of deciphered bytes join the table: 0 when they end before the rows they announce.
    static const char *GetFileName(int table);
    int LoadRows(int table, DecryptManager &data);

    // Read-only views for the tests.
    float GetParameter(int index) const;
    const std::vector<RaCTrigger *> &GetButtons() const;
    size_t GetPlayingSoundCount() const;
    size_t GetFreeSoundCount() const;
    // The table's name of the id; null when the table has none.
    const char *FindSoundName(int id, int isMusic) const;
    QxIStream *GetStream() const;
    int GetPrintMessageID() const;
    int GetRealTimeMovieID() const;

  private:
    void UpdateTriggerPCInOutParam(RaETriggerParam param);
    void UpdateTriggerButtonParam(RaETriggerParam param);
    static void DestroyList(std::vector<RaCTrigger *> &list);
    static void FreeTable(std::map<int32_t, char *> &table);
    static int LoadTable(const char *name, std::map<int32_t, char *> &table);
    static int ReadTable(DecryptManager &data, std::map<int32_t, char *> &table);
    _TypeIconDisplay IconDisplay();
    RaCTrHMapNvMesh *Map();
    RaCTrWater *Water();
    RaCPrintMessage *Print();
    QxCObject *Avatar();
    void ReturnSound(size_t playing);

    std::vector<float> m_Params;
    std::vector<RaCTrigger *> m_PCIn;
    std::vector<RaCTrigger *> m_PCOut;
    std::vector<RaCTrigger *> m_PCStatus;
    std::vector<RaCTrigger *> m_Buttons;
    int32_t m_nPrintMessageID;  // -1 until set
    int32_t m_nRealTimeMovieID; // -1 until set
    QxIStream *m_pStream;       // the music playing; null when none
    std::vector<RaSTriggerSound *> m_PlayingSounds;
    std::vector<RaSTriggerSound *> m_FreeSounds;
    std::map<int32_t, char *> m_SoundTable; // names without extension, owned
    std::map<int32_t, char *> m_MusicTable;
};
