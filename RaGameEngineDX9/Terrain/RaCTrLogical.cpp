/*
 * Keeps the objects of one map in an id-keyed map that owns them, next to three structures that
 * refer to them by id: the base quad tree, the cell multimap and the list of removals still
 * pending. Loading reads the quad tree first, then the model list, then builds objects whose model
 * number the list covers. Objects added at run time get a world matrix and bounds first, then go
 * into the id map, the tree and, for triggers, the cell map. Removal undoes those steps while the
 * object still exists, because the cell entry is found through its centre.
 */
#include "RaCTrLogical.h"

#include "RaCMapSource.h"
#include "RaGameAPI.h"
#include "RaGameText.h"

#include "KoLogger3.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
// The log lines of this file carry the tag its messages have always had.
const char *const LOG_TAG = "RaGameEngineDX9\\Terrain\\RaCTrLogical";

// "\"%d\"은/는 없는 모델 ID입니다.\n"
const char *const NO_SUCH_MODEL =
    "\"%d\"\xC0\xBA/\xB4\xC2 \xBE\xF8\xB4\xC2 \xB8\xF0\xB5\xA8 ID\xC0\xD4\xB4\xCF\xB4\xD9.\n";
// "사용할 수 없는 모델 ID를 사용한 오브젝트가 존재합니다. ZK에서 확인하시기 바랍니다."
const char *const CHECK_MODELS =
    "\xBB\xE7\xBF\xEB\xC7\xD2 \xBC\xF6 \xBE\xF8\xB4\xC2 \xB8\xF0\xB5\xA8 ID\xB8\xA6 \xBB\xE7\xBF\xEB\xC7\xD1 "
    "\xBF\xC0\xBA\xEA\xC1\xA7\xC6\xAE\xB0\xA1 \xC1\xB8\xC0\xE7\xC7\xD5\xB4\xCF\xB4\xD9. ZK\xBF\xA1\xBC\xAD "
    "\xC8\xAE\xC0\xCE\xC7\xCF\xBD\xC3\xB1\xE2 \xB9\xD9\xB6\xF8\xB4\xCF\xB4\xD9.";
// "동일한 unique ID를 가지는 지형 오브젝트가 추가되었습니다.\n"
const char *const DUPLICATE_ID = "\xB5\xBF\xC0\xCF\xC7\xD1 unique ID\xB8\xA6 \xB0\xA1\xC1\xF6\xB4\xC2 "
                                 "\xC1\xF6\xC7\xFC \xBF\xC0\xBA\xEA\xC1\xA7\xC6\xAE\xB0\xA1 "
                                 "\xC3\xDF\xB0\xA1\xB5\xC7\xBE\xFA\xBD\xC0\xB4\xCF\xB4\xD9.\n";

const float DIAGONAL = 0.70710677f;
// cos and sin of 45 k degrees.
const float DIRECTION_COS[8] = {1.0f, DIAGONAL, 0.0f, -DIAGONAL, -1.0f, -DIAGONAL, 0.0f, DIAGONAL};
// Read with the same index as the cosine table: direction 2, a quarter turn, gives cosine 0 and
// sine 1.
const float DIRECTION_SIN[8] = {0.0f, DIAGONAL, 1.0f, DIAGONAL, 0.0f, -DIAGONAL, -1.0f, -DIAGONAL};

// ZONE_EPISODE and PARAM_GATE share the value 2 but belong to different sets: the first is
// compared with the zone type, the PARAM values with a trigger's nType.
enum
{
    ZONE_EPISODE = 2,
    PARAM_GATE = 2, // registered only while active
    PARAM_SWITCH = 3,
    PARAM_PLACED = 6, // takes its matrix from the map's placements
};

// Parameter types that never block a cell and are not stood on.
bool IsPassThrough(int type)
{
    // The bare 2 and 3 are the values of PARAM_GATE and PARAM_SWITCH.
    return type == 2 || type == 3 || type == RaSTrTriggerParam::TYPE_CHAIR || type == PARAM_PLACED;
}

