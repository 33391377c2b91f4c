// RaCTrLogicalObject: one object placed on a map - static scenery, a trigger object with use
// parameters, or an object the server placed. It keeps its world matrix and world-space bounds,
// render properties, two transparency ramps, the animation it asks the render side for, its hit
// points and its use parameters. It is a pickable (category 5) while the logical terrain has it
// registered with the picking manager, and an attackable object files its footprint in the scene
// grid through its own grid entry and an array of further entries it owns. The logical terrain
// (RaCTrLogical) owns every object.
#pragma once

#include "RaCGridObjectEntry.h"
#include "RaIPick.h"
#include "RaSTrTriggerParam.h"

#include "KoCBase.h"
#include "VaBoundingVol.h"
#include "VaMatrix4.h"
#include "VaVector3.h"

#include <cstdint>

class RaCGridProxyEntry;

// A coordinate's map cell, truncated toward zero; a value no int holds gives the nearest end of
// the int range (INT_MIN for NaN), a cell outside every map.
int RaTrTruncate(float value);

enum RaOBJ_TYPE : int32_t
{
    RaOBJ_STATIC = 0,  // scenery from the map
    RaOBJ_TRIGGER = 1, // an object with use parameters
    RaOBJ_SERVER = 2   // placed by the server while the field runs
};

class RaCTrLogicalObject : public RaIPick, public KoCBase
{
  public:
    enum
    {
        CLASS_TYPE = 47,
        CATEGORY = 5,
        RDR_PICK = 7,            // to the terrain's twin: the precise pick of an object
        MAX_FOOTPRINT = 1 << 16, // cells an attackable object may cover in the scene grid
    };
    static const KoCRTClass rtClass;

    RaCTrLogicalObject();
    ~RaCTrLogicalObject() override;
    RaCTrLogicalObject(const RaCTrLogicalObject &) = delete;
    RaCTrLogicalObject &operator=(const RaCTrLogicalObject &) = delete;

    const KoCRTClass *GetRTClass() const override;
    int GetCategory() override;
    using RaIPick::Pick;
    int Pick(PICKING_PRECISION precision, const VaVector3 &start, const VaVector3 &direction,
             PICKING_INFO &info) override;
    virtual int GetClassType();

    void SetXform(const VaMatrix4 &xform);
    const VaMatrix4 &GetXform() const;
    void SetPos(const VaVector3 &position);
    // The box and radius in world space; the centre becomes the middle of the box.
    void SetBoundingVol(const VaBoundingVol &volume);
    const VaBoundingVol &GetBoundingVol() const;
    const VaVector3 &GetCenter() const;
    // The bottom centre goes to the position: box, matrix and centre move together.
    void MoveBoundingVol(const VaVector3 &position);
    // The map cells whose centres lie in the box; at least one column and one row.
    void GetMinMax(int &minColumn, int &minRow, int &maxColumn, int &maxRow) const;

    void SetID(int id);
    int GetID() const;
    void SetHFile(int model);
    int GetHFile() const;
    void SetType(RaOBJ_TYPE type);
    RaOBJ_TYPE GetType() const;
    RaSTrTriggerParam &GetParam();
    const RaSTrTriggerParam &GetParam() const;

    void SetProperty(int selfShadow, int receiveShadow, int transType, int lodBillboard);
    int IsSelfShadow() const;
    int IsReceiveShadow() const;
    int IsUseLODBillboard() const;
    int GetTransType() const;

    // A new target in 0 to 1; the ramp then runs from the old target.
    void SetTransparency(float value);
    void UpdateTransparency(float elapsed, float duration);
    float GetTransparency() const;
    float GetTransparencyTarget() const;
    // The same for the billboard; keep 0 jumps to the target at once.
    void SetTransBill(float value, int keep);
    void UpdateTransBill(float elapsed, float duration);
    float GetTransBill() const;
    float GetTransBillTarget() const;

    void SetVisible(int visible);
    int GetVisible() const;
    void SetPickable(int pickable);
    int GetPickable() const;
    void SetRegistered(int registered);
    int IsRegistered() const;

    // Hit points above the maximum are lowered to it; then the hit-point animation.
    void SetHP(int hp);
    void CheckHPAnimation(int flag);
    void SetDestroyed(int destroyed);
    void CheckAddAttackable();
    void CheckRemoveAttackable();

    // The animation request: the id and the three request flags; progress and counter cleared.
    void SetAnimation(int animation, int request1, int request2, int request3);
    int GetAnimation() const;
    int GetAniRequest(int index) const;  // 1 to 3
    int GetAniProgress(int index) const; // 1 or 2
    int GetAniCounter() const;
    void SetVanishState(int state);
    int GetVanishState() const; // 1 destroyed while active, 2 removal deferred
    void SetRemoveTimer(int timer);
    int GetRemoveTimer() const;

    RaCGridObjectEntry &GetGridEntry();
    RaCGridProxyEntry *GetGridEntries() const;
    int GetGridEntryCount() const;

  private:
    void FreeGridEntries();

    VaMatrix4 m_matXform;
    VaBoundingVol m_BoundingVol;
    VaVector3 m_vCenter;
    int32_t m_nID;
    int32_t m_nHFile; // into the map's model list
    int32_t m_bSelfShadow;
    int32_t m_bReceiveShadow;
    int32_t m_bLODBillboard;
    int32_t m_nTransType;
    float m_fTrans;
    float m_fTransTarget;
    float m_fTransPrev;
    int32_t m_bVisible;
    int32_t m_bPickable;
    float m_fTransBill;
    float m_fTransBillTarget;
    float m_fTransBillPrev;
    int32_t m_nAniID;
    int32_t m_bAniProgress1;
    int32_t m_bAniProgress2;
    int32_t m_bAniRequest1;
    int32_t m_bAniRequest2;
    int32_t m_nAniCounter;
    int32_t m_nRemoveTimer;
    int32_t m_bAniRequest3;
    int32_t m_nVanishState;
    int32_t m_nReserved;
    RaOBJ_TYPE m_eType;
    RaSTrTriggerParam m_Param;
    int32_t m_bRegistered; // with the picking manager
    RaCGridObjectEntry m_GridEntry;
    RaCGridProxyEntry *m_pGridEntries; // the further cells of the footprint; owned
    int32_t m_nGridEntries;
};
