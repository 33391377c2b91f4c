// RaCTrLogical: the logical terrain of a loaded map - every object placed on it. Scenery and trigger
// objects come from the map's ".qqq" (sections 0 and 5) with their models from ".ocg"; trigger
// actions and the server add and remove objects while the field runs. It answers which trigger
// objects stand on a map cell (walking on top, blocking), keeps objects registered with the picking
// manager and the scene grid, and defers the removal of objects that must vanish first. It is a
// quad tree of the objects' ids (the base, read from the same ".qqq"); the map owns it, and it owns
// its objects.
#pragma once

#include "QuadTree.h"
#include "RaCTrLogicalObject.h"
#include "RaMapFile.h"

#include "VaBoundingVol.h"
#include "VaMatrix4.h"
#include "VaVector3.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class KoCIRD;
class RaCMapSource;

class RaCTrLogical : public QuadTree
{
  public:
    typedef std::map<int32_t, std::unique_ptr<RaCTrLogicalObject>> ObjectMap;
    typedef std::multimap<int32_t, int32_t> CellMap; // cell key to object id

    RaCTrLogical();
    ~RaCTrLogical() override;

    // "<name>.qqq" and "<name>.ocg" from the archive; 1, or 0 (logged) when the quad tree fails.
    int Load(KoCIRD *archive, const char *name);
    // The same from sources; the model list is read only when the ".qqq" lists objects.
    int LoadFrom(RaCMapSource &qqq, RaCMapSource &ocg);
    void Unload();

    // The new object, or null when the id is taken by an object not pending removal (logged).
    RaCTrLogicalObject *AddLogicalObject(int id, float x, float z, int direction, const VaBoundingVol &volume,
                                         int model, int layer, RaOBJ_TYPE type, int paramType, int flags, int active,
                                         int destroyed, int value, int hp, int maxHP, RaOBJUSE_TYPE useType);
    void PostAddLogicalObject(RaCTrLogicalObject *object);
    void PreRemoveLogicalObject(RaCTrLogicalObject *object);
    // 1 when removed or deferred, 0 when no object had the id.
    int RemoveLogicalObject(int id, int force);

    // The position is the object's bottom centre.
    void SetLogicalObjectPos(int id, const VaVector3 &position);
    void GetLogicalObjectPos(int id, VaVector3 &position);
    void SetLogicalObjectPickable(int id, int pickable);
    void GetLogicalObjectPickable(int id, int &pickable);

    void AddObjectMapping(RaCTrLogicalObject *object);
    void RemoveObjectMapping(RaCTrLogicalObject *object);
    RaCTrLogicalObject *GetObjectA(int id);
    // 1 when a pickable trigger object on the cell can be walked on; its flags and destroyed value
    // are those of the last object looked at (-1 flags when none counts).
    int GoUp(int column, int row, int &flags, int &destroyed);
    int IsMovable(int column, int row);

    void InsertRemoveObjectID(int id);
    void SubtractRemoveObjectID(int id);
    int IsRemoveObjectID(int id) const;

    // Placement: the rotation of a direction (0 to 7, 45 degrees apart), an object centred on a
    // point, an object in a cell, and the world bounds of a volume under a matrix.
    static VaMatrix4 GetDirectionMatrix(int direction);
    static VaMatrix4 GetPivotMatrix(float x, float z, int direction, const VaBoundingVol &volume);
    static VaMatrix4 GetPivotCellMatrix(int column, int row, int direction, VaBoundingVol &volume, QuadBound &bound);
    static void RecalcBound(const VaMatrix4 &xform, VaBoundingVol &volume, QuadBound &bound, int centerOnBox, float x,
                            float z);
    // (z << 16) | (x & 0xFFFF) on 32 bits.
    static int32_t GetCellKey(int column, int row);

    const ObjectMap &GetObjectMap() const;
    const CellMap &GetCellMap() const;
    int GetNumObjectFile() const;
    const std::vector<RaSTrObjectFileStruct> &GetObjectFileVector() const;
    const std::vector<int32_t> &GetRemoveObjectIDVector() const;

  private:
    // LoadFrom; with an archive the model list is opened there by name when it is needed.
    int LoadRecords(RaCMapSource &qqq, RaCMapSource &ocg, KoCIRD *archive, const char *ocgName);
    RaCTrLogicalObject *MakeLoadedObject(const RaSQqqStaticObject &record, RaOBJ_TYPE type);
    const RaSQqqPlacement *FindPlacement(int id) const;

    ObjectMap m_ObjectMap;
    CellMap m_CellMap;
    int32_t m_nNumObjectFile;
    std::vector<RaSTrObjectFileStruct> m_ObjectFiles;
    std::vector<int32_t> m_RemoveObjectIDs;
};