// Goes before the message it belongs to. Callers pass their own __LINE__, so the number logged is
// that of the call and not of this helper.
void TaggedLine(long line)
{
    g_Log.PrintErrTag(LOG_TAG, line);
}

// The eight corners of the box under the matrix, as the new box and its radius.
void TransformBox(const VaMatrix4 &xform, VaBoundingVol &volume)
{
    const VaVector3 low = volume.vMin, high = volume.vMax;
    VaVector3 newLow(0.0f), newHigh(0.0f);
    for (int i = 0; i < 8; ++i)
    {
        // Bits 0, 1 and 2 of i choose high or low for x, y and z: i = 5 takes high x, low y, high
        // z.
        VaVector3 corner((i & 1) ? high.x : low.x, (i & 2) ? high.y : low.y, (i & 4) ? high.z : low.z);
        corner *= xform;
        // The first corner seeds both limits; starting from the zero vectors would stretch the box
        // to include the origin.
        if (i == 0)
            newLow = newHigh = corner;
        newLow = VaVector3(std::min(newLow.x, corner.x), std::min(newLow.y, corner.y), std::min(newLow.z, corner.z));
        newHigh =
            VaVector3(std::max(newHigh.x, corner.x), std::max(newHigh.y, corner.y), std::max(newHigh.z, corner.z));
    }
    volume.vMin = newLow;
    volume.vMax = newHigh;
    VaVector3 diagonal = newHigh;
    diagonal -= newLow;
    // Half the box diagonal: sides of 2, 3 and 6 have a diagonal of 7 and give a radius of 3.5.
    volume.fRadius = diagonal.GetLength() * 0.5f;
}

VaVector3 Middle(const VaBoundingVol &volume)
{
    return VaVector3((volume.vMin.x + volume.vMax.x) * 0.5f, (volume.vMin.y + volume.vMax.y) * 0.5f,
                     (volume.vMin.z + volume.vMax.z) * 0.5f);
}

// The ground under the middle of the cell that holds x and z.
float CellHeight(float x, float z)
{
    return GetTerrainHeight(VaVector3(float(RaTrTruncate(x)) + 0.5f, 0.0f, float(RaTrTruncate(z)) + 0.5f));
}
} // namespace

RaCTrLogical::RaCTrLogical() : m_nNumObjectFile(0)
{
}

RaCTrLogical::~RaCTrLogical()
{
    // Takes the objects out of picking while they still exist; destroying the members alone would
    // skip PreRemoveLogicalObject.
    Unload();
}

int RaCTrLogical::Load(KoCIRD *archive, const char *name)
{
    // A null name becomes an empty one, since building a std::string from a null pointer is
    // undefined.
    const std::string base = name ? name : "";
    const std::string qqqName = base + ".qqq", ocgName = base + ".ocg";
    RaCMapSource qqq, ocg;
    if (!qqq.OpenIRD(archive, qqqName.c_str()))
    {
        // The previous map goes even when the new one cannot be opened, so a failed load leaves no
        // objects behind.
        Unload();
        TaggedLine(__LINE__);
        g_Log.Print("[RaCTrLogical::Load] Failed to load %s quadtrees.\n", qqqName.c_str());
        return 0;
    }
    return LoadRecords(qqq, ocg, archive, ocgName.c_str());
}

int RaCTrLogical::LoadFrom(RaCMapSource &qqq, RaCMapSource &ocg)
{
    // With no archive to open from, the model list is read only if the caller has already opened
    // ocg.
    return LoadRecords(qqq, ocg, nullptr, nullptr);
}

