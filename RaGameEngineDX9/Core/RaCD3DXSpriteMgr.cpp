/*
 * Keeps a list of pointers to sprite records owned by other objects, driven by messages. An add
 * message stamps the record with the next id and stores its pointer, a remove message drops it,
 * and a draw message is forwarded to the render side with its parameters unchanged. The list order
 * is the order of adding.
 */
#include "RaCD3DXSpriteMgr.h"

#include <algorithm>

const KoCRTClass RaCD3DXSpriteMgr::rtClass = {"RaCD3DXSpriteMgr", 23, static_cast<int32_t>(sizeof(RaCD3DXSpriteMgr)),
                                              &RaCObject::rtClass};

int32_t RaCD3DXSpriteMgr::ms_nNextSpriteID = 0;

namespace
{
enum
{
    MSG_ADD_SPRITE = 318,
    MSG_REMOVE_SPRITE = 319,
    MSG_DRAW = 320,
    RDR_DRAW = 90,
    RESERVED_SPRITES = 512
};
} // namespace

RaCD3DXSpriteMgr::RaCD3DXSpriteMgr() = default;

const KoCRTClass *RaCD3DXSpriteMgr::GetRTClass() const
{
    return &rtClass;
}

int RaCD3DXSpriteMgr::GetClassType()
{
    return 23;
}

int RaCD3DXSpriteMgr::Init()
{
    m_Sprites.reserve(RESERVED_SPRITES);
    return RaCObject::Init();
}

void RaCD3DXSpriteMgr::Finish()
{
    // Only the pointers are dropped; the records stay with their owners.
    m_Sprites.clear();
    m_Sprites.shrink_to_fit();
    RaCObject::Finish();
}

DWORD_PTR RaCD3DXSpriteMgr::MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2)
{
    auto *record = reinterpret_cast<int32_t *>(value1);
    switch (msg)
    {
    case MSG_ADD_SPRITE:
        if (record)
        {
            *record = ms_nNextSpriteID++;
            m_Sprites.push_back(record);
        }
        break;
    case MSG_REMOVE_SPRITE:
        if (record)
        {
            // Matched by id, not by address, which reads through each stored pointer up to the
            // match. A record must therefore stay alive with its id unchanged while it is listed.
            const int32_t id = *record;
            auto found = std::find_if(m_Sprites.begin(), m_Sprites.end(), [id](int32_t *s) { return *s == id; });
            if (found != m_Sprites.end())
                m_Sprites.erase(found);
        }
        break;
    case MSG_DRAW:
        SendMsgToRdr(RDR_DRAW, param, value1, value2);
        break;
    default:
        break;
    }
    return RaCObject::MessageProc(sender, msg, param, value1, value2);
}

const std::vector<int32_t *> &RaCD3DXSpriteMgr::GetSprites() const
{
    return m_Sprites;
}
