/*
 * Moves vertices by weighted bone matrices on the CPU. SetBones stores the bind matrix, its
 * inverse and the weights; Deform then locks both vertex buffers, builds one matrix per bone and
 * writes each blended vertex to the destination. Without a bone source, or with too few weights,
 * the vertices are copied unchanged. The weight records lie in vertex order, the same number for
 * each vertex, and that number is found by dividing their count by the vertex count.
 */
#include "MSkinDx.h"

#include "MIBoneSource.h"
#include "MIVertexBuffer.h"

#include <cmath>
#include <cstring>

namespace
{
// The vertex object behind a kit object, with one reference, or null.
MIVertexBuffer *VerticesOf(MIUnknown *object)
{
    void *found = nullptr;
    if (!object || !object->QueryInterface(&MIID_VERTEX_BUFFER, &found))
        return nullptr;
    return static_cast<MIVertexBuffer *>(found);
}
} // namespace

MSkinDx::MSkinDx()
{
    // D3DXMATRIX does not initialise itself, so both start as the identity, which is its own
    // inverse.
    D3DXMatrixIdentity(&m_Bind);
    D3DXMatrixIdentity(&m_InverseBind);
}

int32_t MSkinDx::AddRef()
{
    return MUnknown::AddRef();
}

int32_t MSkinDx::Release()
{
    return MUnknown::Release();
}

bool MSkinDx::QueryInterface(const MInterfaceID *id, void **out)
{
    if (MUnknown::QueryInterface(id, out))
        return true;
    if (id && *id == MIID_SKIN)
        return Answer(static_cast<MISkin *>(this), out);
    return false;
}

D3DXMATRIX MSkinDx::Inverse(const D3DXMATRIX &m)
{
    // The matrix is read as 16 floats in row order, element (r, c) at 4r + c. The array inv
    // collects the signed cofactors already transposed, so dividing by the determinant is all that
    // remains. For a diagonal of 2, 2, 2, 1, inv[0] is 4, the determinant 8 and the first result
    // 0.5.
    const float *a = &m.m[0][0];
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] -
              a[8] * a[2] * a[5];
    // Expansion along the first row, reusing the cofactors already in the first column of inv.
    const float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    D3DXMATRIX out;
    if (det == 0.0f || !std::isfinite(det))
    {
        // A singular bind matrix has no inverse; the identity keeps the vertices finite.
        D3DXMatrixIdentity(&out);
        return out;
    }
    for (int i = 0; i < 16; ++i)
        (&out.m[0][0])[i] = inv[i] / det;
    return out;
}

bool MSkinDx::SetBones(const MSkinWeight *weights, int32_t count, const D3DXMATRIX *bind)
{
    // No bind matrix means the identity. The inverse is taken here once, so it must be renewed
    // whenever the bind matrix changes.
    if (bind)
        m_Bind = *bind;
    else
        D3DXMatrixIdentity(&m_Bind);
    m_InverseBind = Inverse(m_Bind);
    // The records are copied, so the caller's array is not needed afterwards. No records empties
    // the store, and Deform then only copies.
    if (weights && count > 0)
        m_Weights.assign(weights, weights + count);
    else
        m_Weights.clear();
    return true;
}

bool MSkinDx::TryReuse(int32_t, uint32_t, void **)
{
    return false;
}

