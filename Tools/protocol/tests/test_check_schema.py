"""The schema checker accepts the committed schema and rejects each kind of disagreement."""

import json
import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import check_schema  # noqa: E402
import sbschema  # noqa: E402

SCHEMA = sbschema.default_folder()


class SchemaCopy:
    """A scratch copy of the schema whose JSON files a test edits in place."""

    def __enter__(self):
        self.dir = tempfile.mkdtemp(prefix="sbschema")
        for name in os.listdir(SCHEMA):
            shutil.copy(os.path.join(SCHEMA, name), self.dir)
        return self

    def __exit__(self, *exc):
        shutil.rmtree(self.dir)

    def edit(self, name, change):
        path = os.path.join(self.dir, name)
        with open(path, encoding="utf-8") as f:
            data = json.load(f)
        change(data)
        with open(path, "w", encoding="utf-8") as f:
            json.dump(data, f)

    def message(self, name, mid, change):
        def apply(data):
            m = next(m for m in data["messages"] if m["id"] == mid)
            change(m)
        self.edit(name, apply)

    def errors(self):
        return check_schema.check(self.dir)


def field(m, name):
    return next(f for f in m["fields"] if f["name"] == name)


class CheckerTest(unittest.TestCase):
    def assertRejected(self, copy, *fragments):
        errors = copy.errors()
        self.assertTrue(errors, "the checker accepted a broken schema")
        text = "\n".join(errors)
        for frag in fragments:
            self.assertIn(frag, text)

    def test_committed_schema_passes(self):
        self.assertEqual(check_schema.check(SCHEMA), [])

    def test_schema_holds_the_whole_catalogue(self):
        s = sbschema.Schema(SCHEMA)
        self.assertEqual(len(s.messages), 697)
        self.assertEqual(len({m["id"] for m in s.messages}), 697)

    def test_fixed_offset_off_the_packing_rule(self):
        with SchemaCopy() as c:
            c.message("msg_vmachine.json", 42004, lambda m: field(m, "price").update(off=24))
            self.assertRejected(c, "MSG_VMACHINE_BUY_ANS", "price stated at 24, packing puts it at 20")

    def test_fixed_size_off_the_packing_rule(self):
        with SchemaCopy() as c:
            c.message("msg_attr.json", 30420, lambda m: m.update(size=10))
            self.assertRejected(c, "MSG_ATTR_PLAY_START_NTF", "size stated 10, packing gives 12")

    def test_record_layout(self):
        with SchemaCopy() as c:
            def change(data):
                rec = next(r for r in data["records"] if r["name"] == "FRIEND_INFO")
                rec["size"] = 84
            c.edit("records.json", change)
            self.assertRejected(c, "FRIEND_INFO", "size stated 84, packing gives 80")

    def test_duplicate_id_and_gap(self):
        with SchemaCopy() as c:
            c.message("msg_locker.json", 41010, lambda m: m.update(id=41009))
            self.assertRejected(c, "id 41009 also at", "family locker: ids are not 41001..41010")

    def test_family_coding_count(self):
        with SchemaCopy() as c:
            c.message("msg_attr.json", 30410, lambda m: m.update(coding="fixed", size=0))
            self.assertRejected(c, "family.attr.30401-30420.fixed: stated 14, tables give 15",
                                "codings.empty: stated 79, tables give 78")

    def test_suffix_counts(self):
        with SchemaCopy() as c:
            c.message("msg_timer.json", 32001, lambda m: m.update(name="MSG_TIMER_MON_ACTION_NTF"))
            self.assertRejected(c, "suffix._NTF: stated 338, tables give 339", "names without a suffix")

    def test_member_field_decides_the_coding(self):
        with SchemaCopy() as c:
            c.message("msg_system.json", 20003, lambda m: field(m, "msg").update(type="int32"))
            self.assertRejected(c, "MSG_PRINT_MSG_NTF", "marshalled body without a member field")
        with SchemaCopy() as c:
            c.message("msg_login.json", 30124, lambda m: field(m, "waitTime").update(type="string"))
            self.assertRejected(c, "MSG_LOGIN_WAIT_NTF", "fixed body holds a member field")

    def test_marshalled_wire_size(self):
        with SchemaCopy() as c:
            c.message("msg_trans.json", 30212, lambda m: field(m, "svrtime").update(type="uint64"))
            self.assertRejected(c, "MSG_TRANS_JOIN_CMS_ANS", "240 bytes, stated 248")

    def test_list_element_size(self):
        with SchemaCopy() as c:
            c.message("msg_locker.json", 41001, lambda m: field(m, "vecLocker").update(elem_size=16))
            self.assertRejected(c, "list vecLocker: element LOCKER_INFO is 12 bytes, stated 16")

    def test_enum_count_and_spelling(self):
        with SchemaCopy() as c:
            def change(data):
                rc = next(e for e in data["enums"] if e["name"] == "_TypeResultCode")
                rc["values"].pop()
                ec = next(e for e in data["enums"] if e["name"] == "_TypeErrorCode")
                ec["values"][3][0] = "RC_NO_GLINT_FUNCTION"
            c.edit("enums.json", change)
            self.assertRejected(c, "enum._TypeResultCode.count: stated 237, tables give 236",
                                "enumerator without the prefix EC_")

    def test_name_table_runs(self):
        with SchemaCopy() as c:
            def change(data):
                data["families"][1]["table"] = [21, 116]
            c.edit("families.json", change)
            self.assertRejected(c, "family comm: name table entries 21-116")

    def test_exception_list(self):
        with SchemaCopy() as c:
            c.message("msg_attr.json", 30410, lambda m: m.update(coding="fixed", size=0))

            def allow(data):
                data["catalogue"]["exceptions"] = [
                    {"check": "family.attr.30401-30420.fixed", "stated": 14, "tables": 15},
                    {"check": "family.attr.30401-30420.empty", "stated": 6, "tables": 5},
                    {"check": "codings.fixed", "stated": 524, "tables": 525},
                    {"check": "codings.empty", "stated": 79, "tables": 78},
                ]
            c.edit("families.json", allow)
            self.assertEqual(c.errors(), [])
        with SchemaCopy() as c:
            c.edit("families.json", lambda d: d["catalogue"].update(
                exceptions=[{"check": "total", "stated": 697, "tables": 698}]))
            self.assertRejected(c, "exception total no longer needed")

    def test_printers_and_owners(self):
        with SchemaCopy() as c:
            def change(data):
                rec = next(r for r in data["records"] if r["name"] == "WEAPON_FRAME")
                del rec["dumper"]
                rec["owner"] = "someone"
                rec = next(r for r in data["records"] if r["name"] == "TEXT_INFO")
                rec["owner"] = "runtime"
            c.edit("records.json", change)
            self.assertRejected(c, "structure_dumpers: stated 49, tables give 48", "owner 'someone'",
                                "TEXT_INFO", "a record defined elsewhere must be plain")

    def test_dump_overrides(self):
        with SchemaCopy() as c:
            c.message("msg_auction.json", 40010, lambda m: field(m, "amount").update(dump="hex"))
            c.message("msg_auction.json", 40010, lambda m: field(m, "period").update(dump="opaque_array"))
            self.assertRejected(c, "field amount: dump 'hex'", "field period: an opaque array dump needs a count")

    def test_malformed_schema_is_reported(self):
        with SchemaCopy() as c:
            with open(os.path.join(c.dir, "msg_timer.json"), "w") as f:
                f.write("{ not json")
            self.assertRejected(c, "cannot load the schema", "msg_timer.json")


if __name__ == "__main__":
    unittest.main()
