/*
 * Keeps a timed list of combat marks. Message 323 reaches AddMark, which asks the character's twin
 * for a position and files the mark by kind; Action then ages the marks and removes the expired
 * ones. A position is taken once, so a mark does not follow its character.
 */
#include "RaCBattleEffectMgr.h"
#include "VaRenderMessages.h"

#include "VaBoundingVol.h"

#include <algorithm>

const KoCRTClass RaCBattleEffectMgr::rtClass = {"RaCBattleEffectMgr", 25,
                                                static_cast<int32_t>(sizeof(RaCBattleEffectMgr)), &RaCObject::rtClass};

namespace
{
enum
{
    MSG_BATTLE_MARK = 323,
    CLASS_MY_AVATAR = 30
};
} // namespace

RaCBattleEffectMgr::RaCBattleEffectMgr() : m_fMarkLife(MARK_LIFE)
{
}

const KoCRTClass *RaCBattleEffectMgr::GetRTClass() const
{
    return &rtClass;
}

int RaCBattleEffectMgr::GetClassType()
{
    return 25;
}

int RaCBattleEffectMgr::Init()
{
    return RaCObject::Init();
}

void RaCBattleEffectMgr::Finish()
{
    m_Marks.clear();
    RaCObject::Finish();
}

DWORD_PTR RaCBattleEffectMgr::MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2)
{
    if (msg == MSG_BATTLE_MARK)
        AddMark(param, static_cast<int>(value1));
    return RaCObject::MessageProc(sender, msg, param, value1, value2);
}

// An id that finds no object adds no mark.
void RaCBattleEffectMgr::AddMark(int kind, int id)
{
    QxCPtr<QxCObject> object = GetObject(id);
    if (!object.Get())
        return;
    RaSBattleMark mark = {id, kind, m_fMarkLife, VaVector3(0.0f, 0.0f, 0.0f)};
    if (object->GetClassType() == CLASS_MY_AVATAR)
    {
        // The twin writes through the passed address, and the position is read straight after the
        // call.
        object->SendMsgToRdr(RDR_MARK_POSITION, 1, reinterpret_cast<DWORD_PTR>(&mark.position), 0);
        mark.position.y += 0.25f;
    }
    else
    {
        // One box height above the character's origin, at the x and z its twin gives.
        object->SendMsgToRdr(RDR_MARK_POSITION, 0, reinterpret_cast<DWORD_PTR>(&mark.position), 0);
        // The tiny starting box gives a height of 0.001 if the twin leaves it unchanged.
        VaBoundingVol box = {VaVector3(0.0f, 0.0f, 0.0f), VaVector3(0.001f, 0.001f, 0.001f), 0.001f};
        object->SendMsgToRdr(RDR_BOUNDS, 0, reinterpret_cast<DWORD_PTR>(&box), 0);
        auto *scene = dynamic_cast<RaCObject *>(object.Get());
        const float originY = scene ? scene->GetXformMat().m[3][1] : 0.0f;
        // A box from 0 to 1.8 over an origin at 5 puts the mark at 6.8.
        mark.position.y = box.vMax.y - box.vMin.y + originY;
    }
    m_Marks.push_back(mark);
    // The stable sort keeps marks of equal kind in order of arrival.
    std::stable_sort(m_Marks.begin(), m_Marks.end(),
                     [](const RaSBattleMark &a, const RaSBattleMark &b) { return a.kind < b.kind; });
}

void RaCBattleEffectMgr::Action(float elapsedSeconds)
{
    for (auto it = m_Marks.begin(); it != m_Marks.end();)
    {
        it->remaining -= elapsedSeconds;
        // With steps of 0.5 s, a mark of 0.8 s falls to 0.3, then to -0.2 and is dropped; one at
        // exactly 0 stays.
        if (it->remaining < 0.0f)
            it = m_Marks.erase(it);
        else
            ++it;
    }
    RaCObject::Action(elapsedSeconds);
}

const std::vector<RaSBattleMark> &RaCBattleEffectMgr::GetMarks() const
{
    return m_Marks;
}
