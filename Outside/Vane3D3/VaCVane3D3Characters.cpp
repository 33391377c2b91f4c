// The 3D library's character twins: their shapes and boxes, their answers to the characters'
// render messages, their walks and motions driven each frame, the items they wear, and the ground
// effects of their steps.
#include "VaCVane3D3.h"

#include "VaBoundingVol.h"
#include "VaCharacterWalk.h"
#include "VaImageFile.h"
#include "VaRenderMessages.h"
#include "VaVector4.h"

#include "KoLogger3.h"
#include "Platform/Direct3D9/D3D9Device.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <limits>

namespace
{
enum
{
    TWIN_CHARACTER_MOVING = 57,
    TWIN_LAST_AVATAR = 27,
    TWIN_MY_AVATAR = 26,
    TWIN_UI_AVATAR = 58,
    UI_AVATAR_MARGIN = 16, // texels around the box in its cell
    ITEM_BLOCK_MAX = 9,    // an avatar wears at most nine items
    SIT_FLOOR = 8,
    MSG_FOOTSTEP = 96,
    MSG_CHANGE_MOTION = 140,
    COMMAND_ARRIVED = 103,
    BONE_HANDS = 2,
    COMMAND_MOTION_END = 126,
    PICKET_SIZE = 73,  // a sign's text: 72 bytes and the zero
    PICKET_MARGIN = 4, // pixels between the board's edge and its text
    PICKET_LIFT = 4,   // pixels between the box's top and the board
    PICKET_MAX_WIDTH = 400,
    NAME_PLATE_SIZE = 88, // a name plate's text and its zero
};
// The ground effects' fixed colours, drawn with each entry's opacity: the library's ripple model
// and footprint textures are not loaded.
const D3DCOLOR RIPPLE_COLOUR = D3DCOLOR_XRGB(150, 210, 255);
const D3DCOLOR TRACK_COLOUR = D3DCOLOR_XRGB(110, 70, 40);
// A sign: a light board in a dark frame, its text dark.
const D3DCOLOR PICKET_FRAME_COLOUR = D3DCOLOR_XRGB(90, 60, 30);
const D3DCOLOR PICKET_BOARD_COLOUR = D3DCOLOR_XRGB(250, 240, 200);
const D3DCOLOR PICKET_TEXT_COLOUR = D3DCOLOR_XRGB(20, 20, 20);
// A name plate: light text on a dark plate, readable over any ground.
const D3DCOLOR NAME_PLATE_FRAME_COLOUR = D3DCOLOR_XRGB(10, 10, 20);
const D3DCOLOR NAME_PLATE_COLOUR = D3DCOLOR_XRGB(40, 48, 72);
const D3DCOLOR NAME_TEXT_COLOUR = D3DCOLOR_XRGB(255, 255, 255);
// The engine's parameter node of a vector, as render message 32 carries it: the kind (3), then
// three pointer-sized slots whose first four bytes hold x, y and z.
struct VaPARAMVECTOR
{
    int32_t nType;
    union {
        uintptr_t a;
        float x;
    };
    union {
        uintptr_t b;
        float y;
    };
    union {
        uintptr_t c;
        float z;
    };
};

struct VaBOXVERTEX
{
    float x, y, z;
    D3DCOLOR colour;
};

float Dot3(const VaVector3 &a, const VaVector3 &b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// A point of the object's space (x along U, y along V, z along N, from the transform's origin) in
// the world, and back.
VaVector3 ToWorld(const VaMatrix4 &xform, float x, float y, float z)
{
    return VaVector3(x * xform.m[0][0] + y * xform.m[1][0] + z * xform.m[2][0] + xform.m[3][0],
                     x * xform.m[0][1] + y * xform.m[1][1] + z * xform.m[2][1] + xform.m[3][1],
                     x * xform.m[0][2] + y * xform.m[1][2] + z * xform.m[2][2] + xform.m[3][2]);
}

VaVector3 Axis(const VaMatrix4 &xform, int row)
{
    return VaVector3(xform.m[row][0], xform.m[row][1], xform.m[row][2]);
}

// A direction in the object's space: its parts along the axes, each axis' own length taken out.
VaVector3 ToLocal(const VaMatrix4 &xform, const VaVector3 &direction)
{
    float out[3];
    for (int row = 0; row < 3; ++row)
    {
        const VaVector3 axis = Axis(xform, row);
        const float length = Dot3(axis, axis);
        out[row] = length > 0.0f ? Dot3(direction, axis) / length : 0.0f;
    }
    return VaVector3(out[0], out[1], out[2]);
}

// The ray's first entry into the box [-w/2, w/2] x [0, h] x [-d/2, d/2]; 0 when it misses or the
// box lies behind the origin.
float RayBox(const VaVector3 &origin, const VaVector3 &direction, const VaCHARSHAPE &shape)
{
    const float low[3] = {-shape.fWidth * 0.5f, 0.0f, -shape.fDepth * 0.5f};
    const float high[3] = {shape.fWidth * 0.5f, shape.fHeight, shape.fDepth * 0.5f};
    const float o[3] = {origin.x, origin.y, origin.z};
    const float d[3] = {direction.x, direction.y, direction.z};
    float enter = -1e30f, leave = 1e30f;
    for (int axis = 0; axis < 3; ++axis)
    {
        if (std::fabs(d[axis]) < 1e-12f)
        {
            if (o[axis] < low[axis] || o[axis] > high[axis])
                return 0.0f;
            continue;
        }
        float t0 = (low[axis] - o[axis]) / d[axis], t1 = (high[axis] - o[axis]) / d[axis];
        if (t0 > t1)
            std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
    }
    if (enter > leave || leave <= 0.0f)
        return 0.0f;
    return enter > 0.0f ? enter : 0.0f;
}

// The state a motion plays, by the name the shape list times it with; null for the motions that
// do not end (idle, seated).
const char *MotionName(const VACHARMOTION &motion)
{
    if (motion.nKind == 1)
    {
        switch (motion.nMotion)
        {
        case 3:
        case 4:
        case 5:
            return "attack";
        case 6:
            return "die";
        case 8:
            return nullptr;
        default:
            return "skill";
        }
    }
    switch (motion.nMotion)
    {
    case 104:
    case 113:
    case 114:
        return nullptr;
    case 106:
        return "die";
    case 108:
        return "item";
    case 109:
    case 110:
        return "turn";
    case 111:
        return "talk";
    case 112:
        return "revive";
    case 115:
        return "stand";
    case 122:
        return "take";
    case 123:
        return "put";
    case 124:
        return "push";
    case 125: // stopping a push plays nothing
        return nullptr;
    default:
        return "motion";
    }
}

// The key frames of a take motion, as fractions of its time: taking up and pushing move the step on
// twice, putting down once; none for other motions.
int TakeKeyFrames(const VACHARMOTION &motion, const float *&fractions)
{
    static const float twice[2] = {1.0f / 3.0f, 2.0f / 3.0f};
    static const float once[1] = {0.5f};
    fractions = nullptr;
    if (motion.nKind != 0)
        return 0;
    if (motion.nMotion == 122 || motion.nMotion == 124)
    {
        fractions = twice;
        return 2;
    }
    if (motion.nMotion == 123)
    {
        fractions = once;
        return 1;
    }
    return 0;
}

// The archive of a character twin's shape list: avatars 0, monsters 2, NPCs 3.
int ShapeArchive(int type)
{
    return type == 28 ? 2 : type == 29 ? 3 : 0;
}
} // namespace

const std::vector<VaCHARSHAPE> &VaCVane3D3::GetShapes(int archive)
{
    auto it = m_Shapes.find(archive);
    if (it != m_Shapes.end())
        return it->second;
    std::vector<VaCHARSHAPE> &rows = m_Shapes[archive];
    std::string bytes;
    KoCIRD *ird = m_pGameCallbacks ? m_pGameCallbacks->GetArchive(archive) : nullptr;
    if (ird && vaReadArchiveFile(ird, "Shapes.txt", bytes))
        vaParseCharacterShapes(bytes.data(), bytes.size(), "Shapes.txt", rows);
    return rows;
}

DWORD_PTR VaCVane3D3::CharacterMsg(TWIN &twin, int msg, int param, DWORD_PTR value1, DWORD_PTR value2)
{
    VaMatrix4 xform(_vaMat4Identity);
    const bool placed = m_pGameCallbacks && m_pGameCallbacks->GetWorldXform(twin.object, xform);
    switch (msg)
    {
    case RDR_LOAD: {
        int classType = 0, sort = 0;
        if (m_pGameCallbacks && m_pGameCallbacks->GetCharacterKey(twin.object, classType, sort))
            twin.shape = vaFindCharacterShape(GetShapes(ShapeArchive(twin.type)), classType, sort);
        else
            twin.shape = VaCHARSHAPE();
        twin.charLoaded = true;
        break;
    }
    case RDR_RELEASE:
        // The models go with the body; the game forgets their decorations itself.
        twin.charLoaded = false;
        twin.items.clear();
        twin.itemReports.clear();
        break;
    case RDR_ITEM:
        if (twin.type <= TWIN_LAST_AVATAR)
            ItemMsg(twin, param, value1, value2);
        break;
    case RDR_BOUNDS: {
        auto *bounds = reinterpret_cast<VaBoundingVol *>(value1);
        if (!bounds)
            break;
        const VaCHARSHAPE &shape = twin.shape;
        const float w = shape.fWidth * 0.5f, d = shape.fDepth * 0.5f;
        for (int corner = 0; corner < 8; ++corner)
        {
            const VaVector3 p =
                ToWorld(xform, corner & 1 ? w : -w, corner & 2 ? shape.fHeight : 0.0f, corner & 4 ? d : -d);
            if (corner == 0)
                bounds->vMin = bounds->vMax = p;
            bounds->vMin =
                VaVector3(std::min(bounds->vMin.x, p.x), std::min(bounds->vMin.y, p.y), std::min(bounds->vMin.z, p.z));
            bounds->vMax =
                VaVector3(std::max(bounds->vMax.x, p.x), std::max(bounds->vMax.y, p.y), std::max(bounds->vMax.z, p.z));
        }
        bounds->fRadius =
            0.5f * std::sqrt(shape.fWidth * shape.fWidth + shape.fHeight * shape.fHeight + shape.fDepth * shape.fDepth);
        break;
    }
    case RDR_PICK: {
        auto *t = reinterpret_cast<float *>(value1);
        const auto *ray = reinterpret_cast<const VaVector3 *>(value2);
        if (!t || !ray)
            break;
        const VaVector3 w = xform.GetW();
        const VaVector3 origin = ToLocal(xform, VaVector3(ray[0].x - w.x, ray[0].y - w.y, ray[0].z - w.z));
        *t = RayBox(origin, ToLocal(xform, ray[1]), twin.shape);
        break;
    }
    case RDR_BONE: {
        auto *matrix = reinterpret_cast<VaMatrix4 *>(value1);
        if (!matrix)
            break;
        *matrix = xform;
        if (param == BONE_HANDS)
        {
            // The hands go down to the ground and up again while an object is taken up or put down.
            float lift = 1.0f;
            if (twin.motionPlaying && twin.motionLength > 0.0f && (twin.motion == 122 || twin.motion == 123))
            {
                const float done = std::clamp(1.0f - twin.motionLeft / twin.motionLength, 0.0f, 1.0f);
                lift = twin.motion == 122 ? done : 1.0f - done;
            }
            matrix->SetW(ToWorld(xform, 0.0f, twin.shape.fHeight * 0.5f * lift, twin.shape.fDepth * 0.5f));
        }
        break;
    }
    case RDR_FIND_PATH: {
        auto *result = reinterpret_cast<int32_t *>(value1);
        const auto *target = reinterpret_cast<const VaVector3 *>(value2);
        if (!result || !target || !m_pGameCallbacks)
            return 0;
        *result = vaFindCellPath(*m_pGameCallbacks, xform.GetW(), *target, twin.foundPath);
        twin.foundPending = *result != 0;
        return 0;
    }
    case RDR_CAN_SIT: {
        // No chairs here: the floor of a walkable cell.
        auto *result = reinterpret_cast<int32_t *>(value1);
        const auto *point = reinterpret_cast<const VaVector3 *>(value2);
        if (!result)
            return 0;
        const VaVector3 at = point ? *point : xform.GetW();
        *result = param == SIT_FLOOR && m_pGameCallbacks && std::isfinite(at.x) && std::isfinite(at.z) &&
                          std::fabs(at.x) < 2.0e9f && std::fabs(at.z) < 2.0e9f &&
                          m_pGameCallbacks->IsMovableCell(static_cast<int>(std::floor(at.x)),
                                                          static_cast<int>(std::floor(at.z)))
                      ? 1
                      : 0;
        return 0;
    }
    case RDR_CHECK_POINT:
    case RDR_CHECK_POINT_EX: {
        const auto *point = reinterpret_cast<const VaVector3 *>(value1);
        auto *result = reinterpret_cast<int32_t *>(value2);
        if (!point || !result)
            return 0;
        *result = m_pGameCallbacks && std::isfinite(point->x) && std::isfinite(point->z) &&
                          std::fabs(point->x) < 2.0e9f && std::fabs(point->z) < 2.0e9f &&
                          m_pGameCallbacks->IsMovableCell(static_cast<int>(std::floor(point->x)),
                                                          static_cast<int>(std::floor(point->z)))
                      ? 1
                      : 0;
        return 0;
    }
    case RDR_POINT: {
        // Walking: the point aimed at. A path just found and not walked yet already names its
        // first point, so that the move's first step can be checked before the walk starts.
        auto *out = reinterpret_cast<VaVector3 *>(value1);
        auto *index = reinterpret_cast<int32_t *>(value2);
        if (!out)
            return 0;
        if (twin.walking && twin.pathIndex < twin.path.size())
        {
            *out = twin.path[twin.pathIndex];
            if (index)
                *index = static_cast<int32_t>(twin.pathIndex);
            return 1;
        }
        if (!twin.walking && twin.foundPending && twin.foundPath.size() > 1)
        {
            *out = twin.foundPath[1];
            if (index)
                *index = 1;
            return 1;
        }
        return 0;
    }
    case RDR_POINT_V: {
        auto *out = reinterpret_cast<VaVector3 *>(value1);
        auto *more = reinterpret_cast<va_list *>(value2);
        if (!out || !more)
            return 0;
        const int index = va_arg(*more, int);
        if (index < 0 || static_cast<size_t>(index) >= twin.path.size())
            return 0;
        *out = twin.path[static_cast<size_t>(index)];
        return 1;
    }
    case RDR_MOVE_SPEED:
        if (const auto *factor = reinterpret_cast<const float *>(value2); factor && std::isfinite(*factor))
            twin.speedFactor = std::max(0.0f, *factor);
        break;
    case RDR_STOP:
        twin.walking = false;
        twin.foundPending = false;
        break;
    case RDR_PLACE:
        if (const auto *position = reinterpret_cast<const VaVector3 *>(value1); position && placed)
        {
            xform.SetW(*position);
            m_pGameCallbacks->SetWorldXform(twin.object, xform);
        }
        break;
    case RDR_FACE_ANGLE:
    case RDR_TURN: {
        VaVector3 n(0.0f, 0.0f, 0.0f);
        if (msg == RDR_FACE_ANGLE && value1)
        {
            // An angle about the vertical axis: 0 faces +z, a quarter turn +x.
            const float angle = *reinterpret_cast<const float *>(value1);
            n = VaVector3(std::sin(angle), 0.0f, std::cos(angle));
        }
        else if (const auto *node = reinterpret_cast<const VaPARAMVECTOR *>(value1);
                 msg == RDR_TURN && node && node->nType == 3)
            n = VaVector3(node->x, 0.0f, node->z);
        n.y = 0.0f;
        const float length = std::sqrt(Dot3(n, n));
        if (!placed || !(length > 1e-6f) || !std::isfinite(length))
            break;
        // The object turns about the vertical axis to face the direction.
        n = VaVector3(n.x / length, 0.0f, n.z / length);
        const VaVector3 u(n.z, 0.0f, -n.x);
        const VaVector3 position = xform.GetW();
        xform.SetIdentity();
        for (int column = 0; column < 3; ++column)
        {
            xform.m[0][column] = (&u.x)[column];
            xform.m[2][column] = (&n.x)[column];
        }
        xform.SetW(position);
        m_pGameCallbacks->SetWorldXform(twin.object, xform);
        break;
    }
    case RDR_STANCE:
    case RDR_MOTION:
    case RDR_FACE_MODEL:
    case RDR_HIT:
        // Kept with the twin's messages; a box shows no stance, motion of its own, face or hit.
        if (m_UndrawnLogged.insert(msg).second)
            g_Log.Print("Vane3D3: the characters' render message %d is kept, not drawn\n", msg);
        break;
    default:
        break;
    }
    return 0;
}

void VaCVane3D3::DriveCharacters(float seconds)
{
    if (!m_pGameCallbacks)
        return;
    // A motion's end may destroy objects of the game, never twins: the twin map stays as it is.
    for (auto &entry : m_Twins)
    {
        TWIN &twin = entry.second;
        if (twin.type < TWIN_FIRST_CHARACTER || twin.type > TWIN_LAST_CHARACTER)
            continue;
        if (twin.motionPlaying)
        {
            twin.motionLeft -= seconds;
            // The key frames passed by now, in order, before the motion's end.
            const float *fractions = nullptr;
            VACHARMOTION playing = {0, twin.motion, 0, 0};
            const int keyFrames = TakeKeyFrames(playing, fractions);
            const float done = twin.motionLength > 0.0f ? 1.0f - twin.motionLeft / twin.motionLength : 1.0f;
            while (twin.keyFramesDone < keyFrames && done >= fractions[twin.keyFramesDone])
            {
                ++twin.keyFramesDone;
                m_pGameCallbacks->GoNextTakeObjectState(twin.object);
            }
            if (twin.motionLeft > 0.0f)
            {
                if (twin.walking)
                    Walk(twin, seconds);
                continue;
            }
            twin.motionPlaying = false;
            twin.motion = 0;
            if (twin.swordTrace)
                m_pGameCallbacks->FinishSwordTrace(twin.object);
            twin.swordTrace = false;
            m_pGameCallbacks->ChangeMotionState(twin.object, COMMAND_MOTION_END);
        }
        for (int slot = 0; slot < 2; ++slot)
        {
            VACHARMOTION motion = {};
            if (!m_pGameCallbacks->TakeMotion(twin.object, slot, motion))
                break;
            if (motion.nKind == 0 && (motion.nMotion == 101 || motion.nMotion == 102))
            {
                // A walk replaces the one under way: 101 along the path of the last search, 102
                // to its destination, by a path of its own or straight on.
                VAMOVEINFO info{};
                const int hasInfo = motion.nMotion == 102 && m_pGameCallbacks->GetMoveInfo(twin.object, slot, info);
                VaMatrix4 xform(_vaMat4Identity);
                m_pGameCallbacks->GetWorldXform(twin.object, xform);
                std::vector<VaVector3> path = twin.foundPath;
                float rate = 1.0f;
                if (hasInfo)
                {
                    const VaVector3 dest(info.vDest[0], info.vDest[1], info.vDest[2]);
                    if (!info.nPathFind || !vaFindCellPath(*m_pGameCallbacks, xform.GetW(), dest, path))
                        path = {xform.GetW(), dest};
                    if (info.bHasSpeed && std::isfinite(info.fSpeedRate) && info.fSpeedRate > 0.0f)
                        rate = info.fSpeedRate;
                }
                m_pGameCallbacks->ExecuteMotion(twin.object, slot);
                StartWalk(twin, std::move(path), rate);
                break;
            }
            m_pGameCallbacks->ExecuteMotion(twin.object, slot);
            const char *name = MotionName(motion);
            if (name)
            {
                twin.motionPlaying = true;
                twin.motionLeft = twin.motionLength = twin.shape.GetSeconds(name);
                twin.motion = motion.nKind == 0 ? motion.nMotion : 0;
                twin.keyFramesDone = 0;
                if (motion.nKind == 1 && motion.nMotion >= 3 && motion.nMotion <= 5)
                    twin.swordTrace = m_pGameCallbacks->InitSwordTrace(twin.object, 0, 0) != 0;
            }
            break;
        }
        // After the queue, so that a newer walk taken now is the one that moves on.
        if (twin.walking)
            Walk(twin, seconds);
    }
}

void VaCVane3D3::StartWalk(TWIN &twin, std::vector<VaVector3> path, float rate)
{
    twin.path = std::move(path);
    twin.foundPending = false;
    twin.pathIndex = 1;
    twin.walkRate = rate;
    twin.walking = twin.path.size() > 1;
    if (!twin.path.empty())
    {
        twin.cellX = static_cast<int>(std::floor(twin.path[0].x));
        twin.cellZ = static_cast<int>(std::floor(twin.path[0].z));
    }
}

void VaCVane3D3::Walk(TWIN &twin, float seconds)
{
    VaMatrix4 xform(_vaMat4Identity);
    if (!m_pGameCallbacks->GetWorldXform(twin.object, xform))
    {
        twin.walking = false;
        return;
    }
    VaVector3 position = xform.GetW();
    float left = WALK_SPEED * twin.speedFactor * twin.walkRate * seconds;
    VaVector3 heading = xform.GetN();
    while (twin.pathIndex < twin.path.size())
    {
        const VaVector3 &to = twin.path[twin.pathIndex];
        const float dx = to.x - position.x, dz = to.z - position.z;
        const float length = std::sqrt(dx * dx + dz * dz);
        if (length > 1e-6f)
            heading = VaVector3(dx / length, 0.0f, dz / length);
        if (length <= left || length <= 1e-6f)
        {
            position = VaVector3(to.x, position.y, to.z);
            left -= length;
            ++twin.pathIndex;
            continue;
        }
        if (left > 0.0f)
            position = VaVector3(position.x + dx / length * left, position.y, position.z + dz / length * left);
        break;
    }
    position.y = m_pGameCallbacks->GetGroundHeight(position.x, position.z);
    // Turned along the way, about the vertical axis.
    const VaVector3 u(heading.z, 0.0f, -heading.x);
    xform.SetIdentity();
    for (int column = 0; column < 3; ++column)
    {
        xform.m[0][column] = (&u.x)[column];
        xform.m[2][column] = (&heading.x)[column];
    }
    xform.SetW(position);
    m_pGameCallbacks->SetWorldXform(twin.object, xform);
    const int cellX = static_cast<int>(std::floor(position.x)), cellZ = static_cast<int>(std::floor(position.z));
    if (cellX != twin.cellX || cellZ != twin.cellZ)
    {
        twin.cellX = cellX;
        twin.cellZ = cellZ;
        // The feet take turns: the step's matrix sits a little to the side it falls on.
        VaMatrix4 foot = xform;
        const float side = twin.foot ? 0.15f : -0.15f;
        foot.SetW(VaVector3(position.x + u.x * side, position.y, position.z + u.z * side));
        twin.foot ^= 1;
        m_pGameCallbacks->SendCharacterMsg(twin.object, MSG_FOOTSTEP, 0, 0, reinterpret_cast<uintptr_t>(&foot));
    }
    if (twin.pathIndex >= twin.path.size())
    {
        twin.walking = false;
        m_pGameCallbacks->SendCharacterMsg(twin.object, MSG_CHANGE_MOTION, COMMAND_ARRIVED, 0, 0);
    }
}

void VaCVane3D3::ItemMsg(TWIN &twin, int param, DWORD_PTR value1, DWORD_PTR value2)
{
    if (!twin.charLoaded || !value2)
        return;
    auto detach = [&twin](const VAITEMMODEL &model) {
        for (auto it = twin.items.begin(); it != twin.items.end(); ++it)
            if (it->bGlint == model.bGlint && it->nItemType == model.nItemType)
            {
                twin.itemReports.emplace_back(0, *it);
                twin.items.erase(it);
                return;
            }
    };
    if (value1 == 1)
    {
        // A block of the game's own: the game lists the models it takes off.
        VAITEMMODEL models[ITEM_BLOCK_MAX] = {};
        const int count = m_pGameCallbacks
                              ? m_pGameCallbacks->ListItemModels(twin.object, reinterpret_cast<const void *>(value2),
                                                                 models, ITEM_BLOCK_MAX)
                              : 0;
        for (int i = 0; i < std::min(count, static_cast<int>(ITEM_BLOCK_MAX)); ++i)
            detach(models[i]);
        return;
    }
    const VAITEMMODEL model = *reinterpret_cast<const VAITEMMODEL *>(value2);
    if (param & 1)
    {
        twin.items.push_back(model);
        twin.itemReports.emplace_back(1, model);
    }
    else
        detach(model);
}

void VaCVane3D3::ReportItems()
{
    if (!m_pGameCallbacks)
        return;
    // Taken out first: what the game does on a report may send the twins further messages.
    std::vector<std::pair<QxIObject *, std::pair<int, VAITEMMODEL>>> reports;
    for (auto &entry : m_Twins)
    {
        for (const auto &report : entry.second.itemReports)
            reports.emplace_back(entry.second.object, report);
        entry.second.itemReports.clear();
    }
    for (const auto &[object, report] : reports)
        m_pGameCallbacks->LoadedItem(object, report.first, report.second);
}

void VaCVane3D3::DrawCharacters()
{
    if (!m_pGameCallbacks)
        return;
    IDirect3DVertexBuffer9 *buffer = nullptr;
    std::vector<QxIObject *> avatars; // drawn in view: their items' decorations follow
    for (auto &entry : m_Twins)
    {
        TWIN &twin = entry.second;
        VaMatrix4 xform(_vaMat4Identity);
        if (twin.type < TWIN_FIRST_CHARACTER || twin.type > TWIN_LAST_CHARACTER || !twin.charLoaded ||
            m_pGameCallbacks->GetSpaceScope(twin.object) != 1 || !m_pGameCallbacks->GetWorldXform(twin.object, xform))
            continue;
        if (!buffer)
        {
            if (FAILED(m_pDevice->CreateVertexBuffer(36 * sizeof(VaBOXVERTEX), D3DUSAGE_WRITEONLY,
                                                     D3DFVF_XYZ | D3DFVF_DIFFUSE, D3DPOOL_MANAGED, &buffer, nullptr)))
                return;
            // The boxes' states, the same for every box: only the world matrix and the vertices
            // change between them.
            m_pDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
            m_pDevice->SetRenderState(D3DRS_LIGHTING, FALSE);
            m_pDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
            m_pDevice->SetTexture(0, nullptr);
            m_pDevice->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
            m_pDevice->SetStreamSource(0, buffer, 0, sizeof(VaBOXVERTEX));
        }
        const VaCHARSHAPE &shape = twin.shape;
        const float w = shape.fWidth * 0.5f, d = shape.fDepth * 0.5f, h = shape.fHeight;
        // Six faces of two triangles each, corner bits: 1 x, 2 y, 4 z.
        static const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 2, 6, 4},
                                        {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}};
        VaBOXVERTEX vertices[36];
        int n = 0;
        for (const auto &face : faces)
            for (int corner : {face[0], face[1], face[2], face[0], face[2], face[3]})
                vertices[n++] = {corner & 1 ? w : -w, corner & 2 ? h : 0.0f, corner & 4 ? d : -d, shape.dwColour};
        void *data = nullptr;
        if (FAILED(buffer->Lock(0, 0, &data, 0)))
            break;
        std::memcpy(data, vertices, sizeof vertices);
        buffer->Unlock();
        D3DMATRIX world;
        std::memcpy(&world.m[0][0], &xform.m[0][0], sizeof(float) * 16);
        m_pDevice->SetTransform(D3DTS_WORLD, &world);
        m_pDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 12);
        if (twin.type <= TWIN_LAST_AVATAR)
            avatars.push_back(twin.object);
    }
    if (!buffer)
        return;
    buffer->Release();
    D3DMATRIX identity = {};
    identity.m[0][0] = identity.m[1][1] = identity.m[2][2] = identity.m[3][3] = 1.0f;
    m_pDevice->SetTransform(D3DTS_WORLD, &identity);
    m_pDevice->SetRenderState(D3DRS_LIGHTING, TRUE);
    // One camera here: the decorations are drawn with it and it stays.
    for (QxIObject *avatar : avatars)
    {
        VaMatrix4 camera = m_CameraMatrix, restore = m_CameraMatrix;
        m_pGameCallbacks->RenderItemEffect(avatar, m_pDevice, camera, restore);
    }
}

