/*
 * Moves vertex positions toward stored goals on the CPU. SetTargets copies the records that Blend
 * later walks, so the caller's array need not outlive the call. Blend asks both objects for their
 * vertex buffer interface, locks them and writes each target vertex inside the buffer. Source and
 * destination may be one buffer, which is then locked once and changed in place. Every exit from
 * Blend after the queries passes through one lambda that gives the references back.
 */
#include "MMorphDx.h"

#include "MIVertexBuffer.h"

#include <cstring>

int32_t MMorphDx::AddRef()
{
    return MUnknown::AddRef();
}

int32_t MMorphDx::Release()
{
    return MUnknown::Release();
}

bool MMorphDx::QueryInterface(const MInterfaceID *id, void **out)
{
    if (MUnknown::QueryInterface(id, out))
        return true;
    if (id && *id == MIID_MORPH)
        return Answer(static_cast<MIMorph *>(this), out);
    return false;
}

bool MMorphDx::SetTargets(const MMorphTarget *targets, int32_t count)
{
    if (targets && count > 0)
        m_Targets.assign(targets, targets + count);
    else
        m_Targets.clear();
    return true;
}

// Declines every request and leaves the out pointer unwritten, so the caller has to supply a
// buffer itself.
bool MMorphDx::TryReuse(int32_t, uint32_t, void **)
{
    return false;
}

bool MMorphDx::Blend(float weight, MIUnknown *source, MIUnknown *destination)
{
    void *found = nullptr;
    MIVertexBuffer *from = nullptr, *to = nullptr;
    if (source && source->QueryInterface(&MIID_VERTEX_BUFFER, &found))
        from = static_cast<MIVertexBuffer *>(found);
    if (destination && destination->QueryInterface(&MIID_VERTEX_BUFFER, &found))
        to = static_cast<MIVertexBuffer *>(found);
    auto done = [&](bool result) {
        if (from)
            from->Release();
        if (to)
            to->Release();
        return result;
    };
    if (!from || !to || !(from->GetFormat() & MVERTEX_POSITION) || from->GetFormat() != to->GetFormat())
        return done(false);
    const bool separate = from != to;
    const int32_t count = from->GetCount();
    // A separate destination must hold every source vertex.
    if (count <= 0 || (separate && to->GetCount() < count))
        return done(false);
    int32_t stride = 0, toStride = 0;
    uint8_t *in = nullptr, *out = nullptr;
    if (!from->Lock(MVERTEX_POSITION, &stride, reinterpret_cast<void **>(&in)))
        return done(false);
    if (separate && !to->Lock(MVERTEX_POSITION, &toStride, reinterpret_cast<void **>(&out)))
    {
        from->Unlock(0);
        return done(false);
    }
    if (!separate)
        out = in;
    if (weight == 0.0f)
    {
        // With no weight no position moves: a separate destination gets a plain copy, and in place
        // there is nothing to do.
        if (separate)
            std::memcpy(out, in, size_t(count) * size_t(stride));
    }
    else
    {
        size_t next = 0; // the first vertex not yet copied
        for (const MMorphTarget &target : m_Targets)
        {
            // Targets past the vertices are left out rather than written outside them.
            if (target.vertex >= uint32_t(count))
                continue;
            // Fills the gap before this target: with next at 2 and a target at 5, vertices 2, 3
            // and 4 are copied.
            if (separate && target.vertex > next)
                std::memcpy(out + next * size_t(stride), in + next * size_t(stride),
                            (target.vertex - next) * size_t(stride));
            float p[3];
            std::memcpy(p, in + size_t(target.vertex) * size_t(stride), 12);
            const float goal[3] = {target.x, target.y, target.z};
            // At weight 0.25 a coordinate of 2 with goal 10 becomes 2 + 0.25 * 8 = 4. The weight
            // is not clamped, so 1.5 overshoots to 14.
            for (int c = 0; c < 3; ++c)
                p[c] += weight * (goal[c] - p[c]);
            std::memcpy(out + size_t(target.vertex) * size_t(stride), p, 12);
            if (target.vertex + 1 > next)
                next = target.vertex + 1;
        }
    }
    from->Unlock(0);
    if (separate)
        to->Unlock(0);
    return done(true);
}