int RaCTrLogical::LoadRecords(RaCMapSource &qqq, RaCMapSource &ocg, KoCIRD *archive, const char *ocgName)
{
    // Must come before any record is read: ids left from the previous map would make new records
    // count as duplicates.
    Unload();
    if (!LoadQQQFrom(qqq))
    {
        Unload(); // nothing of a refused file stays
        TaggedLine(__LINE__);
        g_Log.Print("[RaCTrLogical::Load] Failed to load %s quadtrees.\n", qqq.GetName());
        return 0;
    }
    const RaSMapQQQ &records = GetRecords();
    // Invalid sections hold no records and count as empty.
    if (records.statics.size() + records.section1.size() + records.placements.size() + records.triggers.size() == 0)
        return 1;
    // The model list is opened only for a map that places objects: a map without is not missing it.
    if (archive && ocgName)
        ocg.OpenIRD(archive, ocgName);
    if (ocg.IsOpen())
        RaMapReadOCG(ocg, m_ObjectFiles);
    // Without an open model list this is 0, so every model id from 0 up is turned down below and
    // the load still returns 1.
    m_nNumObjectFile = static_cast<int32_t>(m_ObjectFiles.size());

    for (const RaSQqqStaticObject &record : records.statics)
    {
        // Valid ids run from 0 to the count less one: with 10 models, 9 passes and 10 is skipped.
        // MakeLoadedObject indexes m_ObjectFiles with this id unchecked, so the test has to stay
        // ahead of it.
        if (record.wModelId >= m_nNumObjectFile)
        {
            TaggedLine(__LINE__);
            g_Log.Print(NO_SUCH_MODEL, int(record.wModelId));
            TaggedLine(__LINE__);
            g_Log.Print("%s", CHECK_MODELS);
            g_Log.LineSkip(1);
            continue;
        }
        MakeLoadedObject(record, RaOBJ_STATIC);
    }
    for (const RaSQqqTriggerObject &record : records.triggers)
    {
        if (record.object.wModelId >= m_nNumObjectFile)
        {
            g_Log.Print(NO_SUCH_MODEL, int(record.object.wModelId));
            continue;
        }
        RaCTrLogicalObject *object = MakeLoadedObject(record.object, RaOBJ_TRIGGER);
        if (!object)
            continue;
        // The larger value serves as both current and maximum hit points: 300 and 500 start the
        // object at 500 of 500.
        const int hp = std::max(record.nHitPointsA, record.nHitPointsB);
        object->GetParam().Set(record.nParamType, record.nParamFlags, record.nActive, 0, record.nParamValue, hp, hp,
                               RaOBJUSE_TYPE(record.nUseType));
        // Reads the parameters, so it has to follow Set. Static objects need no such call, as it
        // returns at once for them.
        PostAddLogicalObject(object);
    }
    return 1;
}

// A record naming an id that is listed already is dropped, as a duplicate added at run time is.
RaCTrLogicalObject *RaCTrLogical::MakeLoadedObject(const RaSQqqStaticObject &record, RaOBJ_TYPE type)
{
    const int id = record.wObjectId;
    if (m_ObjectMap.count(id))
    {
        TaggedLine(__LINE__);
        g_Log.Print("%s", DUPLICATE_ID);
        return nullptr;
    }
    auto object = std::make_unique<RaCTrLogicalObject>();
    object->SetXform(VaMatrix4(record.afMatrix));
    object->SetHFile(record.wModelId);
    object->SetProperty(record.bSelfShadow, record.bReceiveShadow, record.nTransType,
                        m_ObjectFiles[record.wModelId].bLODBillboard);
    object->SetID(id);
    object->SetType(type);
    // Taken before the move, which leaves the local pointer null. The address stays valid until
    // the map entry is erased.
    RaCTrLogicalObject *made = object.get();
    m_ObjectMap.emplace(id, std::move(object));
    return made;
}

void RaCTrLogical::Unload()
{
    m_nNumObjectFile = 0;
    m_ObjectFiles.clear();
    m_RemoveObjectIDs.clear();
    // Unregisters each object while it is alive; clearing the map first would destroy them before
    // this could run.
    for (auto &[id, object] : m_ObjectMap)
        PreRemoveLogicalObject(object.get());
    m_ObjectMap.clear();
    m_CellMap.clear();
    Free();
}