void VaCVane3D3::DrawPickets()
{
    if (!m_pGameCallbacks || !m_pDevice || !m_bHasCamera)
        return;
    const D3DPRESENT_PARAMETERS *parameters = m_Display.GetPresentParameters();
    const float screenWidth = float(parameters->BackBufferWidth), screenHeight = float(parameters->BackBufferHeight);
    for (const auto &entry : m_Twins)
    {
        const TWIN &twin = entry.second;
        VaMatrix4 xform(_vaMat4Identity);
        char text[PICKET_SIZE] = {}, name[NAME_PLATE_SIZE] = {};
        if (twin.type < TWIN_FIRST_CHARACTER || twin.type > TWIN_LAST_AVATAR || !twin.charLoaded ||
            m_pGameCallbacks->GetSpaceScope(twin.object) != 1 || !m_pGameCallbacks->GetWorldXform(twin.object, xform))
            continue;
        if (!m_pGameCallbacks->GetPicket(twin.object, text, int(sizeof text)))
            text[0] = '\0';
        if (!m_pGameCallbacks->GetNamePlate(twin.object, name, int(sizeof name)))
            name[0] = '\0';
        text[sizeof text - 1] = name[sizeof name - 1] = '\0';
        if ((text[0] == '\0' && name[0] == '\0') || !InfoFont())
            continue;
        // The box's top corners through the camera's view and projection: the board stands over
        // the highest of them (seen from above, the top face's far edge), centred on the top.
        const VaCHARSHAPE &shape = twin.shape;
        const float w = shape.fWidth * 0.5f, d = shape.fDepth * 0.5f, h = shape.fHeight;
        const float corners[4][2] = {{-w, -d}, {w, -d}, {-w, d}, {w, d}};
        float sx = 0.0f, sy = std::numeric_limits<float>::max();
        bool seen = true;
        for (const auto &corner : corners)
        {
            VaVector4 clip(corner[0], h, corner[1], 1.0f);
            clip *= xform;
            clip *= m_CameraMatrix;
            clip *= m_ProjectionMatrix;
            // Behind the eye, or a transform that is no number: no board.
            if (!(clip.w > 1.0e-4f) || !std::isfinite(clip.x) || !std::isfinite(clip.y))
            {
                seen = false;
                break;
            }
            const float y = (1.0f - clip.y / clip.w) * 0.5f * screenHeight;
            sx += (clip.x / clip.w + 1.0f) * 0.5f * screenWidth * 0.25f;
            sy = std::min(sy, y);
        }
        const float limit = float(1 << 20);
        if (!seen || !(std::fabs(sx) < limit) || !(std::fabs(sy) < limit))
            continue;
        const LONG x = LONG(std::lround(sx));
        LONG bottom = LONG(std::lround(sy)) - PICKET_LIFT;
        // The name plate right over the head, the sign over the plate.
        if (name[0] != '\0')
            bottom =
                DrawBoard(name, x, bottom, NAME_PLATE_FRAME_COLOUR, NAME_PLATE_COLOUR, NAME_TEXT_COLOUR) - PICKET_LIFT;
        if (text[0] != '\0')
            DrawBoard(text, x, bottom, PICKET_FRAME_COLOUR, PICKET_BOARD_COLOUR, PICKET_TEXT_COLOUR);
    }
}

