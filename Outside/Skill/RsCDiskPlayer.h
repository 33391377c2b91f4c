// RsCDiskPlayer: the skill library's player, one instance g_DiskPlayer. It keeps the skills loaded
// from skill files (each answers at slot 0) and the instances playing them (slots 1 to 254 per
// skill id), advances the activated instances in Action and calls the game back through g_Bridge
// for every entry the skill's file times. The loading thread calls LoadAnimation while the main
// thread plays, so one lock guards every operation; the bridge is always called without it, since
// the bridge calls back (RemoveAnimation from EndAnimation). The player draws nothing.
#pragma once

#include "RsSRegion.h"
#include "VaMatrix4.h"

#include "Platform/Direct3D9/D3D9.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class ArCArchive;
class KoCIRD;
class QxISound;
class RsCAnimation;
class RsIBridgeImp;

class RsCDiskPlayer
{
  public:
    enum : int8_t
    {
        NO_SLOT = -1 // 255: the skill is not loaded, nothing was added
    };

    RsCDiskPlayer();
    ~RsCDiskPlayer();
    RsCDiskPlayer(const RsCDiskPlayer &) = delete;
    RsCDiskPlayer &operator=(const RsCDiskPlayer &) = delete;

    // The device and archive of the game; kept, not owned.
    void SetSFX(IDirect3DDevice9 *device, bool enable, KoCIRD *archive);
    // What SetSFX was given.
    IDirect3DDevice9 *GetSFXDevice();
    KoCIRD *GetSFXArchive();
    int Init();
    // Instances advance only between Start and Stop.
    int Start();
    void Stop();
    // Forgets every skill and instance, releasing the instances' sounds through the bridge.
    void Finish();
    // Advances every activated instance by seconds x frame rate x speed and makes its calls.
    void Action(float seconds);

    // Reads the skill file the archive has open; its skill id, or 0 (logged) when refused.
    int32_t LoadAnimation(ArCArchive &archive);
    // Instances still playing keep their copy of the skill until they end.
    void UnloadAnimation(int32_t id);
    // A new prepared instance; an effect instance makes no calls of its own. NO_SLOT when the
    // skill is not loaded.
    int8_t AddAnimation(int32_t id, bool effect);
    RsCAnimation *GetAnimation(int32_t id, int8_t slot);
    // Removes an instance and the effect instances bound to it; the third value has no use here.
    void RemoveAnimation(int32_t id, int8_t slot, bool flag);
    // The loaded skill's regions (emptied first); 0 when the skill is not loaded.
    int GetRegion(int32_t id, std::vector<RsSRegion> &regions);

    void RenderAnimation(IDirect3DDevice9 *device, int32_t id, int8_t slot);
    void Render(IDirect3DDevice9 *device, bool first, bool second);
    int Restore(IDirect3DDevice9 *device);
    void Invalidate();
    void SetSFXCameraMatrix(const VaMatrix4 &matrix);
    VaMatrix4 GetSFXCameraMatrix();

  private:
    friend class RsCAnimation;
    using Key = std::pair<int32_t, uint8_t>;

    // Under the lock: takes an instance and its bound effects out of the table, their sounds
    // into sounds.
    void TakeInstance(const std::shared_ptr<RsCAnimation> &animation, std::vector<QxISound *> &sounds);
    void Play(const std::shared_ptr<RsCAnimation> &animation, double seconds, RsIBridgeImp *bridge);
    bool Alive(const std::shared_ptr<RsCAnimation> &animation);
    static void ReleaseSounds(RsIBridgeImp *bridge, std::vector<QxISound *> &sounds);

    std::mutex m_Lock;
    std::map<int32_t, std::unique_ptr<RsCAnimation>> m_Skills; // the loaded skills, at slot 0
    std::map<Key, std::shared_ptr<RsCAnimation>> m_Instances;
    IDirect3DDevice9 *m_pDevice = nullptr;
    KoCIRD *m_pArchive = nullptr;
    bool m_bEnabled = false;
    bool m_bInit = false;
    bool m_bStarted = false;
    bool m_bDeviceObjects = false;
    VaMatrix4 m_CameraMatrix;
};

extern RsCDiskPlayer g_DiskPlayer;