RaCTrLogicalObject *RaCTrLogical::AddLogicalObject(int id, float x, float z, int direction, const VaBoundingVol &volume,
                                                   int model, int layer, RaOBJ_TYPE type, int paramType, int flags,
                                                   int active, int destroyed, int value, int hp, int maxHP,
                                                   RaOBJUSE_TYPE useType)
{
    if (m_ObjectMap.count(id))
    {
        if (!IsRemoveObjectID(id))
        {
            TaggedLine(__LINE__);
            g_Log.Print("%s", DUPLICATE_ID);
            return nullptr;
        }
        // Forced, because an ordinary removal would defer again and leave the entry in place, and
        // emplace below does not replace an existing entry.
        RemoveLogicalObject(id, 1);
    }
    auto object = std::make_unique<RaCTrLogicalObject>();
    // A working copy: the placement helpers turn it from model space into world space, and the
    // caller's volume stays as it was.
    VaBoundingVol bounds = volume;
    QuadBound bound = {x, z, 0.0f, 0.0f};
    VaMatrix4 xform;
    // Only triggers of type PARAM_PLACED look for a placement. If the map has none for this id,
    // they are placed like server objects, by the point and direction passed in.
    const RaSQqqPlacement *placement = type == RaOBJ_TRIGGER && paramType == PARAM_PLACED ? FindPlacement(id) : nullptr;
    if (placement)
    {
        xform = VaMatrix4(placement->afMatrix);
        // The recorded matrix decides the position, so the tree bound is centred on the resulting
        // box and x and z go unused.
        RecalcBound(xform, bounds, bound, 1, x, z);
        object->SetVisible(0);
    }
    else if (type == RaOBJ_SERVER || (type == RaOBJ_TRIGGER && paramType == PARAM_PLACED))
    {
        // Centred on the exact point, whereas the last branch only puts the box's middle into the
        // cell that holds the point.
        xform = GetPivotMatrix(x, z, direction, bounds);
        RecalcBound(xform, bounds, bound, 0, x, z);
    }
    else
        xform = GetPivotCellMatrix(RaTrTruncate(x), RaTrTruncate(z), direction, bounds, bound);

    // On all three paths bounds is now the world box that belongs to xform; the cell mapping below
    // relies on its centre.
    object->SetXform(xform);
    object->SetBoundingVol(bounds);
    object->SetHFile(model);
    object->SetProperty(1, 0, 1, 0);
    object->SetID(id);
    object->SetType(type);
    // Set before PostAddLogicalObject, which chooses picking and animation from these values.
    object->GetParam().Set(paramType, flags, active, destroyed, value, hp, maxHP, useType);

    RaCTrLogicalObject *added = object.get();
    m_ObjectMap.emplace(id, std::move(object));
    PostAddLogicalObject(added);
    added->CheckAddAttackable();
    Add(id, bound, char(layer));
    AddObjectMapping(added);
    return added;
}

const RaSQqqPlacement *RaCTrLogical::FindPlacement(int id) const
{
    // The first match wins if an id is listed twice. The result points into the base's records and
    // is not owned by the caller.
    for (const RaSQqqPlacement &placement : GetRecords().placements)
        if (int(placement.wObjectId) == id)
            return &placement;
    return nullptr;
}

void RaCTrLogical::PostAddLogicalObject(RaCTrLogicalObject *object)
{
    if (!object || object->GetType() == RaOBJ_STATIC)
        return;
    const RaSTrTriggerParam &param = object->GetParam();
    // Two separate decisions: registered controls picking, showsHP the starting animation. A chair
    // in a battle zone keeps registered at 0 but can still show hit points if it is attackable.
    int registered = 0, showsHP = 0;
    if (object->GetType() == RaOBJ_TRIGGER)
    {
        if (param.nType == RaSTrTriggerParam::TYPE_CHAIR && IsBattleZoneType())
        {
            // No sitting in a battle zone.
            if (int(GetZoneType()) == ZONE_EPISODE)
            {
                TaggedLine(__LINE__);
                g_Log.Print("Chair in Episode!");
            }
            g_Log.LineSkip(1);
        }
        else
            registered = (param.nType != PARAM_GATE || param.bActive) && !param.bDestroyed;
        showsHP = (param.nFlags & RaSTrTriggerParam::FLAG_ATTACKABLE) && !param.bDestroyed;
    }
    else
        registered = 1;
    if (registered)
    {
        // PreRemoveLogicalObject tests this flag, so it is set together with the registration to
        // keep the two calls paired.
        object->SetRegistered(1);
        RegisterPickObject(object);
    }
    if (showsHP)
        object->CheckHPAnimation(0);
    else
        object->SetAnimation(param.eUseType == 0 ? 1 : 0, 0, 0, 0);
}

