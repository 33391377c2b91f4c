#!/usr/bin/env python3
"""The gallery of the screens, from the screenshots the run tests keep (Tools/gallery.sh runs them).

usage: gallery.py BIN OUT PREFIX...

Each run test lists its screenshots in BIN/PREFIX-shots.txt, one a line: the PNG's file name in BIN,
the screen's name and the step that reached it, separated by tabs. For every prefix in the order
given, each listed screenshot is written into OUT as a compressed PNG (NNN-PREFIX-NAME.png, numbered
so that the folder sorts as the index does), with a
half-size copy in OUT/small/, and OUT/index.html names each screen and how it was reached; a screenshot
that is an exact copy of an earlier one is not written again, and the page names the earlier one. A prefix
without a list (its test did not run) is said on standard error and on the page.
"""
import hashlib
import html
import os
import struct
import sys
import zlib


def read_png(path):
    """Width, height and rows of bytes (3 a pixel) of an 8-bit RGB PNG without interlacing."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    at, idat, head = 8, [], None
    while at + 8 <= len(data):
        (n,) = struct.unpack(">I", data[at : at + 4])
        kind, body = data[at + 4 : at + 8], data[at + 8 : at + 8 + n]
        if len(body) != n:
            raise ValueError("a chunk cut short")
        if kind == b"IHDR":
            head = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
        at += 12 + n
    if not head:
        raise ValueError("no header")
    width, height, depth, colour, _, _, interlace = head
    if depth != 8 or colour != 2 or interlace != 0 or not 0 < width <= 8192 or not 0 < height <= 8192:
        raise ValueError("not an 8-bit RGB picture without interlacing")
    raw = zlib.decompress(b"".join(idat))
    stride = width * 3
    if len(raw) != height * (stride + 1):
        raise ValueError("the picture's data has the wrong size")
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        row = bytearray(raw[y * (stride + 1) + 1 : (y + 1) * (stride + 1)])
        if kind == 1:
            for i in range(3, stride):
                row[i] = (row[i] + row[i - 3]) & 0xFF
        elif kind == 2:
            for i in range(stride):
                row[i] = (row[i] + previous[i]) & 0xFF
        elif kind != 0:
            raise ValueError("row filter %d is not read here" % kind)
        rows.append(bytes(row))
        previous = row
    return width, height, rows


def write_png(path, width, height, rows):
    """An 8-bit RGB PNG with unfiltered rows: the screens' flat colours compress well without a
    filter, and joining the rows costs nothing next to filtering them byte by byte in Python."""
    raw = b"".join(b"\x00" + row for row in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 6)))
        f.write(chunk(b"IEND", b""))


def half(width, height, rows):
    """Half the width and height, each pixel the mean of a 2 x 2 block."""
    w, h = width // 2, height // 2
    out = []
    for y in range(h):
        top, bottom = rows[2 * y], rows[2 * y + 1]
        row = bytearray(w * 3)
        for x in range(w):
            for c in range(3):
                i = 6 * x + c
                row[3 * x + c] = (top[i] + top[i + 3] + bottom[i] + bottom[i + 3] + 2) // 4
        out.append(bytes(row))
    return w, h, out


def read_list(path):
    entries = []
    with open(path, encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            fields = line.rstrip("\n").split("\t")
            if len(fields) != 3 or not fields[0].endswith(".png") or "/" in fields[0]:
                print("%s:%d: not a line of file, name and step" % (path, number), file=sys.stderr)
                continue
            entries.append(fields)
    return entries


def main(argv):
    if len(argv) < 4:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    binary, out, prefixes = argv[1], argv[2], argv[3:]
    os.makedirs(os.path.join(out, "small"), exist_ok=True)
    for name in os.listdir(out):
        if name.endswith(".png"):
            os.remove(os.path.join(out, name))
    for name in os.listdir(os.path.join(out, "small")):
        if name.endswith(".png"):
            os.remove(os.path.join(out, "small", name))
    sections, made, faults, seen = [], 0, 0, {}
    for prefix in prefixes:
        listing = os.path.join(binary, prefix + "-shots.txt")
        if not os.path.exists(listing):
            print("gallery.py: %s is missing: the %s run kept no screenshots" % (listing, prefix), file=sys.stderr)
            sections.append((prefix, None))
            faults += 1
            continue
        shots = []
        entries = read_list(listing)
        named = any(step for _, _, step in entries)
        for file, name, step in entries:
            try:
                width, height, rows = read_png(os.path.join(binary, file))
            except (OSError, ValueError, zlib.error) as e:
                print("gallery.py: %s: %s" % (os.path.join(binary, file), e), file=sys.stderr)
                faults += 1
                continue
            if not step:
                # The runs name their steps from the first one on; what comes before is the way in.
                step = "before the run's first step: on the way in" if named else "the run names no step"
            made += 1
            target = "%03d-%s-%s.png" % (made, prefix, name)
            key = hashlib.sha1(b"%d %d " % (width, height) + b"".join(rows)).digest()
            if key in seen:
                # An exact copy of an earlier screen (a "before" shot of a step that changed nothing
                # yet) is named on the page, not written again.
                shots.append((None, name, step, width, height, seen[key]))
                continue
            seen[key] = target
            write_png(os.path.join(out, target), width, height, rows)
            write_png(os.path.join(out, "small", target), *half(width, height, rows))
            shots.append((target, name, step, width, height, None))
        sections.append((prefix, shots))

    page = [
        "<!DOCTYPE html>",
        '<html><head><meta charset="utf-8"><title>The screens</title>',
        "<style>body{font-family:sans-serif;background:#222;color:#ddd}figure{display:inline-block;"
        "margin:8px;vertical-align:top;width:512px}img{width:512px;border:1px solid #555}"
        "figcaption{font-size:90%}a{color:#9cf}</style></head><body>",
        "<h1>The screens</h1>",
        "<p>Screenshots the run tests kept, in the order they took them; each names the screen and the "
        "step that reached it, and a screen that is an exact copy of an earlier one names that one instead. "
        "The runs draw offscreen, but the premium shop's and the episode roads run on a virtual display, "
        "where the web control shows its pages in a window of the display put into the game's: their "
        "help-page and charge-page are the game's window as the display shows it, page and all; "
        "their other pictures, help-browser and charge-page-area among them, are the game's own drawing, "
        "where the page's place is blank. A click shows the full size.</p>",
    ]
    for prefix, shots in sections:
        page.append("<h2>%s</h2>" % html.escape(prefix))
        if shots is None:
            page.append("<p>No screenshots: the run did not keep its list.</p>")
            continue
        for target, name, step, width, height, copy in shots:
            if copy:
                page.append(
                    '<figure><figcaption><b>%s</b> (%dx%d)<br>%s<br>the same picture as <a href="%s">%s</a>, left out'
                    "</figcaption></figure>" % (html.escape(name), width, height, html.escape(step), copy, copy)
                )
                continue
            page.append(
                '<figure><a href="%s"><img src="small/%s" alt="%s"></a><figcaption><b>%s</b> (%dx%d)<br>%s'
                "</figcaption></figure>"
                % (target, target, html.escape(name), html.escape(name), width, height, html.escape(step))
            )
    page.append("</body></html>")
    with open(os.path.join(out, "index.html"), "w", encoding="utf-8") as f:
        f.write("\n".join(page) + "\n")
    print("gallery.py: %d screens (%d of them copies, left out) in %s" % (made, made - len(seen), os.path.join(out, "index.html")))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