LONG VaCVane3D3::DrawBoard(const char *text, LONG x, LONG bottom, D3DCOLOR frame, D3DCOLOR board, D3DCOLOR ink)
{
    RECT extent = {0, 0, PICKET_MAX_WIDTH, 0};
    m_pInfoFont->PutText(text, -1, &extent, VAFONT_CALCRECT);
    const LONG textWidth = std::clamp<LONG>(extent.right - extent.left, 0, PICKET_MAX_WIDTH);
    const LONG textHeight = std::clamp<LONG>(extent.bottom - extent.top, 0, PICKET_MAX_WIDTH);
    const LONG left = x - textWidth / 2 - PICKET_MARGIN, right = left + textWidth + 2 * PICKET_MARGIN;
    const LONG topEdge = bottom - textHeight - 2 * PICKET_MARGIN;
    FillRect(left, topEdge, right, bottom, frame);
    FillRect(left + 1, topEdge + 1, right - 1, bottom - 1, board);
    RECT place = {left + PICKET_MARGIN, topEdge + PICKET_MARGIN, right - PICKET_MARGIN, bottom - PICKET_MARGIN};
    m_pInfoFont->PutText(text, -1, &place, VAFONT_CENTER | VAFONT_VCENTER, ink);
    return topEdge;
}

