"""Loads the wire protocol schema (RaGameEngineDX9/Protocol/schema) and lays its records out.

The schema is a set of JSON files; this module is the one place that knows their shape, so the
checker and the code generator read it the same way. Only the standard library is used.
"""

import json
import os

# Primitive field types: (size, alignment) of one element in a body's memory image.
PRIMITIVES = {
    "int8": (1, 1),
    "uint8": (1, 1),
    "char": (1, 1),
    "byte": (1, 1),
    "int16": (2, 2),
    "uint16": (2, 2),
    "wchar": (2, 2),
    "date": (4, 2),  # day u8, month u8, year u16
    "int32": (4, 4),
    "uint32": (4, 4),
    "float": (4, 4),
    "enum32": (4, 4),
    "int64": (8, 4),  # wire bodies never align beyond 4 bytes
    "uint64": (8, 4),
}

# Member field types: they code themselves and make the body that holds them marshalled.
MEMBER_FIELDS = ("string", "blob", "list")

MAX_ALIGN = 4


class SchemaError(Exception):
    pass


def _load_json(path):
    with open(path, encoding="utf-8") as f:
        try:
            return json.load(f)
        except json.JSONDecodeError as e:
            raise SchemaError(f"{path}: {e}") from e


class Schema:
    """The whole catalogue: families in catalogue order, messages, records and enums."""

    def __init__(self, folder):
        self.folder = folder
        index = _load_json(os.path.join(folder, "families.json"))
        self.catalogue = index["catalogue"]
        self.families = index["families"]
        self.enums = _load_json(os.path.join(folder, "enums.json"))["enums"]
        self.records = _load_json(os.path.join(folder, "records.json"))["records"]
        self.messages = []
        for fam in self.families:
            data = _load_json(os.path.join(folder, fam["file"]))
            if data.get("family") != fam["key"]:
                raise SchemaError(f"{fam['file']}: family key {data.get('family')!r}, expected {fam['key']!r}")
            for msg in data["messages"]:
                msg["family"] = fam["key"]
                self.messages.append(msg)
        self.record_by_name = {}
        for rec in self.records:
            for n in [rec["name"]] + rec.get("aliases", []):
                if n in self.record_by_name:
                    raise SchemaError(f"record name {n} defined twice")
                self.record_by_name[n] = rec
        self.enum_by_name = {e["name"]: e for e in self.enums}
        self._layout_cache = {}
        # The message classes of the network client and their handler operations.
        self.svr = _load_json(os.path.join(folder, "svr_classes.json"))
        self.handler = _load_json(os.path.join(folder, "handler_ops.json"))

    def svr_classes(self):
        """The messages that have a message class of the network client, in id order."""
        return sorted((m for m in self.messages if "class" in m), key=lambda m: m["id"])

    # -- type queries --------------------------------------------------------------------------

    def is_member_field(self, field):
        return field["type"] in MEMBER_FIELDS

    def holds_member_field(self, fields, seen=None):
        """True when a field list holds a string, blob or list, directly or in a nested record."""
        seen = seen or set()
        for f in fields:
            if self.is_member_field(f):
                return True
            rec = self.record_by_name.get(f["type"])
            if rec and rec["name"] not in seen:
                seen.add(rec["name"])
                if self.holds_member_field(rec["fields"], seen):
                    return True
        return False

    def element_size_align(self, field):
        """Size and alignment of one element of a plain field (before its count)."""
        t = field["type"]
        if t == "opaque":
            size = field["size"]
            return size, field.get("align", MAX_ALIGN if size % MAX_ALIGN == 0 else 1)
        if t in PRIMITIVES:
            size, align = PRIMITIVES[t]
            return size, field.get("align", align)
        if t in self.enum_by_name:
            return 4, 4
        rec = self.record_by_name.get(t)
        if rec is None:
            raise SchemaError(f"unknown type {t!r} of field {field.get('name')!r}")
        if rec["kind"] != "plain":
            raise SchemaError(f"field {field.get('name')!r}: marshalled record {t} has no memory image here")
        layout = self.plain_layout(rec["name"], rec["fields"])
        return layout["size"], layout["align"]

    def plain_layout(self, key, fields):
        """Lays out a plain record by the 4-byte packing rule.

        Returns {"size", "align", "offsets"}: offsets computed in declaration order, each field at
        the next multiple of its alignment, the size rounded up to the largest alignment.
        """
        if key in self._layout_cache:
            return self._layout_cache[key]
        self._layout_cache[key] = None  # marks a record that is being laid out (a cycle)
        off = 0
        align_max = 1
        offsets = []
        for f in fields:
            if self.is_member_field(f):
                raise SchemaError(f"{key}: member field {f['name']} in a plain record")
            size, align = self.element_size_align(f)
            align = min(align, MAX_ALIGN)
            off = (off + align - 1) // align * align
            offsets.append(off)
            off += size * f.get("count", 1)
            align_max = max(align_max, align)
        size = (off + align_max - 1) // align_max * align_max
        layout = {"size": size, "align": align_max, "offsets": offsets}
        self._layout_cache[key] = layout
        return layout

    def wire_size_empty(self, fields):
        """Bytes a marshalled field list writes with every list empty and every string empty."""
        total = 0
        for f in fields:
            t = f["type"]
            count = f.get("count", 1)
            if t == "string":
                total += 4 * count  # 16-bit length 2 and the terminating zero unit
            elif t == "list":
                total += 2 * count
            elif t == "blob":
                total += 4 * count
            else:
                rec = self.record_by_name.get(t)
                if rec is not None and rec["kind"] == "marshalled":
                    total += self.wire_size_empty(rec["fields"]) * count
                else:
                    size, _ = self.element_size_align(f)
                    total += size * count
        return total


def default_folder():
    here = os.path.dirname(os.path.abspath(__file__))
    return os.path.normpath(os.path.join(here, "..", "..", "RaGameEngineDX9", "Protocol", "schema"))
