// Random deciphered bytes through the basic-attack table's reader, then its lookups and a motion
// state manager's chain over every row it kept; the same bytes as chat text through a speech
// balloon and as a "LandType.ltp" through the footstep manager's reader.
#include "RaCBaseAttackInfo.h"
#include "RaCCharacterMovingMgr.h"
#include "RaCMotionStateMgr.h"
#include "RaSSpeechBalloon.h"

#include "DecryptManager.h"

#include "Platform/Base/WinBaseTesting.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

// The reader logs every refused table; the fuzzer's output stays readable without those lines.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    PlatformSetDebugSink([](const char *, void *) {}, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 0xFFFFFFFFu)
        return 0;
    {
        DecryptManager bytes;
        if (!bytes.ReadPlainData(data, static_cast<uint32_t>(size)))
            return 0;
        RaCBaseAttackInfo table;
        table.ReadSkillIDInfo(bytes);
        RaCMotionStateMgr mgr;
        mgr.Init();
        // The keys the rows met sit in the input's words; a few probes and the words suffice.
        for (size_t i = 4; i + 4 <= size && i < 4096; i += 4)
        {
            int32_t key;
            std::memcpy(&key, data + i, sizeof key);
            const RaBasicSkillIDInfo *row = table.Find(key);
            RaCBaseAttackInfo::GetWeaponIndex(key & 7, key);
            if (!row)
                continue;
            mgr.SetBaseAttackInfo(row);
            for (int n = 0; n < 5; ++n)
            {
                mgr.AppendMotionState(mgr.NewData(RAMOTION_BASEATTACK, n, 0.0f, 1.0f), 0);
                const int index = mgr.GetNextBaseAttackIndex();
                if (index < 0 || index > 2)
                    std::abort();
                mgr.GetBaseAttackSkillID(index);
                mgr.GetBaseAttackSkillID(row->count == INT32_MIN ? row->count : row->count - 1);
                mgr.GetBaseAttackSkillID(row->count);
            }
            mgr.DeleteAllMotionState();
        }
        mgr.SetBaseAttackInfo(nullptr);
    }
    {
        RaLANDTYPEFILE file;
        if (RaCCharacterMovingMgr::ParseLandTypeFile(data, size, file))
        {
            // Every record it kept lies within the bytes, and every name within its field.
            if (size < 302 || (size - 302) / 520 < file.types.size() || file.rippleModel.size() > 256)
                std::abort();
            for (const RaLANDTYPEREC &type : file.types)
                if (type.sound.size() > 256 || type.track.size() > 256)
                    std::abort();
        }
        else if (!file.types.empty())
            std::abort();
    }
    {
        RaSSpeechBalloon balloon;
        const std::string text(reinterpret_cast<const char *>(data), size);
        balloon.SetText(text.c_str());
        for (const auto &line : balloon.m_szLines)
            if (line[RaSSpeechBalloon::LINE_SIZE - 1] != 0)
                std::abort();
        if (balloon.m_nLineCount < 0 || balloon.m_nLineCount > RaSSpeechBalloon::LINE_COUNT)
            std::abort();
    }
    return 0;
}
