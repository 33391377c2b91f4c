// The engine's start-up calls into the later folders' classes: a row for each call whose class
// exists. Folders add their rows as their classes come; a call without a row fails its start-up
// step, which names what is missing.
#include "RaCEnvDB.h"
#include "RaCGlintProductDB.h"
#include "RaCItemDB.h"
#include "RaCMonsterDB.h"
#include "RaCNpcDB.h"
#include "RaCQuestDB.h"
#include "RaCGameEngine.h"
#include "RaCSkillMgr.h"
#include "RaCUIMgr.h"
#include "RaStartUpCalls.h"

namespace
{
int InitItemDB(RaCGameEngine &)
{
    return g_RaCItemDB.Init();
}

int InitMonsterDB(RaCGameEngine &)
{
    return g_RaCMonsterDB.Init();
}

int InitNpcDB(RaCGameEngine &)
{
    return g_RaCNpcDB.Init();
}

int InitEnvDB(RaCGameEngine &)
{
    // A start-up is in no field yet: one entered by an earlier run of the engine in this process
    // would count as loaded, and the first entry would load no map.
    g_RaCEnvDB.SetCurFieldID(0);
    return g_RaCEnvDB.Init();
}

int InitQuestDB(RaCGameEngine &)
{
    return g_RaCQuestDB.Init();
}

int InitGlintProductDB(RaCGameEngine &)
{
    return g_RaCGlintProductDB.Init();
}

// The UI manager's plug-ins on the engine's 3D library and sound manager; never the Thai renderer.
int InitUIMgr(RaCGameEngine &engine)
{
    RaCUIMgr *ui = RaCUIMgr::GetSingletonPtr();
    return ui ? ui->InitPlugins(engine.GetVane3D3(), engine.GetSoundMgr(), 0) : 0;
}

// The skill manager's two set-up calls right after its creation; the start-up ignores their
// results.
int SkillMgrSetVane3D3(RaCGameEngine &engine)
{
    RaCSkillMgr *skills = RaCSkillMgr::GetSingletonPtr();
    return skills ? skills->SetVane3D3(engine.GetVane3D3()) : 0;
}

int SkillMgrInitDiskPlayer(RaCGameEngine &)
{
    RaCSkillMgr *skills = RaCSkillMgr::GetSingletonPtr();
    return skills ? skills->InitDiskPlayer() : 0;
}

const RaSTARTUPCALL g_StartUpCalls[] = {
    {RASTARTUP_ITEMDB, &InitItemDB},
    {RASTARTUP_MONSTERDB, &InitMonsterDB},
    {RASTARTUP_NPCDB, &InitNpcDB},
    {RASTARTUP_ENVDB, &InitEnvDB},
    {RASTARTUP_QUESTDB, &InitQuestDB},
    {RASTARTUP_GLINTPRODUCTDB, &InitGlintProductDB},
    {RASTARTUP_UIMGR_INIT, &InitUIMgr},
    {RASTARTUP_SKILLMGR_SETVANE3D3, &SkillMgrSetVane3D3},
    {RASTARTUP_SKILLMGR_DISKPLAYER, &SkillMgrInitDiskPlayer},
    {RASTARTUP_END, nullptr},
};

// The table is the core's from the library's load on.
const struct RaStartUpCallsSetUp
{
    RaStartUpCallsSetUp()
    {
        RaSetStartUpCalls(g_StartUpCalls);
    }
} g_SetUp;
} // namespace
