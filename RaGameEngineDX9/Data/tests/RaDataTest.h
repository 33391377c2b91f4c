// The data tables' tests: an engine whose table archive (24) holds every table of the databases as
// a test writes it (empty unless given rows, or left out), and row builders for the tables with
// many values. The global databases are emptied before and after each test.
#pragma once

#include "RaCGameEngine.h"
#include "RaCAvatarInfoMgr.h"
#include "RaCEnvDB.h"
#include "RaCGlintProductDB.h"
#include "RaCItemDB.h"
#include "RaCMonsterDB.h"
#include "RaCNpcDB.h"
#include "RaCQuestDB.h"
#include "SbTableWriter.h"

#include "KoCIRD.h"
#include "TestSupport/ScratchDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Takes the archives a test gives and records the render messages.
class RaDataTestEngine : public RaCGameEngine
{
  public:
    RaDataTestEngine() : RaCGameEngine(nullptr)
    {
    }
    void SetArchives(KoCIRD **archives, int count)
    {
        m_ppIRD = archives;
        m_nIRDCount = count;
    }
    DWORD_PTR SendMsgToRdr(DWORD_PTR, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) const override
    {
        m_RenderMessages.push_back({msg, param, static_cast<int>(value1), static_cast<int>(value2)});
        return 0;
    }

    mutable std::vector<std::vector<int>> m_RenderMessages;
};

class RaDataTest : public ::testing::Test
{
  protected:
    RaDataTest()
    {
        // Every table of the databases is in the archive, empty unless a test gives it rows.
        for (int i = 0; i < RaCItemDB::TABLE_COUNT; ++i)
            File(RaCItemDB::GetFileName(i));
        for (int i = 0; i < RaCGlintProductDB::TABLE_COUNT; ++i)
            File(RaCGlintProductDB::GetFileName(i));
        for (int i = 0; i < RaCMonsterDB::TABLE_COUNT; ++i)
            File(RaCMonsterDB::GetFileName(i));
        for (int i = 0; i < RaCNpcDB::TABLE_COUNT; ++i)
            File(RaCNpcDB::GetFileName(i));
        for (int i = 0; i < RaCQuestDB::TABLE_COUNT; ++i)
            File(RaCQuestDB::GetFileName(i));
        for (int i = 0; i < RaCAvatarInfoMgr::TABLE_COUNT; ++i)
            File(RaCAvatarInfoMgr::GetFileName(i));
        for (int i = 0; i < RaCEnvDB::TABLE_COUNT; ++i)
            File(RaCEnvDB::GetFileName(i));
    }
    void SetUp() override
    {
        EmptyAll(); // no archive yet: only empties
    }
    void TearDown() override
    {
        m_Engine.SetArchives(nullptr, 0);
        EmptyAll();
    }
    static void EmptyAll()
    {
        g_RaCItemDB.Reload();
        g_RaCGlintProductDB.Reload();
        g_RaCMonsterDB.Reload();
        g_RaCNpcDB.Reload();
        g_RaCQuestDB.Reload();
        g_RaCEnvDB.Reload();
    }

    SbTableWriter &File(const std::string &name)
    {
        return m_Files[name];
    }
    SbTableWriter &Table(int table)
    {
        return File(RaCItemDB::GetFileName(table));
    }
    void Omit(const std::string &name)
    {
        m_Files.erase(name);
    }
    void Omit(int table)
    {
        Omit(RaCItemDB::GetFileName(table));
    }
    // Writes the tables, packs them and gives the engine the archive; a second call replaces it.
    void MakeArchive()
    {
        m_Engine.SetArchives(nullptr, 0);
        m_Archives.clear();
        const std::string folder = m_Scratch.File("clt" + std::to_string(++m_nMade));
        std::filesystem::create_directory(folder);
        std::vector<std::string> names;
        for (const auto &[name, writer] : m_Files)
        {
            names.push_back(name);
            ASSERT_TRUE(writer.WriteClt(folder + "/" + name));
        }
        const std::string archive = folder + ".IRD";
        ASSERT_TRUE(SbTableWriter::PackFolder(archive, folder, names));
        for (int i = 0; i < 25; ++i)
            m_Archives.push_back(std::make_unique<KoCIRD>());
        ASSERT_EQ(1, m_Archives[24]->OpenIRD(archive.c_str(), 1));
        m_Pointers.clear();
        for (auto &a : m_Archives)
            m_Pointers.push_back(a.get());
        m_Engine.SetArchives(m_Pointers.data(), 25);
    }

    ScratchDir m_Scratch;
    RaDataTestEngine m_Engine;
    std::map<std::string, SbTableWriter> m_Files;
    std::vector<std::unique_ptr<KoCIRD>> m_Archives;
    std::vector<KoCIRD *> m_Pointers;
    int m_nMade = 0;
};

// "BEITEM_TYPE.clt": id, code, name, description, then the 13 Ints with the weapon type ninth.
inline void AddBelonging(SbTableWriter &w, int32_t id, const std::string &code, const std::u16string &name,
                         int32_t weaponType)
{
    w.AddInt(id).AddCharString(code).AddWordString(name).AddWordString(u"description");
    for (int32_t value : {-5, 4, 2, 16, weaponType, 10, 1, 3, 7, 8001, 30, 5, 12})
        w.AddInt(value);
    w.EndRow();
}

// "ITEM_GLINT_TYPE.clt": id, code, name, description, then 11 Ints with the wearable parameter
// id fifth.
inline void AddGlintItem(SbTableWriter &w, int32_t id, const std::string &code, int32_t paramBeItem)
{
    w.AddInt(id).AddCharString(code).AddWordString(u"premium").AddWordString(u"premium description");
    for (int32_t value : {4, 2, 30, 0, paramBeItem, 1, 2, 0, 10001, 77, 20})
        w.AddInt(value);
    w.EndRow();
}

// "SKL_desc2.clt": skill id, description id, seven Ints, cool time, level text, slot kind.
inline void AddSkillParam(SbTableWriter &w, int32_t skill, int32_t desc, float coolTime = 1.5f)
{
    w.AddInt(skill).AddInt(desc);
    for (int32_t value : {11, 12, 3, 2, skill + 1, 4, 99})
        w.AddInt(value);
    w.AddFloat(coolTime).AddWordString(u"level two").AddInt(1).EndRow();
}