void VaCVane3D3::DrawUIAvatar()
{
    if (!m_pUIDB)
        return;
    bool shown = false;
    const TWIN *avatar = nullptr;
    for (const auto &entry : m_Twins)
    {
        const TWIN &twin = entry.second;
        shown = shown || (twin.type == TWIN_UI_AVATAR && twin.uiAvatarShown);
        if (!avatar && twin.type == TWIN_MY_AVATAR && twin.charLoaded)
            avatar = &twin;
    }
    if (!shown && (!m_bUIAvatarDrawn || !m_pUIDB->GetEpisodeClearAvatarTexture()))
    {
        m_bUIAvatarDrawn = false; // nothing left to clear (a reset took the texture)
        return;
    }
    if (!shown)
        avatar = nullptr;
    if (!m_pUIDB->GetEpisodeClearAvatarTexture())
        m_pUIDB->PrepareEpisodeClearAvatarTexture();
    VaCTexture *view = m_pUIDB->GetEpisodeClearAvatarTexture();
    if (!view || !view->GetD3DTexture())
        return;
    IDirect3DSurface9 *surface = nullptr;
    ID3DXRenderToSurface *target = nullptr;
    if (SUCCEEDED(view->GetD3DTexture()->GetSurfaceLevel(0, &surface)) &&
        SUCCEEDED(D3DXCreateRenderToSurface(m_pDevice, UINT(view->GetWidth()), UINT(view->GetHeight()), D3DFMT_A8R8G8B8,
                                            FALSE, D3DFMT_UNKNOWN, &target)) &&
        SUCCEEDED(target->BeginScene(surface, nullptr)))
    {
        m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00000000, 1.0f, 0);
        const VaCHARSHAPE &shape = avatar ? avatar->shape : VaCHARSHAPE();
        if (avatar && shape.fWidth > 0.0f && shape.fHeight > 0.0f)
        {
            // The box's front face, as large as the cell holds it, standing on the cell's margin.
            const float room_w = float(UI_AVATAR_CELL_W - 2 * UI_AVATAR_MARGIN);
            const float room_h = float(UI_AVATAR_CELL_H - 2 * UI_AVATAR_MARGIN);
            const float scale = std::min(room_w / shape.fWidth, room_h / shape.fHeight);
            const float w = shape.fWidth * scale, h = shape.fHeight * scale;
            const float left = (UI_AVATAR_CELL_W - w) * 0.5f, bottom = float(UI_AVATAR_CELL_H - UI_AVATAR_MARGIN);
            struct
            {
                float x, y, z, rhw;
                D3DCOLOR colour;
            } quad[4] = {{left, bottom - h, 0.5f, 1.0f, shape.dwColour},
                         {left + w, bottom - h, 0.5f, 1.0f, shape.dwColour},
                         {left, bottom, 0.5f, 1.0f, shape.dwColour},
                         {left + w, bottom, 0.5f, 1.0f, shape.dwColour}};
            DWORD z = D3DZB_TRUE, blend = FALSE;
            m_pDevice->GetRenderState(D3DRS_ZENABLE, &z);
            m_pDevice->GetRenderState(D3DRS_ALPHABLENDENABLE, &blend);
            m_pDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
            m_pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
            m_pDevice->SetTexture(0, nullptr);
            m_pDevice->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
            m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]);
            m_pDevice->SetRenderState(D3DRS_ZENABLE, z);
            m_pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, blend);
        }
        target->EndScene(0);
        m_bUIAvatarDrawn = avatar != nullptr;
    }
    if (target)
        target->Release();
    if (surface)
        surface->Release();
}