void RaCTrLogical::PreRemoveLogicalObject(RaCTrLogicalObject *object)
{
    if (!object)
        return;
    // Not every object was registered: an inactive gate or an already destroyed trigger gets here
    // with the flag unset.
    if (object->IsRegistered())
    {
        object->SetRegistered(0);
        UnregisterPickObject(object);
    }
    if (object->GetType() == RaOBJ_TRIGGER)
        object->CheckRemoveAttackable();
}

int RaCTrLogical::RemoveLogicalObject(int id, int force)
{
    auto it = m_ObjectMap.find(id);
    // Kept as a value because the iterator is invalid after the erase below.
    const int found = it != m_ObjectMap.end();
    if (found)
    {
        RaCTrLogicalObject *object = it->second.get();
        // A deferred object stays in the id map, the cell map and the tree, so lookups still find
        // it. A later call with force set takes it out.
        if (!force && object->GetType() == RaOBJ_TRIGGER &&
            (object->GetParam().nFlags & RaSTrTriggerParam::FLAG_DEFER_REMOVE))
        {
            object->SetVanishState(2);
            object->SetRemoveTimer(0);
            // Listed once, however often the removal is asked for.
            if (!IsRemoveObjectID(id))
                InsertRemoveObjectID(id);
            return 1;
        }
        PreRemoveLogicalObject(object);
        // Needs the object's centre and id, so it has to run before the erase destroys the object.
        RemoveObjectMapping(object);
        m_ObjectMap.erase(it);
    }
    // Also done when no object has the id, so a leftover tree entry or pending id is cleared while
    // the result is still 0.
    Remove(id);
    SubtractRemoveObjectID(id);
    return found;
}

void RaCTrLogical::SetLogicalObjectPos(int id, const VaVector3 &position)
{
    RaCTrLogicalObject *object = GetObjectA(id);
    if (!object)
        return;
    // The cell key comes from the current centre. Once the volume has moved, the old entry could
    // no longer be found and the object would stay listed on the cell it left.
    RemoveObjectMapping(object);
    object->MoveBoundingVol(position);
    const VaBoundingVol &volume = object->GetBoundingVol();
    QuadBound bound = {position.x, position.z, (volume.vMax.x - volume.vMin.x) * 0.5f,
                       (volume.vMax.z - volume.vMin.z) * 0.5f};
    Move(id, bound);
    AddObjectMapping(object);
}

void RaCTrLogical::GetLogicalObjectPos(int id, VaVector3 &position)
{
    const RaCTrLogicalObject *object = GetObjectA(id);
    // An unknown id gives the zero vector, which the caller cannot tell from an object at the
    // origin.
    position = object ? object->GetCenter() : VaVector3(0.0f, 0.0f, 0.0f);
}

void RaCTrLogical::SetLogicalObjectPickable(int id, int pickable)
{
    // Affects movement too: GoUp and IsMovable skip objects that are not pickable, so switching
    // this off stops a trigger from blocking its cell.
    if (RaCTrLogicalObject *object = GetObjectA(id))
        object->SetPickable(pickable);
}

void RaCTrLogical::GetLogicalObjectPickable(int id, int &pickable)
{
    const RaCTrLogicalObject *object = GetObjectA(id);
    pickable = object ? object->GetPickable() : 0;
}

void RaCTrLogical::AddObjectMapping(RaCTrLogicalObject *object)
{
    if (!object || object->GetType() != RaOBJ_TRIGGER)
        return;
    const VaVector3 &center = object->GetCenter();
    // A trigger is listed on one cell, that of its centre, however large its box is. Several
    // triggers may share a cell, and a second call for the same object would add a second entry,
    // so calls are paired with RemoveObjectMapping.
    m_CellMap.emplace(GetCellKey(RaTrTruncate(center.x), RaTrTruncate(center.z)), object->GetID());
}

