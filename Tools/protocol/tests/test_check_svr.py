"""The checker holds the network client's message classes to their stated totals and bindings."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from test_check_schema import SchemaCopy  # noqa: E402


class SvrClassCheckTest(unittest.TestCase):
    def assertRejected(self, copy, *fragments):
        errors = copy.errors()
        self.assertTrue(errors, "the checker accepted a broken class table")
        text = "\n".join(errors)
        for frag in fragments:
            self.assertIn(frag, text)

    def test_direction_changes_the_totals(self):
        with SchemaCopy() as c:
            # 31189 is received only; as both it would count twice towards "both".
            c.message("msg_game.json", 31189, lambda m: m.update({"class": "both"}))
            self.assertRejected(c, "svr.both: stated 30, tables give 31", "svr.received: stated 328")

    def test_each_group_holds_its_stated_totals(self):
        with SchemaCopy() as c:
            # The lobby ranking request coded field by field would make the lobby group's raw
            # count one short and its fields count one over.
            c.message("msg_lobby.json", 30350, lambda m: m.update({"coding": "marshalled"}))
            self.assertRejected(c, "svr.group.lobby.raw: stated 18, tables give 17",
                                "svr.group.lobby.fields: stated 6, tables give 7")
        with SchemaCopy() as c:
            c.message("msg_guild.json", 30627, lambda m: m.update({"class": "received"}))
            self.assertRejected(c, "svr.group.guild.both: stated 2, tables give 1")

    def test_sent_class_bound_to_an_operation(self):
        with SchemaCopy() as c:
            c.message("msg_comm.json", 30553, lambda m: m.update({"op": 16}))
            self.assertRejected(c, "MSG_COMM_ECHO_NTF (30553): a sent class is bound to operation 16")

    def test_received_class_without_operation(self):
        with SchemaCopy() as c:
            c.message("msg_game.json", 31048, lambda m: m.pop("op"))
            self.assertRejected(c, "(31048): a received class needs a handler operation", "svr.bound: stated 358")

    def test_operation_19_stays_unbound(self):
        with SchemaCopy() as c:
            c.message("msg_game.json", 31048, lambda m: m.update({"op": 19}))
            self.assertRejected(c, "operations without a message: [34]")

    def test_silent_id_with_a_received_class(self):
        with SchemaCopy() as c:
            c.message("msg_game.json", 31188, lambda m: m.update({"class": "received", "op": 23}))
            self.assertRejected(c, "MSG_GAME_MOVE_INTERVAL_NTF (31188): the factory drops this id without a word")

    def test_group_totals(self):
        with SchemaCopy() as c:
            # A class dropped from the locker group breaks its stated totals and the whole model's.
            c.message("msg_locker.json", 41003, lambda m: m.pop("class"))
            self.assertRejected(c, "svr.group.locker.classes: stated 10, tables give 9", "svr.classes: stated 522")

    def test_family_counts_of_bound_ids(self):
        with SchemaCopy() as c:
            c.edit("handler_ops.json", lambda d: d["bound_per_family"].update({"locker": 8}))
            self.assertRejected(c, "svr.bound.locker: stated 8, tables give 7")

    def test_operation_order(self):
        with SchemaCopy() as c:
            c.edit("handler_ops.json", lambda d: d["operations"].reverse())
            self.assertRejected(c, "handler operations are not numbered")

    def test_count_marks(self):
        def mark(target):
            def change(m):
                next(f for f in m["fields"] if f["name"] == "cntTarget")["counts"] = target
            return change
        with SchemaCopy() as c:
            c.message("msg_game.json", 31002, mark("nothing"))
            self.assertRejected(c, "cntTarget counts nothing, which the body does not have")
        with SchemaCopy() as c:
            c.message("msg_game.json", 31002, mark("idSkill"))
            self.assertRejected(c, "cntTarget counts idSkill, which is neither an array nor a list")

    def test_class_presets(self):
        with SchemaCopy() as c:
            c.message("msg_game.json", 31002, lambda m: m.update({"class_init": [{"field": "targets", "init": "zero"}]}))
            self.assertRejected(c, "class preset of 'targets', not a plain field of the body")


if __name__ == "__main__":
    unittest.main()
