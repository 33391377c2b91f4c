// What the player's skill tests make on disk and in the tables: skills packed into a Skill archive,
// item tables loaded from written rows, message 134's request node, and a request body laid out
// field by field as it goes on the wire.
#pragma once

#include "RaCItemDB.h"
#include "RaCMySkillProcess.h"
#include "RaCSkillData.h"

#include "DecryptManager.h"
#include "KoCIRD.h"
#include "QxCParamNode.h"
#include "SbTableWriter.h"
#include "TestSupport/RsSkillFileWriter.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/RaTestGameEngine.h"
#include "TestSupport/WholeFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

// A skill of 20 frames that notifies at frame 2 and hits at the given frame.
inline RsSkillFileWriter RaTestSkill(int32_t id, int32_t attackFrame = 0)
{
    RsSkillFileWriter w;
    w.nSkillID = id;
    w.nLastFrame = 20;
    w.nAttackFrame = attackFrame;
    w.nNotifyingFrame = 2;
    return w;
}

// The skills packed into a Skill archive in the folder, and the archive opened.
inline void RaPackTestSkills(ScratchDir &dir, KoCIRD &archive, const std::vector<RsSkillFileWriter> &skills)
{
    const std::string src = dir.File("src");
    std::filesystem::create_directories(src + "/Skill");
    for (const RsSkillFileWriter &w : skills)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "sk%06d.skl", w.nSkillID);
        WriteWholeFile(src + "/Skill/" + name, w.Bytes());
    }
    const char *folders[] = {"Skill"};
    const std::string base = dir.File("Skill");
    ASSERT_EQ(1, archive.MakeIRD(base.c_str(), src.c_str(), folders, 1));
    ASSERT_EQ(1, archive.OpenIRD(base.c_str(), 1));
}

// The written rows as the item database's table.
inline void RaLoadTestTable(SbTableWriter &w, RaCItemDB::TABLE table)
{
    const std::string plain = w.GetPlain();
    DecryptManager data;
    ASSERT_EQ(1, data.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())));
    ASSERT_EQ(1, g_RaCItemDB.LoadRows(table, data, RaCItemDB::GetFileName(table)));
}

// An area of the one cell aimed at, whichever way it is turned.
inline void RaLoadTestOneCellArea(int area)
{
    SbTableWriter w;
    for (int facing : {1, 2})
        w.AddInt(area).AddInt(facing).AddInt(0).AddInt(0).EndRow();
    RaLoadTestTable(w, RaCItemDB::TABLE_AREA_INFO);
}

// Message 134's parameter node holding the request, as the avatar's reservation makes it.
inline QxCParamNode *RaNewRequestNode(QxCParamNode *node, const RaCMySkillProcess::REQUEST &request)
{
    node->Clear();
    node->nType = QxCParamNode::TYPE_BUFFER;
    node->pBuffer = new char[sizeof(request)];
    std::memcpy(node->pBuffer, &request, sizeof(request));
    node->dwValue2 = sizeof(request);
    return node;
}

// The skill library's motion callback of a role's character to the event with that serial, as the
// event manager receives it.
inline void RaSendTestMotion(RaTestGameEngine &engine, uint32_t id, int role, int character, int motion = 12)
{
    QxCParamNode *node = engine.NewParam();
    const RaSSkillMotionMsg rec{static_cast<int32_t>(id), 138, role, character, motion};
    node->Clear();
    node->nType = QxCParamNode::TYPE_BUFFER;
    node->pBuffer = new char[sizeof(rec)];
    std::memcpy(node->pBuffer, &rec, sizeof(rec));
    node->dwValue2 = sizeof(rec);
    engine.RaTestGameEngine::SendMsg(-1, -4, 256, 0, node, 0);
}

// A body laid out field by field, little-endian, as a request's wire layout gives it.
struct RaWireBytes
{
    RaWireBytes &I32(int32_t v)
    {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
        return *this;
    }
    RaWireBytes &U16(uint16_t v)
    {
        return U8(static_cast<uint8_t>(v)).U8(static_cast<uint8_t>(v >> 8));
    }
    RaWireBytes &U8(uint8_t v)
    {
        out.push_back(v);
        return *this;
    }
    RaWireBytes &Target(int32_t type, int32_t id, int32_t x, int32_t y)
    {
        return I32(type).I32(id).I32(x).I32(y);
    }
    std::vector<uint8_t> out;
};
