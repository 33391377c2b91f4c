"""The UI calls generator: rows become entries and helpers in list order with their types; an
empty list makes an empty table; malformed rows are refused."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import gen_ui_calls  # noqa: E402

LIST = """# comment
RaCChatFrame | AddMsg | const char *, DWORD | int   # trailing comment

RaCAlarm     | Show   | std::map<int, int> *, int | void
RaCFrameBar  | Count  |  | unsigned long
"""


class GenUICallsTest(unittest.TestCase):
    def test_rows_keep_their_order_and_types(self):
        rows = gen_ui_calls.parse(LIST)
        self.assertEqual([("RaCChatFrame", "AddMsg"), ("RaCAlarm", "Show"), ("RaCFrameBar", "Count")],
                         [(r["owner"], r["op"]) for r in rows])
        self.assertEqual(["const char *", "DWORD"], rows[0]["args"])
        self.assertEqual(["std::map<int, int> *", "int"], rows[1]["args"])
        self.assertEqual([], rows[2]["args"])
        self.assertEqual(["int", "void", "unsigned long"], [r["result"] for r in rows])

    def test_table_and_helpers(self):
        text = gen_ui_calls.generate(gen_ui_calls.parse(LIST))
        entries = ["int (*pfnRaCChatFrameAddMsg)(const char *, DWORD);",
                   "void (*pfnRaCAlarmShow)(std::map<int, int> *, int);",
                   "unsigned long (*pfnRaCFrameBarCount)();"]
        positions = [text.find(e) for e in entries]
        self.assertNotIn(-1, positions, text)
        self.assertEqual(sorted(positions), positions)
        self.assertIn("extern RaUICALLS g_RaUICalls;", text)
        self.assertIn("inline int UICallRaCChatFrameAddMsg(const char * a0, DWORD a1)", text)
        self.assertIn("return g_RaUICalls.pfnRaCChatFrameAddMsg(a0, a1);", text)
        # A value-initialised zero, which also serves results of more than one word and pointers.
        self.assertEqual(2, text.count("        return {};\n"), text)
        self.assertIn("    g_RaUICalls.pfnRaCAlarmShow(a0, a1);", text)
        self.assertIn('"UI call pfnRaCFrameBarCount has no entry\\n"', text)
        # Once a round: the tests start a new one to see the empty entries logged again.
        self.assertEqual(3, text.count("if (logged.exchange(round, std::memory_order_relaxed) != round)"), text)
        self.assertIn("inline void UICallForgetEmptyEntries()", text)
        self.assertIn("g_UICallEmptyLogRound.fetch_add(1", text)

    def test_recorder_notes_every_row_and_answers_results(self):
        text = gen_ui_calls.generate_recorder(gen_ui_calls.parse(LIST))
        self.assertIn('#include "RaUICalls.h"', text)
        self.assertIn("int RecordRaCChatFrameAddMsg(const char * a0, DWORD a1)", text)
        self.assertIn('SbUICallRecord("RaCChatFrame::AddMsg", SbUICallArgs(a0, a1));', text)
        self.assertIn('return SbUICallAnswer<int>("RaCChatFrame::AddMsg");', text)
        self.assertIn('SbUICallRecord("RaCFrameBar::Count", SbUICallArgs());', text)
        # A void row answers nothing.
        show = text[text.find("void RecordRaCAlarmShow"):text.find("unsigned long RecordRaCFrameBarCount")]
        self.assertNotIn("return", show)
        fills = ["calls.pfnRaCChatFrameAddMsg = &RecordRaCChatFrameAddMsg;",
                 "calls.pfnRaCAlarmShow = &RecordRaCAlarmShow;",
                 "calls.pfnRaCFrameBarCount = &RecordRaCFrameBarCount;"]
        positions = [text.find(f) for f in fills]
        self.assertNotIn(-1, positions, text)
        self.assertEqual(sorted(positions), positions)

    def test_names_of_table_global_and_helpers(self):
        text = gen_ui_calls.generate(gen_ui_calls.parse(LIST), "T", "g_T", "Call")
        self.assertIn("struct T\n{", text)
        self.assertIn("extern T g_T;", text)
        self.assertIn("inline void CallRaCAlarmShow(", text)
        self.assertIn("inline void CallForgetEmptyEntries()", text)

    def test_empty_list(self):
        rows = gen_ui_calls.parse("# only the header\n\n")
        self.assertEqual([], rows)
        text = gen_ui_calls.generate(rows)
        self.assertIn("struct RaUICALLS\n{\n};", text)
        self.assertNotIn("inline", text)

    def test_bad_rows(self):
        for bad in ("A | B | int", "A | B | int | int | x", "A B | C | | int", "A | B | int, | int",
                    "A | B | | int &", "A | B | | ", "A | B | | int\nA | B | int | void"):
            with self.assertRaises(gen_ui_calls.ListError, msg=bad):
                gen_ui_calls.parse(bad)


if __name__ == "__main__":
    unittest.main()
