"""The UI messages catalogue generator: rows become enum values and table rows in list order, by
direction; a number or name given twice, an unknown direction or handler and a short row are
refused."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import gen_ui_messages  # noqa: E402

LIST = """# comment
in  | 76  | FIELD_LOADING_START | event | - | field loading starts | dispatcher
in  | 18  | OBJECT_CREATED      | engine | kind, new id | object created | direct  # trailing comment

out | 1   | QUIT                | engine (-1) | - | quit the game | engine
out | 76  | FIELD_LOADING_START | engine (-1) | - | the same number the other way | engine
"""


class GenUIMessagesTest(unittest.TestCase):
    def test_rows_keep_their_order_by_direction(self):
        rows = gen_ui_messages.parse(LIST)
        self.assertEqual([76, 18], [r["number"] for r in rows["in"]])
        self.assertEqual(["QUIT", "FIELD_LOADING_START"], [r["name"] for r in rows["out"]])
        self.assertEqual(["dispatcher", "direct"], [r["handler"] for r in rows["in"]])

    def test_enums_and_tables(self):
        text = gen_ui_messages.render(gen_ui_messages.parse(LIST), "list")
        self.assertIn("RAUI_IN_FIELD_LOADING_START = 76,", text)
        self.assertIn("RAUI_OUT_FIELD_LOADING_START = 76,", text)
        self.assertIn("RAUI_OUT_QUIT = 1,", text)
        first = text.find('{76, "FIELD_LOADING_START", "dispatcher"},')
        second = text.find('{18, "OBJECT_CREATED", "direct"},')
        self.assertNotIn(-1, (first, second), text)
        self.assertLess(first, second)
        self.assertIn("// field loading starts (from event; -)", text)

    def test_an_empty_list_makes_empty_tables(self):
        text = gen_ui_messages.render(gen_ui_messages.parse("# nothing\n"), "list")
        self.assertIn("inline constexpr RaUIMSGROW g_RaUIMessagesIn[] = {\n};", text)

    def test_bad_rows_are_refused(self):
        bad = [
            "in | 76 | A | e | - | m | dispatcher\nin | 76 | B | e | - | m | dispatcher",  # number twice
            "in | 76 | A | e | - | m | dispatcher\nin | 77 | A | e | - | m | dispatcher",  # name twice
            "up | 76 | A | e | - | m | dispatcher",  # direction
            "in | 76 | A | e | - | m | engine",  # an out handler on an in row
            "in | x7 | A | e | - | m | dispatcher",  # number
            "in | 76 | a | e | - | m | dispatcher",  # name
            "in | 76 | A | e | m | dispatcher",  # six columns
        ]
        for text in bad:
            with self.subTest(text=text), self.assertRaises(gen_ui_messages.ListError):
                gen_ui_messages.parse(text)


if __name__ == "__main__":
    unittest.main()