bool MSkinDx::Deform(MIUnknown *bones, MIUnknown *source, MIUnknown *destination)
{
    MIVertexBuffer *from = VerticesOf(source);
    MIVertexBuffer *to = VerticesOf(destination);
    // Releases whichever buffers were obtained, on every way out. It does not unlock, so exits
    // after a Lock must unlock first.
    auto done = [&](bool result) {
        if (from)
            from->Release();
        if (to)
            to->Release();
        return result;
    };
    // Equal formats are required because whole vertices are copied from one buffer to the other,
    // with only position and normal replaced.
    if (!from || !to || !(from->GetFormat() & MVERTEX_POSITION) || from->GetFormat() != to->GetFormat())
        return done(false);
    const int32_t count = from->GetCount();
    int32_t stride = 0, toStride = 0;
    uint8_t *in = nullptr, *out = nullptr;
    if (!from->Lock(MVERTEX_POSITION, &stride, reinterpret_cast<void **>(&in)))
        return done(false);
    if (!to->Lock(MVERTEX_POSITION, &toStride, reinterpret_cast<void **>(&out)))
    {
        from->Unlock(0);
        return done(false);
    }
    // Writing count source vertices needs a destination of that many vertices laid out alike.
    if (toStride != stride || to->GetCount() < count || count <= 0)
    {
        from->Unlock(0);
        to->Unlock(0);
        return done(false);
    }
    const size_t bytes = size_t(count) * size_t(stride);
    // The pointer is cast, not queried, so bones must be an MIBoneSource or null.
    MIBoneSource *skeleton = static_cast<MIBoneSource *>(bones);
    // Whole-number division: 400 records for 100 vertices give 4 each, while 60 records for 100
    // vertices give 0 and lead to the plain copy. The count was checked above, so it is not zero
    // here.
    const size_t perVertex = m_Weights.size() / size_t(count);
    if (!skeleton || perVertex == 0)
    {
        // Source and destination may be the same memory, in which case there is nothing to copy.
        if (in != out)
            std::memmove(out, in, bytes);
        from->Unlock(0);
        to->Unlock(0);
        return done(true);
    }
    std::vector<D3DXMATRIX> skinning(size_t(skeleton->GetBoneCount() > 0 ? skeleton->GetBoneCount() : 0));
    for (size_t i = 0; i < skinning.size(); ++i)
    {
        D3DXMATRIX bone;
        // Set beforehand so that a bone whose matrix is not filled in still has a defined one.
        D3DXMatrixIdentity(&bone);
        skeleton->GetBoneMatrix(int32_t(i), &bone);
        D3DXMATRIX step;
        // D3DX multiplies row vectors from the left, so a vertex passes through the bind matrix,
        // then the bone, then the inverse bind. With an identity bone the two bind matrices cancel
        // and the vertex stays where it was.
        D3DXMatrixMultiply(&step, &m_Bind, &bone);
        D3DXMatrixMultiply(&skinning[i], &step, &m_InverseBind);
    }
    // The normal follows the position only where the format has one.
    const bool hasNormal = (from->GetFormat() & MVERTEX_NORMAL) != 0;
    std::vector<uint8_t> vertex(static_cast<size_t>(stride));
    for (int32_t v = 0; v < count; ++v)
    {
        // The vertex is read whole before anything is written, which lets a buffer be deformed in
        // place. Fields other than position and normal are carried over as they are.
        std::memcpy(vertex.data(), in + size_t(v) * size_t(stride), size_t(stride));
        float p[3], n[3] = {0.0f, 0.0f, 0.0f};
        std::memcpy(p, vertex.data(), 12);
        if (hasNormal)
            std::memcpy(n, vertex.data() + 12, 12);
        // The sums start at zero and the weights are not scaled to 1. With x = 2, a still bone of
        // weight 0.75 and a bone shifting x by 4 of weight 0.25, the result is 0.75 * 2 + 0.25 * 6
        // = 3.
        float po[3] = {0.0f, 0.0f, 0.0f}, no[3] = {0.0f, 0.0f, 0.0f};
        for (size_t k = 0; k < perVertex; ++k)
        {
            const MSkinWeight &record = m_Weights[size_t(v) * perVertex + k];
            // A zero weight ends the vertex's records, so used records must come first. The first
            // record is exempt from this test.
            if (k > 0 && record.weight == 0.0f)
                break;
            // A record naming a bone the source does not have moves nothing.
            if (record.bone >= skinning.size())
                continue;
            const D3DXMATRIX &s = skinning[record.bone];
            for (int c = 0; c < 3; ++c)
            {
                // The position takes the matrix's translation row; the normal below leaves it out,
                // as a direction has no place. The blended normal is not brought back to length 1.
                po[c] += record.weight * (p[0] * s.m[0][c] + p[1] * s.m[1][c] + p[2] * s.m[2][c] + s.m[3][c]);
                no[c] += record.weight * (n[0] * s.m[0][c] + n[1] * s.m[1][c] + n[2] * s.m[2][c]);
            }
        }
        std::memcpy(vertex.data(), po, 12);
        if (hasNormal)
            std::memcpy(vertex.data() + 12, no, 12);
        std::memcpy(out + size_t(v) * size_t(stride), vertex.data(), size_t(stride));
    }
    from->Unlock(0);
    to->Unlock(0);
    return done(true);
}