void RaCTrLogical::RemoveObjectMapping(RaCTrLogicalObject *object)
{
    if (!object || object->GetType() != RaOBJ_TRIGGER)
        return;
    const VaVector3 &center = object->GetCenter();
    auto [first, last] = m_CellMap.equal_range(GetCellKey(RaTrTruncate(center.x), RaTrTruncate(center.z)));
    // Other triggers may share the key, so the id picks the entry. One entry is erased, and the
    // loop ends there because the iterator is no longer valid.
    for (auto it = first; it != last; ++it)
        if (it->second == object->GetID())
        {
            m_CellMap.erase(it);
            return;
        }
}

RaCTrLogicalObject *RaCTrLogical::GetObjectA(int id)
{
    auto it = m_ObjectMap.find(id);
    return it == m_ObjectMap.end() ? nullptr : it->second.get();
}

int RaCTrLogical::GoUp(int column, int row, int &flags, int &destroyed)
{
    // Only flags gets a default; destroyed keeps the caller's value when no object on the cell is
    // looked at.
    flags = -1;
    auto [first, last] = m_CellMap.equal_range(GetCellKey(column, row));
    for (auto it = first; it != last; ++it)
    {
        const RaCTrLogicalObject *object = GetObjectA(it->second);
        if (!object || !object->GetPickable() || object->GetType() != RaOBJ_TRIGGER)
            continue;
        const RaSTrTriggerParam &param = object->GetParam();
        flags = param.nFlags;
        destroyed = param.bDestroyed;
        // Tested before the pass-through types, so a walkable object of such a type still counts
        // as ground.
        if (flags & RaSTrTriggerParam::FLAG_WALKABLE)
            return 1;
        // Clears what an earlier object left as well: a solid trigger with flags 0 followed by a
        // chair that is not walkable ends with -1.
        if (IsPassThrough(param.nType))
            flags = -1;
    }
    return 0;
}

int RaCTrLogical::IsMovable(int column, int row)
{
    // One blocking object closes the cell, so all entries are checked; an empty cell is movable.
    auto [first, last] = m_CellMap.equal_range(GetCellKey(column, row));
    for (auto it = first; it != last; ++it)
    {
        const RaCTrLogicalObject *object = GetObjectA(it->second);
        if (!object || !object->GetPickable())
            continue;
        if (object->GetType() != RaOBJ_TRIGGER)
            return 0;
        const RaSTrTriggerParam &param = object->GetParam();
        if (IsPassThrough(param.nType))
            continue;
        // A trigger blocks only while it is neither walkable nor destroyed.
        if (!(param.nFlags & RaSTrTriggerParam::FLAG_WALKABLE) && !param.bDestroyed)
            return 0;
    }
    return 1;
}

void RaCTrLogical::InsertRemoveObjectID(int id)
{
    // Does not check for duplicates, and SubtractRemoveObjectID drops one entry per call, so
    // callers test IsRemoveObjectID first.
    m_RemoveObjectIDs.push_back(id);
}

void RaCTrLogical::SubtractRemoveObjectID(int id)
{
    auto it = std::find(m_RemoveObjectIDs.begin(), m_RemoveObjectIDs.end(), id);
    if (it != m_RemoveObjectIDs.end())
        m_RemoveObjectIDs.erase(it);
}

int RaCTrLogical::IsRemoveObjectID(int id) const
{
    return std::find(m_RemoveObjectIDs.begin(), m_RemoveObjectIDs.end(), id) != m_RemoveObjectIDs.end();
}

VaMatrix4 RaCTrLogical::GetDirectionMatrix(int direction)
{
    VaMatrix4 matrix(_vaMat4Identity);
    // Keeps the table index in range; any other direction is treated as 0, no rotation.
    if (direction < 0 || direction > 7)
        return matrix;
    const float c = DIRECTION_COS[direction], s = DIRECTION_SIN[direction];
    // A turn about the vertical axis: direction 2 gives U = (0, 0, -1) and N = (1, 0, 0).
    matrix.SetU(VaVector3(c, 0.0f, -s));
    matrix.SetV(VaVector3(0.0f, 1.0f, 0.0f));
    matrix.SetN(VaVector3(s, 0.0f, c));
    return matrix;
}