void VaCVane3D3::DrawGroundEffects()
{
    if (!m_pGameCallbacks || !m_pDevice)
        return;
    std::vector<VAGROUNDRIPPLE> ripples;
    std::vector<VAGROUNDTRACK> tracks;
    std::vector<VaBOXVERTEX> vertices;
    auto alphaOf = [](float opacity) {
        // Written so that an opacity that is not a number draws nothing.
        return opacity > 0.0f ? DWORD(std::min(opacity, 1.0f) * 255.0f + 0.5f) : DWORD(0);
    };
    // Corners in a footprint's order (back-left, front-left, back-right, front-right): the
    // triangles (0, 1, 3) and (0, 3, 2) cover the quad.
    auto quad = [&vertices](const float(*corner)[3], D3DCOLOR colour) {
        for (int i : {0, 1, 3, 0, 3, 2})
            vertices.push_back({corner[i][0], corner[i][1], corner[i][2], colour});
    };
    for (const auto &entry : m_Twins)
    {
        if (entry.second.type != TWIN_CHARACTER_MOVING ||
            !m_pGameCallbacks->GetGroundEffects(entry.second.object, ripples, tracks))
            continue;
        for (const VAGROUNDRIPPLE &ripple : ripples)
        {
            const float h = ripple.fSize * 0.5f, x = ripple.vPosition[0], y = ripple.vPosition[1],
                        z = ripple.vPosition[2];
            if (!(h > 0.0f) || !std::isfinite(h))
                continue;
            const float corners[4][3] = {{x - h, y, z - h}, {x - h, y, z + h}, {x + h, y, z - h}, {x + h, y, z + h}};
            quad(corners, (alphaOf(ripple.fOpacity) << 24) | (RIPPLE_COLOUR & 0xFFFFFF));
        }
        for (const VAGROUNDTRACK &track : tracks)
            quad(track.vCorners,
                 (alphaOf(float(std::clamp(track.nOpacity, 0, 255)) / 255.0f) << 24) | (TRACK_COLOUR & 0xFFFFFF));
    }
    if (vertices.empty())
        return;
    const UINT bytes = UINT(vertices.size() * sizeof(VaBOXVERTEX));
    IDirect3DVertexBuffer9 *buffer = nullptr;
    void *data = nullptr;
    if (FAILED(m_pDevice->CreateVertexBuffer(bytes, D3DUSAGE_WRITEONLY, MARKER_FVF, D3DPOOL_MANAGED, &buffer, nullptr)))
        return;
    if (SUCCEEDED(buffer->Lock(0, 0, &data, 0)))
    {
        std::memcpy(data, vertices.data(), bytes);
        buffer->Unlock();
        DWORD lighting = TRUE, depth = D3DZB_FALSE, blend = FALSE, source = D3DBLEND_ONE, dest = D3DBLEND_ZERO,
              cull = D3DCULL_CCW;
        m_pDevice->GetRenderState(D3DRS_LIGHTING, &lighting);
        m_pDevice->GetRenderState(D3DRS_ZENABLE, &depth);
        m_pDevice->GetRenderState(D3DRS_ALPHABLENDENABLE, &blend);
        m_pDevice->GetRenderState(D3DRS_SRCBLEND, &source);
        m_pDevice->GetRenderState(D3DRS_DESTBLEND, &dest);
        m_pDevice->GetRenderState(D3DRS_CULLMODE, &cull);
        m_pDevice->SetRenderState(D3DRS_LIGHTING, FALSE);
        m_pDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
        m_pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        m_pDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        m_pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        m_pDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        D3DMATRIX world = {};
        world.m[0][0] = world.m[1][1] = world.m[2][2] = world.m[3][3] = 1.0f;
        m_pDevice->SetTransform(D3DTS_WORLD, &world);
        m_pDevice->SetTexture(0, nullptr);
        m_pDevice->SetFVF(MARKER_FVF);
        m_pDevice->SetStreamSource(0, buffer, 0, sizeof(VaBOXVERTEX));
        m_pDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, UINT(vertices.size() / 3));
        m_pDevice->SetStreamSource(0, nullptr, 0, 0);
        m_pDevice->SetRenderState(D3DRS_LIGHTING, lighting);
        m_pDevice->SetRenderState(D3DRS_ZENABLE, depth);
        m_pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, blend);
        m_pDevice->SetRenderState(D3DRS_SRCBLEND, source);
        m_pDevice->SetRenderState(D3DRS_DESTBLEND, dest);
        m_pDevice->SetRenderState(D3DRS_CULLMODE, cull);
    }
    buffer->Release();
}
