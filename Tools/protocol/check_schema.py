#!/usr/bin/env python3
"""Checks the wire protocol schema against the counts, offsets and sizes the protocol states.

Run by the build before anything is generated from the schema; any disagreement fails the build
with one line per problem. Usage: check_schema.py [schema folder] [--stamp FILE]
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sbschema  # noqa: E402

DIRECTIONS = ("sent", "received", "both", "catalogue")
CODINGS = ("fixed", "empty", "marshalled")
# Who defines a record that the generator does not write: the wire runtime's hand-written plain
# records, the platform layer and the network client.
OWNERS = ("runtime", "platform", "network client")
# How a field prints in a dump when its type alone does not say it.
DUMP_OVERRIDES = ("opaque", "opaque_array")
# Directions of the network client's message classes, and how each codes its body.
CLASS_DIRECTIONS = ("sent", "received", "both")
CLASS_CODINGS = {"fixed": "raw", "marshalled": "fields", "empty": "none"}
# Who else keeps a class of the same model.
CLASS_OWNERS = ("events",)
HANDLER_OPERATIONS = 73
INTEGER_TYPES = ("int8", "uint8", "int16", "uint16", "int32", "uint32")


class Checker:
    def __init__(self, schema):
        self.s = schema
        self.errors = []
        cat = schema.catalogue
        # Stated counts that the tables themselves contradict: each entry names the check and
        # the value the tables give, so that a known disagreement is accepted and a new one is not.
        self.exceptions = {e["check"]: e for e in cat.get("exceptions", [])}
        self.used_exceptions = set()

    def error(self, text):
        self.errors.append(text)

    def expect(self, check, stated, actual):
        """Compares a stated count with the one the tables give, honouring the exception list."""
        if stated == actual:
            return
        exc = self.exceptions.get(check)
        if exc is not None and exc.get("stated") == stated and exc.get("tables") == actual:
            self.used_exceptions.add(check)
            return
        self.error(f"{check}: stated {stated}, tables give {actual}")

    # -- messages ------------------------------------------------------------------------------

    def check_catalogue(self):
        s = self.s
        cat = s.catalogue
        msgs = s.messages
        self.expect("total", cat["total"], len(msgs))
        ids = {}
        names = {}
        for m in msgs:
            where = f"{m.get('name', '?')} ({m.get('id')})"
            if not (0 < m["id"] < 65536):
                self.error(f"{where}: id {m['id']} is not a 16-bit message id")
            if m["id"] in ids:
                self.error(f"{where}: id {m['id']} also at {ids[m['id']]}")
            ids[m["id"]] = where
            if m["name"] in names:
                self.error(f"{where}: name {m['name']} also at {names[m['name']]}")
            names[m["name"]] = where
            if not m["name"].startswith("MSG_") or not all(c.isupper() or c.isdigit() or c == "_" for c in m["name"]):
                self.error(f"{where}: {m['name']} is not a message identifier")
            if m.get("dir") not in DIRECTIONS:
                self.error(f"{where}: direction {m.get('dir')!r}")
            if m.get("coding") not in CODINGS:
                self.error(f"{where}: coding {m.get('coding')!r}")
                continue
            self.check_body(m)

        codings = cat["codings"]
        for c in CODINGS:
            self.expect(f"codings.{c}", codings[c], sum(1 for m in msgs if m["coding"] == c))
        for mid in cat["session_kept"]:
            m = next((m for m in msgs if m["id"] == mid), None)
            if m is None or m["coding"] != "fixed":
                self.error(f"session-kept message {mid} must be in the catalogue with a fixed body")

        suffixes = cat["suffixes"]
        counted = {"_REQ": 0, "_ANS": 0, "_NTF": 0, "none": 0}
        none_ids = []
        for m in msgs:
            for sfx in ("_REQ", "_ANS", "_NTF"):
                if m["name"].endswith(sfx):
                    counted[sfx] += 1
                    break
            else:
                counted["none"] += 1
                none_ids.append(m["id"])
        for k, v in counted.items():
            self.expect(f"suffix.{k}", suffixes[k], v)
        if sorted(none_ids) != sorted(cat["no_suffix"]):
            self.error(f"names without a suffix: {sorted(none_ids)}, stated {sorted(cat['no_suffix'])}")

        self.check_result_fields()

    def check_result_fields(self):
        stated = self.s.catalogue.get("result_code_fields")
        if not stated:
            return
        counts = {}
        kinds = {"_ANS": 0, "_NTF": 0}
        carriers = set()
        for m in self.s.messages:
            for f in m["fields"]:
                if f["type"] == "_TypeResultCode":
                    counts[f["name"]] = counts.get(f["name"], 0) + 1
                    carriers.add(m["id"])
        for m in self.s.messages:
            if m["id"] in carriers:
                for k in kinds:
                    if m["name"].endswith(k):
                        kinds[k] += 1
        for name, n in stated["fields"].items():
            self.expect(f"result_code_fields.{name}", n, counts.get(name, 0))
        if set(counts) - set(stated["fields"]):
            self.error(f"result codes in fields not stated: {sorted(set(counts) - set(stated['fields']))}")
        self.expect("result_code_fields.answers", stated["answers"], kinds["_ANS"])
        self.expect("result_code_fields.notifications", stated["notifications"], kinds["_NTF"])
        lo = stated["first_id"]
        below = sorted(i for i in carriers if i < lo)
        if below:
            self.error(f"result codes in messages below {lo}: {below}")

        ec = self.s.catalogue.get("error_code_fields")
        if ec:
            carriers = sorted(m["name"] for m in self.s.messages for f in m["fields"]
                              if f["type"] == "_TypeErrorCode")
            if carriers != sorted(ec["messages"]):
                self.error(f"error-code carriers {carriers} differ from the stated {sorted(ec['messages'])}")
            for m in self.s.messages:
                for f in m["fields"]:
                    if f["type"] == "_TypeErrorCode" and f["name"] != ec["field"]:
                        self.error(f"{m['name']}: error code in field {f['name']}, stated {ec['field']}")

    def check_field_refs(self, owner, f):
        s = self.s
        t = f["type"]
        if "dump" in f:
            if f["dump"] not in DUMP_OVERRIDES:
                self.error(f"{owner}: field {f['name']}: dump {f['dump']!r}")
            elif f["dump"] == "opaque_array" and "count" not in f:
                self.error(f"{owner}: field {f['name']}: an opaque array dump needs a count")
        if t == "list":
            elem = f.get("elem")
            if elem is None:
                return  # element type left open: no message carries the record
            if elem == "string":
                return
            probe = {"name": f["name"], "type": elem}
            try:
                size, _ = s.element_size_align(probe) if (elem in sbschema.PRIMITIVES or elem in s.enum_by_name or
                                                          s.record_by_name.get(elem, {}).get("kind") == "plain") \
                    else (None, None)
            except sbschema.SchemaError as e:
                self.error(f"{owner}: {e}")
                return
            if elem not in sbschema.PRIMITIVES and elem not in s.record_by_name:
                self.error(f"{owner}: list {f['name']} of unknown element {elem}")
            if "elem_size" in f and size != f["elem_size"]:
                self.error(f"{owner}: list {f['name']}: element {elem} is {size} bytes, stated {f['elem_size']}")
            return
        if t in ("string", "blob"):
            return
        if t not in sbschema.PRIMITIVES and t != "opaque" and t not in s.enum_by_name and t not in s.record_by_name:
            self.error(f"{owner}: field {f['name']} of unknown type {t}")
            return
        if "stated_size" in f:
            rec = s.record_by_name.get(t)
            if rec and rec["kind"] == "plain":
                size, _ = s.element_size_align(f)
                if size != f["stated_size"]:
                    self.error(f"{owner}: {f['name']} ({t}) is {size} bytes, stated {f['stated_size']}")

    def check_plain(self, owner, fields, size):
        s = self.s
        try:
            layout = s.plain_layout(owner, fields)
        except sbschema.SchemaError as e:
            self.error(f"{owner}: {e}")
            return
        if layout is None:
            self.error(f"{owner}: record contains itself")
            return
        for f, off in zip(fields, layout["offsets"]):
            if "off" not in f:
                self.error(f"{owner}: field {f['name']} has no offset")
            elif f["off"] != off:
                self.error(f"{owner}: field {f['name']} stated at {f['off']}, packing puts it at {off}")
        if size is not None and layout["size"] != size:
            self.error(f"{owner}: size stated {size}, packing gives {layout['size']}")

    def check_body(self, m):
        s = self.s
        owner = f"{m['name']} ({m['id']})"
        for f in m["fields"]:
            self.check_field_refs(owner, f)
        if m["coding"] == "empty":
            if m["fields"]:
                self.error(f"{owner}: empty body with fields")
            return
        holds = s.holds_member_field(m["fields"])
        if m["coding"] == "fixed":
            if holds:
                self.error(f"{owner}: fixed body holds a member field")
                return
            if "size" not in m:
                self.error(f"{owner}: fixed body without a size")
                return
            self.check_plain(owner, m["fields"], m["size"])
        else:
            if not holds:
                self.error(f"{owner}: marshalled body without a member field")
            if "size" in m or any("off" in f for f in m["fields"]):
                self.error(f"{owner}: marshalled body with offsets or a size")
            if "empty_wire_size" in m:
                try:
                    n = s.wire_size_empty(m["fields"])
                except sbschema.SchemaError as e:
                    self.error(f"{owner}: {e}")
                    return
                if n != m["empty_wire_size"]:
                    self.error(f"{owner}: with empty members the body is {n} bytes, stated {m['empty_wire_size']}")

    # -- families and the name table -----------------------------------------------------------

    def check_families(self):
        s = self.s
        by_id = {m["id"]: m for m in s.messages}
        next_entry = 0
        for fam in s.families:
            key = fam["key"]
            ms = sorted((m for m in s.messages if m["family"] == key), key=lambda m: m["id"])
            ids = [m["id"] for m in ms]
            enum = s.enum_by_name.get(fam["base_enum"])
            base = dict(enum["values"]).get(fam["base_name"]) if enum else None
            if base != fam["base"]:
                self.error(f"family {key}: base {fam['base_enum']}::{fam['base_name']} is {base}, stated {fam['base']}")
            if fam["first"] != fam["base"] + 1:
                self.error(f"family {key}: first id {fam['first']} is not its base plus 1")
            if ids != list(range(fam["first"], fam["last"] + 1)):
                self.error(f"family {key}: ids are not {fam['first']}..{fam['last']} without gaps")
            self.expect(f"family.{key}.count", fam["count"], len(ids))
            for span in fam["index"] + fam["parts"]:
                part = [by_id[i] for i in range(span["first"], span["last"] + 1) if i in by_id]
                for c in CODINGS:
                    if span.get(c) is None:
                        continue
                    n = sum(1 for m in part if m["coding"] == c)
                    self.expect(f"family.{key}.{span['first']}-{span['last']}.{c}", span[c], n)
            lo, hi = fam["table"]
            if lo != next_entry or hi - lo + 1 != fam["count"]:
                self.error(f"family {key}: name table entries {lo}-{hi} do not follow at {next_entry} "
                           f"for {fam['count']} messages")
            next_entry = hi + 1
        self.expect("name_table_entries", s.catalogue["name_table_entries"], next_entry + 1)
        if sorted(m["id"] for m in s.messages) != sorted(
                i for fam in s.families for i in range(fam["first"], fam["last"] + 1)):
            self.error("messages outside every family range")

    # -- records and enums ---------------------------------------------------------------------

    def check_records(self):
        s = self.s
        excluded = set(s.catalogue.get("marshalled_structures_exclude", []))
        n_marshalled = 0
        n_dumpers = 0
        for rec in s.records:
            owner = f"record {rec['name']}"
            if "owner" in rec:
                if rec["owner"] not in OWNERS:
                    self.error(f"{owner}: owner {rec['owner']!r}")
                if rec["kind"] != "plain":
                    self.error(f"{owner}: a record defined elsewhere must be plain")
            if rec.get("dumper"):
                n_dumpers += 1
            for f in rec["fields"]:
                self.check_field_refs(owner, f)
            if rec["kind"] == "plain":
                self.check_plain(rec["name"], rec["fields"], rec.get("size"))
            elif rec["kind"] == "marshalled":
                if not s.holds_member_field(rec["fields"]):
                    self.error(f"{owner}: marshalled record without a member field")
                if rec["name"] not in excluded:
                    n_marshalled += 1
            else:
                self.error(f"{owner}: kind {rec['kind']!r}")
        self.expect("marshalled_structures", s.catalogue["marshalled_structures"], n_marshalled)
        self.expect("structure_dumpers", s.catalogue["structure_dumpers"], n_dumpers)

    def check_enums(self):
        s = self.s
        seen = {}
        for e in s.enums:
            owner = f"enum {e['name']}"
            if "stated_count" in e:
                self.expect(f"enum.{e['name']}.count", e["stated_count"], len(e["values"]))
            if not e.get("open") and not e["values"]:
                self.error(f"{owner}: no enumerators")
            for name, value in e["values"]:
                if not isinstance(value, int) or not (-2**31 <= value < 2**31):
                    self.error(f"{owner}: {name} = {value} is not a 32-bit value")
                if name in seen and not (e.get("scoped") or s.enum_by_name[seen[name]].get("scoped")):
                    self.error(f"{owner}: enumerator {name} also in {seen[name]}")
                seen.setdefault(name, e["name"])
            names = [n for n, _ in e["values"]]
            if len(set(names)) != len(names):
                self.error(f"{owner}: repeated enumerator")
            values = [v for _, v in e["values"]]
            if len(set(values)) != len(values):
                self.error(f"{owner}: repeated value")
            prefix = e.get("prefix")
            if prefix and not all(n.startswith(prefix) for n in names):
                self.error(f"{owner}: enumerator without the prefix {prefix}")

    # -- the network client's message classes -------------------------------------------------

    def check_svr_classes(self):
        s = self.s
        classes = s.svr_classes()
        totals = s.svr["totals"]
        handler = s.handler
        ops = handler["operations"]
        if [o["op"] for o in ops] != list(range(1, HANDLER_OPERATIONS + 1)):
            self.error(f"handler operations are not numbered 1..{HANDLER_OPERATIONS} in order")
        names = [o["name"] for o in ops]
        if len(set(names)) != len(names) or not all(n.startswith("On") and n.isidentifier() for n in names):
            self.error("handler operation names must be distinct identifiers starting with On")
        silent = set(handler["silent"])
        by_id = {m["id"]: m for m in s.messages}
        for mid in sorted(silent):
            if mid not in by_id:
                self.error(f"silent id {mid} is not in the catalogue")
        for m in s.messages:
            if "class" not in m:
                for key in ("op", "class_owner"):
                    if key in m:
                        self.error(f"{m['name']} ({m['id']}): {key} without a class")
        bound = {}
        for m in classes:
            where = f"{m['name']} ({m['id']})"
            d = m["class"]
            if d not in CLASS_DIRECTIONS:
                self.error(f"{where}: class direction {d!r}")
                continue
            if m.get("class_owner") is not None and m["class_owner"] not in CLASS_OWNERS:
                self.error(f"{where}: class owner {m['class_owner']!r}")
            op = m.get("op")
            if d == "sent":
                if op is not None:
                    self.error(f"{where}: a sent class is bound to operation {op}")
            elif not isinstance(op, int) or not 1 <= op <= HANDLER_OPERATIONS:
                self.error(f"{where}: a {d} class needs a handler operation, has {op!r}")
            else:
                bound[m["id"]] = op
            self.check_class_marks(where, m)
            if d != "sent" and m["id"] in silent:
                self.error(f"{where}: the factory drops this id without a word, yet it has a {d} class")
        self.expect("svr.classes", totals["classes"], len(classes))
        for c, word in CLASS_CODINGS.items():
            self.expect(f"svr.{word}", totals[word], sum(1 for m in classes if m["coding"] == c))
        for d in CLASS_DIRECTIONS:
            self.expect(f"svr.{d}", totals[d], sum(1 for m in classes if m["class"] == d))
        self.expect("svr.bound", totals["bound"], len(bound))
        self.expect("svr.events", totals["events"], sum(1 for m in classes if m.get("class_owner") == "events"))
        unbound = [o for o in range(1, HANDLER_OPERATIONS + 1) if o not in bound.values()]
        if unbound != [19]:
            self.error(f"operations without a message: {unbound}, expected only 19")
        per_family = {}
        for mid in bound:
            fam = by_id[mid]["family"]
            per_family[fam] = per_family.get(fam, 0) + 1
        for fam, n in handler["bound_per_family"].items():
            self.expect(f"svr.bound.{fam}", n, per_family.get(fam, 0))
        if set(per_family) - set(handler["bound_per_family"]):
            self.error(f"bound ids in families without a stated count: {sorted(set(per_family) - set(handler['bound_per_family']))}")
        seen = {}
        for g in s.svr["groups"]:
            ids = [i for lo, hi in g["ranges"] for i in range(lo, hi + 1)]
            members = [by_id[i] for i in ids if i in by_id and "class" in by_id[i]
                       and by_id[i].get("class_owner") is None]
            for i in ids:
                if i in seen:
                    self.error(f"group {g['name']}: id {i} also in group {seen[i]}")
                seen[i] = g["name"]
            key = f"svr.group.{g['name']}"
            self.expect(f"{key}.classes", g["classes"], len(members))
            for d in CLASS_DIRECTIONS:
                if g.get(d) is not None:
                    self.expect(f"{key}.{d}", g[d], sum(1 for m in members if m["class"] == d))
            for c, word in CLASS_CODINGS.items():
                if g.get(word) is not None:
                    self.expect(f"{key}.{word}", g[word], sum(1 for m in members if m["coding"] == c))
        outside = [m["id"] for m in classes if m["id"] not in seen]
        if outside:
            self.error(f"classes outside every group range: {outside}")

    def check_class_marks(self, where, m):
        """Count fields marked as counting an array or list, and a class's presets of its own."""
        fields = {f["name"]: f for f in m["fields"]}
        for f in m["fields"]:
            target = f.get("counts")
            if target is None:
                continue
            t = fields.get(target)
            if f["type"] not in INTEGER_TYPES or "count" in f:
                self.error(f"{where}: {f['name']} counts {target} but is not one integer")
            elif t is None:
                self.error(f"{where}: {f['name']} counts {target}, which the body does not have")
            elif t["type"] != "list" and "count" not in t:
                self.error(f"{where}: {f['name']} counts {target}, which is neither an array nor a list")
        for p in m.get("class_init", []):
            f = fields.get(p.get("field"))
            if f is None or self.s.is_member_field(f):
                self.error(f"{where}: class preset of {p.get('field')!r}, not a plain field of the body")
            elif p.get("init") != "zero" and not (isinstance(p.get("init"), int) and "count" not in f
                                                  and f["type"] in INTEGER_TYPES):
                self.error(f"{where}: class preset {p.get('init')!r} of {f['name']}")

    def run(self):
        for step in (self.check_catalogue, self.check_families, self.check_records, self.check_enums,
                     self.check_svr_classes):
            try:
                step()
            except (KeyError, TypeError, ValueError) as e:
                self.error(f"{step.__name__}: malformed schema ({type(e).__name__}: {e})")
        for check in set(self.exceptions) - self.used_exceptions:
            self.error(f"exception {check} no longer needed: remove it")
        return self.errors


def check(folder):
    try:
        schema = sbschema.Schema(folder)
    except (sbschema.SchemaError, OSError, KeyError) as e:
        return [f"cannot load the schema: {e}"]
    return Checker(schema).run()


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("folder", nargs="?", default=sbschema.default_folder())
    ap.add_argument("--stamp", help="file to touch when the schema passes")
    args = ap.parse_args()
    errors = check(args.folder)
    for e in errors:
        print(f"protocol schema: {e}", file=sys.stderr)
    if errors:
        print(f"protocol schema: {len(errors)} problem(s)", file=sys.stderr)
        return 1
    if args.stamp:
        with open(args.stamp, "w") as f:
            f.write("ok\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
