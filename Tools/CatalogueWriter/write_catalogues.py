#!/usr/bin/env python3
"""The launcher tools' texts from their one table (Launcher/Common/MessageTexts.txt).

write_catalogues.py TABLE --header FILE   writes the C++ header of every text id and English default
write_catalogues.py TABLE --catalogues DIR  writes the English catalogue files into DIR

A catalogue file: the record count (i32), then per record the id (i32) and three texts, each a
length in UTF-16 units (i32) and the units (little-endian): a short text (at most 32 units, here
the text's name), a middle one (at most 128, here empty) and the text shown (at most 1024).
A mistake in the table stops with its line.
"""
import os
import struct
import sys

LIMITS = (32, 128, 1024)


def read_table(path):
    rows = []
    with open(path, encoding='utf-8') as table:
        for number, line in enumerate(table, 1):
            line = line.rstrip('\r\n')
            if not line.strip() or line.lstrip().startswith('#'):
                continue
            cells = line.split('\t')
            if len(cells) != 5:
                sys.exit(f'{path}:{number}: expected "file<TAB>id<TAB>name<TAB>control<TAB>text"')
            file, ident, name, control, text = cells
            try:
                ident = int(ident)
                control = None if control == '-' else int(control)
            except ValueError:
                sys.exit(f'{path}:{number}: the id and the control are numbers ("-": no control)')
            if not name.replace('_', '').isalnum() or not name.isupper():
                sys.exit(f'{path}:{number}: a name is capitals, digits and "_"')
            if len(text.encode('utf-16-le')) // 2 > LIMITS[2]:
                sys.exit(f'{path}:{number}: a text holds at most {LIMITS[2]} units')
            rows.append((file, ident, name, control, text))
    return rows


def c_string(text):
    # The default as the tools use it: a backslash and "n" is a line feed there.
    out = []
    i = 0
    while i < len(text):
        if text.startswith('\\r\\n', i):
            out.append('\\n')
            i += 4
        elif text.startswith('\\n', i):
            out.append('\\n')
            i += 2
        else:
            c = text[i]
            if c in '"\\':
                out.append('\\' + c)
            elif ord(c) < 0x20 or ord(c) > 0x7e:
                sys.exit(f'only printable ASCII in the English texts: {text!r}')
            else:
                out.append(c)
            i += 1
    return '"' + ''.join(out) + '"'


def prefix(file):
    return os.path.splitext(file)[0].upper()


def write_header(rows, path):
    lines = ['// Written by Tools/CatalogueWriter/write_catalogues.py from Launcher/Common/MessageTexts.txt:',
             '// every text id of the launcher tools\' catalogues with its English default, and the settings',
             '// program\'s control texts. Do not edit.',
             '#pragma once', '', '#include <cstdint>', '',
             'struct LauncherControlText', '{', '    int32_t id;', '    int32_t control;', '};', '']
    for file, ident, name, control, text in rows:
        symbol = f'{prefix(file)}_{name}'
        lines.append(f'constexpr int32_t {symbol} = {ident};')
        lines.append(f'constexpr const char {symbol}_TEXT[] = {c_string(text)};')
    lines += ['', '// The dialog controls whose texts the settings program\'s catalogue replaces.',
              'constexpr LauncherControlText kSbSetupControlTexts[] = {']
    for file, ident, name, control, text in rows:
        if control is not None:
            lines.append(f'    {{{ident}, {control}}},')
    lines += ['};', '']
    write_if_changed(path, '\n'.join(lines))


def write_if_changed(path, text):
    if os.path.exists(path):
        with open(path, encoding='utf-8') as old:
            if old.read() == text:
                return
    with open(path, 'w', encoding='utf-8') as out:
        out.write(text)


def catalogue_bytes(records):
    data = struct.pack('<i', len(records))
    for ident, texts in records:
        data += struct.pack('<i', ident)
        for text, limit in zip(texts, LIMITS):
            units = text.encode('utf-16-le')
            assert len(units) // 2 <= limit
            data += struct.pack('<i', len(units) // 2) + units
    return data


def write_catalogues(rows, folder):
    os.makedirs(folder, exist_ok=True)
    files = {}
    for file, ident, name, control, text in rows:
        files.setdefault(file, []).append((ident, (name[:LIMITS[0]], '', text)))
    for file, records in files.items():
        with open(os.path.join(folder, file), 'wb') as out:
            out.write(catalogue_bytes(records))


def main():
    if len(sys.argv) != 4 or sys.argv[2] not in ('--header', '--catalogues'):
        sys.exit(__doc__)
    rows = read_table(sys.argv[1])
    if sys.argv[2] == '--header':
        write_header(rows, sys.argv[3])
    else:
        write_catalogues(rows, sys.argv[3])


if __name__ == '__main__':
    main()