VaMatrix4 RaCTrLogical::GetPivotMatrix(float x, float z, int direction, const VaBoundingVol &volume)
{
    VaMatrix4 placed = GetDirectionMatrix(direction);
    placed.SetPos(x, CellHeight(x, z), z);
    const VaVector3 c = Middle(volume);
    VaMatrix4 centre(_vaMat4Identity);
    // Moves the box's middle onto the pivot before the turn, so the object rotates about its own
    // centre: a box from x = 0 to 4 shifts by -2. Height is left alone, so the model keeps its own
    // offset from the ground.
    centre.SetPos(-c.x, 0.0f, -c.z);
    return centre * placed;
}

VaMatrix4 RaCTrLogical::GetPivotCellMatrix(int column, int row, int direction, VaBoundingVol &volume, QuadBound &bound)
{
    VaMatrix4 placed = GetDirectionMatrix(direction);
    placed.SetPos(float(column), 0.0f, float(row));
    // From here volume is in world space, as the caller's copy will be on return.
    TransformBox(placed, volume);
    VaVector3 c = Middle(volume);
    // Into the requested cell, then onto the ground under it.
    VaVector3 shift(float(column - int64_t(RaTrTruncate(c.x))), 0.0f, float(row - int64_t(RaTrTruncate(c.z))));
    c += shift;
    // Looked up after the sideways shift, so the height is that of the target cell and not of the
    // one the box first fell into.
    shift.y = CellHeight(c.x, c.z);
    c.y += shift.y;
    volume.vMin += shift;
    volume.vMax += shift;
    VaVector3 position = placed.GetPos();
    // The matrix takes the same shift as the box, otherwise the object would be drawn away from
    // its bounds.
    position += shift;
    placed.SetPos(position);
    bound = {c.x, c.z, (volume.vMax.x - volume.vMin.x) * 0.5f, (volume.vMax.z - volume.vMin.z) * 0.5f};
    return placed;
}

void RaCTrLogical::RecalcBound(const VaMatrix4 &xform, VaBoundingVol &volume, QuadBound &bound, int centerOnBox,
                               float x, float z)
{
    TransformBox(xform, volume);
    // Only the centre depends on centerOnBox; the half sizes always come from the transformed box.
    bound.x = centerOnBox ? (volume.vMin.x + volume.vMax.x) * 0.5f : x;
    bound.z = centerOnBox ? (volume.vMin.z + volume.vMax.z) * 0.5f : z;
    bound.hx = (volume.vMax.x - volume.vMin.x) * 0.5f;
    bound.hz = (volume.vMax.z - volume.vMin.z) * 0.5f;
}

int32_t RaCTrLogical::GetCellKey(int column, int row)
{
    // Column 5, row 3 gives 3 * 65536 + 5 = 196613. The mask keeps a negative column out of the
    // row's bits: column -1 in row 0 gives 65535. Only the low 16 bits of each count, so cells
    // 65536 apart share a key.
    return static_cast<int32_t>((static_cast<uint32_t>(row) << 16) | (static_cast<uint32_t>(column) & 0xFFFFu));
}

const RaCTrLogical::ObjectMap &RaCTrLogical::GetObjectMap() const
{
    return m_ObjectMap;
}

const RaCTrLogical::CellMap &RaCTrLogical::GetCellMap() const
{
    return m_CellMap;
}

int RaCTrLogical::GetNumObjectFile() const
{
    // Stays 0 for a map that places no objects, since its model list is not read.
    return m_nNumObjectFile;
}

const std::vector<RaSTrObjectFileStruct> &RaCTrLogical::GetObjectFileVector() const
{
    return m_ObjectFiles;
}

const std::vector<int32_t> &RaCTrLogical::GetRemoveObjectIDVector() const
{
    // The live list: RemoveLogicalObject erases from it, so a caller that removes objects while
    // walking it needs a copy.
    return m_RemoveObjectIDs;
}
