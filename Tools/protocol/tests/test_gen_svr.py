"""The class generator writes what the schema marks: presets of a class's own and clamped counts."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import gen_svr  # noqa: E402
import sbschema  # noqa: E402
from test_check_schema import SchemaCopy  # noqa: E402


class GenSvrTest(unittest.TestCase):
    def test_class_presets_go_into_the_traits(self):
        with SchemaCopy() as c:
            c.message("msg_system.json", 20005, lambda m: m.update(
                {"class_init": [{"field": "time", "init": -1}, {"field": "season", "init": "zero"}]}))
            self.assertEqual(c.errors(), [])
            text = gen_svr.files(sbschema.Schema(c.dir))["RaSvrEventClasses.h"]
        start = text.index("struct RaSvrEventTraits<20005>")
        traits = text[start:text.index("};", start)]
        self.assertIn("pBody->time = -1;", traits)
        self.assertIn("std::memset(static_cast<void *>(&pBody->season), 0, sizeof(pBody->season));", traits)

    def test_the_join_answer_clears_its_addresses_and_says_why(self):
        text = gen_svr.files(sbschema.Schema(sbschema.default_folder()))["RaSvrEventClasses.h"]
        start = text.index("struct RaSvrEventTraits<30107>")
        note = text[text.rindex("\n\n", 0, start):start]
        self.assertIn("// The received answer starts with both server addresses 0", note)
        traits = text[start:text.index("};", start)]
        self.assertIn("std::memset(static_cast<void *>(&pBody->scsInfo), 0, sizeof(pBody->scsInfo));", traits)
        self.assertIn("std::memset(static_cast<void *>(&pBody->cmsInfo), 0, sizeof(pBody->cmsInfo));", traits)
        self.assertIn("inline int GetClamped_numWorld(const SBMSG::MSG_LOGIN_WORLD_LIST_NTF *pBody)", text)
        self.assertIn("inline int GetClamped_numSchool(const SBMSG::MSG_LOGIN_SCHOOL_LIST_NTF *pBody)", text)

    def test_the_game_counts_get_their_accessors(self):
        text = gen_svr.files(sbschema.Schema(sbschema.default_folder()))["RaSvrEventClasses.h"]
        for accessor in ("GetClamped_cntItemOut(const SBMSG::MSG_GAME_NPC_ITEM_EXCHANGE_NTF *pBody)",
                         "GetClamped_cntItemIn(const SBMSG::MSG_GAME_NPC_ITEM_EXCHANGE_NTF *pBody)",
                         "GetClamped_cntTarget(const SBMSG::MSG_GAME_ATTACK_REQ *pBody)",
                         "GetClamped_cntTarget(const SBMSG::MSG_GAME_SKILL_ACTIVE_REQ *pBody)",
                         "GetClamped_cntTeam(const SBMSG::MSG_GAME_TEAM_RANKING_NTF *pBody)"):
            self.assertIn("inline int " + accessor, text)

    def test_every_sent_class_lacks_a_pool_and_a_binding(self):
        files = gen_svr.files(sbschema.Schema(sbschema.default_folder()))
        pools = files["RaSvrEventPools.cpp"]
        table = files["RaSvrEventTable.cpp"]
        self.assertIn("CreatePool<RaCSvrEvent_MSG_WORLD_TIME_NTF>();", pools)
        self.assertNotIn("RaCSvrEvent_MSG_OBJECT_USE_REQ", pools)
        self.assertNotIn("RaCSvrEvent_MSG_OBJECT_USE_REQ", table)
        self.assertEqual(358, pools.count("CreatePool<"))

    def test_every_class_and_pool_is_compiled_once_and_declared_extern(self):
        files = gen_svr.files(sbschema.Schema(sbschema.default_folder()))
        header = files["RaSvrEventClasses.h"]
        parts = [files[f"RaSvrEventInstances{i}.cpp"] for i in range(1, gen_svr.INSTANCE_FILES + 1)]
        self.assertEqual(sorted(files), sorted(gen_svr.OUTPUTS))
        instantiated = [line for part in parts for line in part.splitlines() if line.startswith("template class")]
        self.assertEqual(3 * 522, len(instantiated))
        self.assertEqual(len(instantiated), len(set(instantiated)))
        for line in instantiated:
            self.assertIn("extern " + line, header)
        self.assertIn("template class CStorage<RaCSvrEvent_MSG_WORLD_TIME_NTF>;", "".join(parts))
        self.assertLess(max(len(p) for p in parts), 2 * min(len(p) for p in parts))


if __name__ == "__main__":
    unittest.main()
