#!/usr/bin/env bash
# Checks the house style of every tracked C++ file (git ls-files '*.h' '*.hpp' '*.c' '*.cpp'; build
# folders are never tracked, so generated code is not looked at), that the front page's layout
# table and the folder READMEs hold together and that the fuzzing table of Tools/README.md names
# every fuzz target. Run from anywhere in the repository; exits 0 when every check passes and 1
# otherwise, with one summary line at the end.
#
# 1. Format: the file is as Debian's clang-format formats it with the repository's .clang-format
#    (dry run, -Werror). Another clang-format release may format differently: the check is meant
#    for the one Tools/debian-packages.txt installs (CLANG_FORMAT names another binary). Every
#    unformatted file is named; `clang-format -i FILE` mends it.
#
# 2. Names: a header is named after the class it holds. A header that defines a class at file or
#    namespace scope must define one named after the file (KoStr.h: KoStr), or a class template
#    named after it with a T (VaMatrix3.h: VaMatrix3T, whose float form is VaMatrix3), or give one
#    of its classes that name with a typedef or using. The failure names the file and the line of
#    its first class. What counts as defining a class:
#      - a class, struct or union with a body that declares or defines at least one function
#        (constructor, method, operator);
#      - not a plain record (data members only, as a C interface's records, a handle or an
#        MD5 context), which goes with the functions around it rather than making the header's
#        class;
#      - not a record inside #pragma pack: those are the byte layouts of files and of the wire,
#        named as their formats name them;
#      - not a forward declaration, not a class nested in another, not a class local to a
#        function, not an enum.
#    The headers in EXCEPTIONS below are collections by nature and are not checked.
#
# 3. Folder READMEs: every folder the layout table of README.md names exists and holds a README.md
#    (a folder's notes live beside its code; the front page links them). Each fault names the
#    table's line. Every other README.md is linked from one: the table or a folder's notes above it.
# 4. Narrow texts: the system's narrow texts are in its code page (949), written as escapes with the
#    readable text in a comment, so no narrow string or character literal ("...", '...', u8"...")
#    outside tests/ and fuzz/ may hold a source byte above 0x7F. UTF-16 and other wide literals
#    (u"...", U"...", L"...") and comments may. The failure names the file and the line.
# 5. Fuzzing table: the table of Tools/README.md's "## Fuzzing" section has one row for every fuzz
#    target the build makes (sb_add_fuzz in a tracked CMakeLists.txt or .cmake file) and no row for
#    another; each difference is named.
# 6. Words: the code, its comments and its notes say what the code does in the system's own words;
#    none sends the reader to a document outside the tree, by its name or by a numbered section of
#    it (the words are in the program below). Every tracked text file but this one is read; each
#    finding names the file and the line. `check-style.sh --self-test` plants such words (and the words that may stand, as a
#    `spec` variable or a body part) in a scratch folder and fails unless exactly the planted ones
#    are named.
set -euo pipefail
cd "$(dirname "$0")/.."

# The words of check 6, as one program: file names as arguments, or --self-test.
words_program=$(cat <<'PY'
import os
import re
import shutil
import sys
import tempfile

# The words that send a reader outside the code, each written once and spelt backwards, so that
# no reader or search takes this list for a use of them: the name of a document's section (refused
# after an article or before a section number), the document's short name (after an article) and
# its full name.
SECTION, SHORT, FULL = (word[::-1] for word in ('traP', 'ceps', 'noitacificeps'))
OUTSIDE = re.compile(rf"""
    \b(?:[Tt]he|[Tt]his|[Tt]hat|[Ii]ts|[Ee]ach|[Ee]very|[Aa]s\ the)\ {SECTION}s?\b
  | \b{SECTION}s?\ \d+(?:\.\d+)+
  | \b[Tt]he\ {SHORT}s?\b
  | \b[{FULL[0].upper()}{FULL[0]}]{FULL[1:]}s?\b
""", re.X)


def findings(path):
    try:
        with open(path, 'rb') as f:
            data = f.read()
    except OSError:
        return
    if b'\0' in data:
        return
    for number, line in enumerate(data.decode('utf-8', 'replace').splitlines(), 1):
        m = OUTSIDE.search(line)
        if m:
            yield f'{path}:{number}: "{m.group(0)}" speaks of a document outside the code: say what the code does'


# Lines written with the words above ({S} the section's name, {s} the short name, {F} the full
# name), and the numbers of those that must be named; the others use the same letters as code
# and plain words do and must stand.
PLANTED = [(name, text.format(S=SECTION, s=SHORT, F=FULL), expected) for name, text, expected in [
    ('notes.md', 'As the {S} orders it, the image answers false.\nThe part of the body the hat sits on.\n', [1]),
    ('frame.cpp', '// {S} 4.102 lists the slots.\nconst RowSpec &{s} = ROW_SPECS[row];\n'
     'int n = 0; // the {s} says 3\nvoid Attach(); // as the {F} leaves it\n', [1, 3, 4]),
    ('schema.json', '{{"note": "the {S} states 519 fixed classes"}}\n{{"parts": 2, "{S}": 1}}\n', [1]),
    ('check.sh', '# each {S} of the table\nPART=3 # a part list\n', [1]),
]]


def self_test():
    root = tempfile.mkdtemp(prefix='check-style-')
    wrong = []
    try:
        for name, text, expected in PLANTED:
            path = os.path.join(root, name)
            with open(path, 'w', encoding='utf-8') as out:
                out.write(text)
            named = {int(f.split(':')[1]) for f in findings(path)}
            for number in range(1, text.count('\n') + 1):
                if (number in expected) != (number in named):
                    line = text.splitlines()[number - 1]
                    wrong.append(f'{name}:{number}: `{line}` ' + ('went unnoticed' if number in expected else 'was wrongly named'))
    finally:
        shutil.rmtree(root)
    for w in wrong:
        print(w)
    planted = sum(len(p[2]) for p in PLANTED)
    print(f'check-style --self-test: {len(wrong)} of the planted lines judged wrongly' if wrong
          else f'check-style --self-test: all {planted} planted words named, the words beside them not')
    return 1 if wrong else 0


if sys.argv[1:] == ['--self-test']:
    sys.exit(self_test())
for path in sys.argv[1:]:
    for finding in findings(path):
        print(finding)
PY
)
if [ "${1:-}" = --self-test ]; then
    exec python3 -c "$words_program" --self-test
fi
if [ $# -ne 0 ]; then
    echo "usage: check-style.sh [--self-test]" >&2
    exit 2
fi

# Headers that genuinely hold many classes, each with the reason. Patterns are shell globs on the
# path from the repository root.
EXCEPTIONS=(
    # Stand-ins of Windows and vendor API headers: they declare that API's interfaces under its
    # own names, gathered in one header as the API gathers them.
    'Platform/Base/ComBase.h'
    'Platform/Base/ObjBase.h'
    'Platform/Base/OleAuto.h'
    'Platform/Web/OleIdl.h'
    'Platform/Web/ExDisp.h'
    'Platform/Web/MsHtml.h'
    'Platform/Web/MsHtmHst.h'
    'Platform/Direct3D9/D3D9.h'
    'Platform/Direct3D9/D3DX9.h'
    'Platform/DirectInput/DInput.h'
    'Platform/Sound/DSound.h'
    # The sound system's private header, shared by its sources: decoder, voice and file classes.
    'Platform/Sound/MilesSoundInternal.h'
    # The plug-in core's factory records (class and library), in the source the original layout
    # names crFactory and whose name the core's log lines carry.
    'Tierwork/Common/Core/crFactory.h'
    # Test hooks of a shipped header (WinUserTesting.h beside WinUser.h): named after the header
    # they serve, holding whatever hooks it has.
    '*Testing.h'
    # Test support: one header gathers a test program's fixtures, doubles and capture helpers.
    '*/tests/*TestUtil.h'
    '*/tests/*TestFixture.h'
    '*/tests/*Fakes.h'
    '*/tests/MTestResources.h'
    # Fuzz support: the scratch folder and the input reader the fuzz targets of a folder share.
    '*/fuzz/*Scratch.h'
    # The dialog classes' one header, as the programs written with them include it.
    'Platform/Afx/AfxWin.h'
    # The map files' records, one header by design: each file's record next to the others.
    'RaGameEngineDX9/Terrain/RaMapFile.h'
)

CLANG_FORMAT=${CLANG_FORMAT:-clang-format}

mapfile -d '' -t files < <(git ls-files -z -- '*.h' '*.hpp' '*.c' '*.cpp' | grep -zv '^build[^/]*/' || true)
if [ ${#files[@]} -eq 0 ]; then
    echo "check-style: no C++ files tracked here: FAILED" >&2
    exit 1
fi

failed=0

# ---- 1. format ------------------------------------------------------------------------------------

unformatted=()
if ! command -v "$CLANG_FORMAT" >/dev/null 2>&1; then
    echo "check-style: $CLANG_FORMAT not found (apt-get install clang-format)" >&2
    failed=1
    format_note="format not checked"
elif [ ! -f .clang-format ]; then
    echo "check-style: no .clang-format at the repository root" >&2
    failed=1
    format_note="format not checked"
else
    # One diagnostic per file is enough to name it; four processes keep it quick.
    format_rc=0
    format_out=$(printf '%s\0' "${files[@]}" |
        xargs -0 -P 4 -n 16 "$CLANG_FORMAT" --style=file --dry-run -Werror --ferror-limit=1 2>&1) || format_rc=$?
    mapfile -t unformatted < <(sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' \
        <<<"$format_out" | sort -u)
    for f in "${unformatted[@]}"; do
        echo "$f: not formatted (clang-format -i $f)"
    done
    format_note="${#unformatted[@]} not formatted"
    if [ ${#unformatted[@]} -ne 0 ]; then
        failed=1
    elif [ $format_rc -ne 0 ]; then
        # clang-format failed for another reason (a bad .clang-format, a file it cannot read).
        grep -v '^\s' <<<"$format_out" | head -n 5 >&2
        failed=1
        format_note="clang-format failed"
    fi
fi

# ---- 2. names -------------------------------------------------------------------------------------

headers=()
for f in "${files[@]}"; do
    case "$f" in *.h | *.hpp) ;; *) continue ;; esac
    skip=0
    for pattern in "${EXCEPTIONS[@]}"; do
        # shellcheck disable=SC2053 # the pattern is a glob on purpose
        if [[ "$f" == $pattern ]]; then
            skip=1
            break
        fi
    done
    [ $skip -eq 1 ] || headers+=("$f")
done

misnamed=$(python3 - "${headers[@]}" <<'PY'
import os
import re
import sys


def blank_code(text):
    """The text with comments, string and character literals and preprocessor lines blanked
    (newlines kept, literals reduced to their quotes), and for each line whether it lies in a
    #pragma pack region."""
    out = []
    packed_lines = []
    pack_stack = []
    pack_now = False
    i, n = 0, len(text)
    line_start = True
    while i < n:
        c = text[i]
        if line_start:
            j = i
            while j < n and text[j] in ' \t':
                j += 1
            if j < n and text[j] == '#':
                # A directive, with its continuation lines.
                k = j
                while True:
                    e = text.find('\n', k)
                    if e < 0:
                        e = n
                    if e > 0 and text[e - 1] == '\\' and e < n:
                        k = e + 1
                        continue
                    break
                directive = text[j:e]
                m = re.match(r'#\s*pragma\s+pack\s*\((.*)\)', directive)
                if m:
                    arg = m.group(1).replace(' ', '')
                    if arg.startswith('push'):
                        pack_stack.append(pack_now)
                        pack_now = pack_now or arg != 'push'
                    elif arg.startswith('pop'):
                        pack_now = pack_stack.pop() if pack_stack else False
                    else:
                        pack_now = arg != ''
                out.append(re.sub(r'[^\n]', ' ', directive))
                i = e
                line_start = False
                continue
        line_start = False
        if c == '\n':
            out.append(c)
            packed_lines.append(pack_now)
            line_start = True
            i += 1
        elif text.startswith('//', i):
            e = text.find('\n', i)
            e = n if e < 0 else e
            out.append(' ' * (e - i))
            i = e
        elif text.startswith('/*', i):
            e = text.find('*/', i + 2)
            e = n if e < 0 else e + 2
            out.append(re.sub(r'[^\n]', ' ', text[i:e]))
            packed_lines.extend([pack_now] * text.count('\n', i, e))
            i = e
        elif c == '"' or (c == "'" and not re.search(r'(?<![LuU8])\w$', text[max(0, i - 8):i])):
            # A literal (a quote right after a digit or name is a digit separator, 1'000).
            j = i + 1
            if c == '"' and re.search(r'(?:^|[^\w]|\bu8|\b[uUL])R$', text[max(0, i - 4):i]):
                m = re.match(r'"([^(\s]*)\(', text[i:])
                if m:
                    end = text.find(')' + m.group(1) + '"', i)
                    j = n if end < 0 else end + len(m.group(1)) + 2
                    out.append(c + re.sub(r'[^\n]', ' ', text[i + 1:j - 1]) + c)
                    packed_lines.extend([pack_now] * text.count('\n', i, j))
                    i = j
                    continue
            while j < n and text[j] != c and text[j] != '\n':
                j += 2 if text[j] == '\\' else 1
            j = min(j + 1, n)
            out.append(c + ' ' * max(0, j - i - 2) + c)
            i = j
        else:
            out.append(c)
            i += 1
    packed_lines.append(pack_now)
    return ''.join(out), packed_lines


def strip_calls(s):
    """Drops attributes and the compile-time operators whose parentheses are no function."""
    s = re.sub(r'\[\[.*?\]\]', ' ', s)
    for word in ('__attribute__', '__declspec', 'alignas', 'alignof', 'static_assert', 'decltype', 'sizeof',
                 'noexcept', 'requires', 'throw'):
        while True:
            m = re.search(r'\b' + word + r'\s*\(', s)
            if not m:
                break
            depth, k = 0, m.end() - 1
            while k < len(s):
                depth += {'(': 1, ')': -1}.get(s[k], 0)
                k += 1
                if depth == 0:
                    break
            s = s[:m.start()] + ' ' + s[k:]
    return s


def declares_function(s):
    """Whether a member declaration (or the head of a member's body) is a function."""
    s = strip_calls(s)
    s = re.sub(r'^\s*(public|protected|private)\s*:', ' ', s)
    s = re.sub(r'\b(public|protected|private)\s*:(?!:)', ' ', s)
    if re.search(r'\boperator\b', s):
        return True
    p = s.find('(')
    if p < 0 or '=' in s[:p]:
        return False
    if not re.search(r'[~\w>]\s*$', s[:p]):
        return False
    # A pointer to a function is a data member: int (*fn)(int), HRESULT (WINAPI *fn)(...).
    return not re.match(r'\(\s*(\w+\s+)?[*&^]', s[p:])


def skip_template_prefix(head):
    head = head.strip()
    while head.startswith('template'):
        m = re.match(r'template\s*<', head)
        if not m:
            break
        depth, k = 1, m.end()
        while k < len(head) and depth:
            depth += {'<': 1, '>': -1}.get(head[k], 0)
            k += 1
        head = head[k:].strip()
    return head


def class_name(head):
    """The name a class head defines: class KO_API KoStr final : public KoBase -> KoStr."""
    m = re.match(r'(?:typedef\s+)?(?:class|struct|union)\b(.*)$', head, re.S)
    if not m:
        return None
    rest = strip_calls(m.group(1))
    rest = re.split(r'(?<!:):(?!:)|<', rest, maxsplit=1)[0]
    words = [w for w in re.findall(r'[\w:]+', rest) if w != 'final']
    if not words or '::' in words[-1]:
        return None
    return words[-1]


def check(path):
    stem = os.path.splitext(os.path.basename(path))[0]
    with open(path, encoding='utf-8', errors='replace') as f:
        code, packed = blank_code(f.read())
    # Scopes: ('open', None) for namespaces and extern "C", ('class', record) for classes,
    # ('other', None) for function bodies, enums and initialisers.
    stack = []
    classes = []  # [name, line, is_template, has_functions, top_level, packed]
    names = set()  # every top-level class name and every alias declared at top level
    head_start = 0
    line = 1
    last_close_record = None
    for i, c in enumerate(code):
        if c == '\n':
            line += 1
            continue
        if c not in '{};':
            continue
        head = code[head_start:i]
        head_line = line - head.count('\n')
        # Where the statement's first word is, for the line of a class.
        lead = len(head) - len(head.lstrip())
        first_line = head_line + head[:lead].count('\n')
        top_level = all(kind == 'open' for kind, _ in stack)
        in_class = stack[-1][1] if stack and stack[-1][0] == 'class' else None
        if c == '{':
            body = skip_template_prefix(head)
            flat = ' '.join(body.split())
            if re.match(r'((inline\s+)?namespace\b|extern\s*"")', flat):
                stack.append(('open', None))
            elif re.match(r'(typedef\s+)?(class|struct|union)\b', flat):
                name = class_name(flat)
                is_template = head.strip().startswith('template')
                record = [name, first_line, is_template, False, top_level, packed[min(first_line, len(packed)) - 1]]
                if name and top_level:
                    classes.append(record)
                    names.add(name)
                stack.append(('class', record))
            else:
                if in_class is not None and declares_function(head):
                    in_class[3] = True
                stack.append(('other', None))
            last_close_record = None
        elif c == '}':
            kind, record = stack.pop() if stack else ('other', None)
            last_close_record = record if kind == 'class' else None
        else:  # ';'
            if in_class is not None and declares_function(head):
                in_class[3] = True
            if top_level:
                flat = ' '.join(head.split())
                m = re.match(r'using\s+(\w+)\s*=', flat)
                if m:
                    names.add(m.group(1))
                elif flat.startswith('typedef') or last_close_record is not None:
                    # typedef ... NAME; and the names after a typedef'd body: } NAME, *PNAME;
                    names.update(w for w in re.findall(r'\b\w+\b', flat.split('(')[0])[-1:])
                    if last_close_record is not None:
                        names.update(re.findall(r'\b\w+\b', flat))
            last_close_record = None
        head_start = i + 1
    behaving = [r for r in classes if r[3] and not r[5]]
    if not behaving:
        return None
    if stem in names or any(r[0] == stem + 'T' and r[2] for r in classes):
        return None
    first = behaving[0]
    listed = ', '.join(r[0] for r in behaving[:4]) + (', ...' if len(behaving) > 4 else '')
    return '%s:%d: header defines %s but no class named %s' % (path, first[1], listed, stem)


bad = 0
for path in sys.argv[1:]:
    message = check(path)
    if message:
        print(message)
        bad += 1
print('%d %d' % (len(sys.argv) - 1, bad))
PY
)
summary=$(tail -n 1 <<<"$misnamed")
checked=${summary% *}
bad=${summary#* }
misnamed_lines=$(sed '$d' <<<"$misnamed")
[ -z "$misnamed_lines" ] || echo "$misnamed_lines"
[ "$bad" -eq 0 ] || failed=1

# ---- 3. folder READMEs ----------------------------------------------------------------------------

# The front page's layout table (the "## Layout" section of README.md) sends a reader to each
# folder's own README.md, where that folder's notes live. Every folder its first column names (in
# backticks) must exist and hold a README.md, every link in that column must reach a file, and the
# table must be there: a folder that has gone, or notes with no place beside their code, fail.

# The table's rows as "line<TAB>first cell", from the separator row to the table's end.
layout_rows=$(awk '
    /^## / { in_layout = ($0 ~ /^## Layout[[:space:]]*$/); in_table = 0; next }
    !in_layout { next }
    /^\|/ {
        if ($0 ~ /^\|[-|: ]+\|[[:space:]]*$/) { in_table = 1; next }
        if (in_table) { split($0, cells, "|"); printf "%d\t%s\n", NR, cells[2] }
        next
    }
    { in_table = 0 }
' README.md 2>/dev/null || true)
layout_count=$(grep -c . <<<"$layout_rows" || true)
layout_errors=$(
    [ "$layout_count" -ne 0 ] || echo "README.md: no layout table (a \"## Layout\" section with a table of folders)"
    while IFS=$'\t' read -r line first; do
        [ -n "$line" ] || continue
        folders=$(grep -o '`[^`]*`' <<<"$first" | tr -d '`' || true)
        [ -n "$folders" ] || echo "README.md:$line: the layout table's row names no folder"
        while IFS= read -r folder; do
            if [ -z "$folder" ]; then
                continue
            elif [ ! -d "$folder" ]; then
                echo "README.md:$line: the layout table names $folder, which does not exist"
            elif [ ! -f "${folder%/}/README.md" ]; then
                echo "README.md:$line: ${folder%/}/ has no README.md"
            fi
        done <<<"$folders"
        while IFS= read -r target; do
            [ -z "$target" ] || [ -f "$target" ] ||
                echo "README.md:$line: the layout table links $target, which does not exist"
        done < <(grep -o '](\([^)#]*\)' <<<"$first" | sed 's/^](//' || true)
    done <<<"$layout_rows"
)
# Every folder's notes can be found: each tracked README.md but the front page is linked from
# another README.md (the layout table, or the notes of a folder above it).
mapfile -t readmes < <(git ls-files -- 'README.md' '*/README.md')
unlinked=$(python3 - "${readmes[@]}" <<'PY'
import os
import re
import sys

readmes = sys.argv[1:]
linked = set()
for path in readmes:
    with open(path, encoding='utf-8', errors='replace') as f:
        text = f.read()
    for target in re.findall(r'\]\(([^)#\s]+)', text):
        target = os.path.normpath(os.path.join(os.path.dirname(path), target))
        linked.add(os.path.join(target, 'README.md') if os.path.isdir(target) else target)
for path in readmes:
    if path != 'README.md' and path not in linked:
        print(f'{path}: no README.md links it (a row of the layout table, or a link in the notes of a folder above it)')
PY
)
[ -z "$unlinked" ] || layout_errors+="${layout_errors:+$'\n'}$unlinked"
if [ -n "$layout_errors" ]; then
    echo "$layout_errors"
    failed=1
    layout_note="folder README faults: $(wc -l <<<"$layout_errors")"
else
    layout_note="$layout_count layout folders with a README.md"
fi

# ---- 4. narrow texts ------------------------------------------------------------------------------

# Self-contained: reads the tracked sources outside tests/ and fuzz/ and names every narrow literal
# that holds a byte above 0x7F (file:line). Sets failed on a finding.
narrow_sources=()
for f in "${files[@]}"; do
    case "/$f" in */tests/* | */fuzz/*) ;; *) narrow_sources+=("$f") ;; esac
done
narrow_out=$(python3 - "${narrow_sources[@]}" <<'PY'
import re
import sys


def narrow_literals(data):
    """Yields (line, prefix) of every string or character literal holding a byte above 0x7F;
    comments are skipped, raw strings read to their delimiter."""
    i, n, line = 0, len(data), 1
    while i < n:
        c = data[i]
        if c == 0x0A:
            line += 1
            i += 1
        elif data.startswith(b'//', i):
            e = data.find(b'\n', i)
            i = n if e < 0 else e
        elif data.startswith(b'/*', i):
            e = data.find(b'*/', i + 2)
            e = n if e < 0 else e + 2
            line += data.count(b'\n', i, e)
            i = e
        elif c in b'"\'':
            m = re.search(rb'(\w*)$', data[max(0, i - 16):i])
            prefix = m.group(1).decode('ascii', 'replace')
            if c == 0x27 and prefix and not re.fullmatch(r'(u8|u|U|L)', prefix):
                i += 1  # a digit separator (1'000), not a literal
                continue
            start_line = line
            if c == 0x22 and prefix.endswith('R'):
                m = re.match(rb'"([^(\s]*)\(', data[i:])
                if m:
                    end = data.find(b')' + m.group(1) + b'"', i)
                    j = n if end < 0 else end + len(m.group(1)) + 2
                    body = data[i:j]
                    line += body.count(b'\n')
                    if prefix in ('R', 'u8R') and re.search(rb'[\x80-\xff]', body):
                        yield start_line, prefix
                    i = j
                    continue
            j = i + 1
            while j < n and data[j] != c and data[j] != 0x0A:
                j += 2 if data[j] == 0x5C else 1
            body = data[i:j + 1]
            if prefix in ('', 'u8') or not re.fullmatch(r'(u|U|L)', prefix):
                if re.search(rb'[\x80-\xff]', body):
                    yield start_line, prefix
            i = j + 1
        else:
            i += 1


bad = 0
for path in sys.argv[1:]:
    with open(path, 'rb') as f:
        data = f.read()
    if not re.search(rb'[\x80-\xff]', data):
        continue
    for line, _ in narrow_literals(data):
        print('%s:%d: narrow literal holds a byte above 0x7F: write code page 949 escapes, the text in a comment'
              % (path, line))
        bad += 1
PY
)
if [ -n "$narrow_out" ]; then
    echo "$narrow_out"
    echo "check-style: $(wc -l <<<"$narrow_out") narrow literals hold bytes above 0x7F" >&2
    failed=1
fi

# ---- 5. the fuzzing table ------------------------------------------------------------------------

# The fuzzing table of Tools/README.md (its "## Fuzzing" section) names every fuzz target the build
# makes (sb_add_fuzz in a tracked CMake file), and no other.
mapfile -t fuzz_cmake < <(git ls-files -- 'CMakeLists.txt' '*/CMakeLists.txt' '*.cmake')
fuzz_out=$(python3 - Tools/README.md "${fuzz_cmake[@]}" <<'PY'
import re
import sys

readme, cmake_files = sys.argv[1], sys.argv[2:]
made = {}
for path in cmake_files:
    with open(path, encoding='utf-8', errors='replace') as f:
        for number, line in enumerate(f, 1):
            m = re.match(r'\s*sb_add_fuzz\s*\(\s*([\w.+-]+)', line)
            if m:
                made.setdefault(m.group(1), f'{path}:{number}')
listed = {}
problems = []
try:
    lines = open(readme, encoding='utf-8').read().splitlines()
except OSError:
    lines = []
section = False
for number, line in enumerate(lines, 1):
    if line.startswith('## '):
        section = line.strip() == '## Fuzzing'
        continue
    m = re.match(r'\|\s*`([^`]+)`\s*\|', line) if section else None
    if not m:
        continue
    name = m.group(1)
    if name in listed:
        problems.append(f'{readme}:{number}: the fuzzing table lists {name} twice (first on line {listed[name]})')
    listed.setdefault(name, number)
if not listed:
    problems.append(f'{readme}: no fuzzing table (a "## Fuzzing" section with a row per target)')
for name, where in sorted(made.items()):
    if name not in listed:
        problems.append(f'{readme}: the fuzzing table lacks {name} (sb_add_fuzz at {where})')
for name, number in sorted(listed.items(), key=lambda item: item[1]):
    if name not in made:
        problems.append(f'{readme}:{number}: the fuzzing table lists {name}, which no sb_add_fuzz makes')
for problem in problems:
    print(problem)
print(f'{len(made)} {len(problems)}')
PY
)
fuzz_count=$(tail -n 1 <<<"$fuzz_out")
fuzz_lines=$(sed '$d' <<<"$fuzz_out")
if [ -n "$fuzz_lines" ]; then
    echo "$fuzz_lines"
    failed=1
    fuzz_note="fuzzing table faults: $(wc -l <<<"$fuzz_lines")"
else
    fuzz_note="${fuzz_count% *} fuzz targets in the fuzzing table"
fi

# ---- 6. words of an outside document ---------------------------------------------------------

mapfile -d '' -t text_files < <(git ls-files -z | grep -zv -e '^build[^/]*/' -e '^Tools/check-style\.sh$' || true)
words_out=$(printf '%s\0' "${text_files[@]}" | xargs -0 python3 -c "$words_program")
if [ -n "$words_out" ]; then
    echo "$words_out"
    failed=1
    words_note="$(wc -l <<<"$words_out") lines speak of an outside document"
else
    words_note="${#text_files[@]} files in the system's own words"
fi

if [ $failed -eq 0 ]; then
    echo "check-style: OK: ${#files[@]} C++ files formatted; $checked headers named after their class; $layout_note; $fuzz_note; $words_note"
else
    echo "check-style: FAILED: ${#files[@]} C++ files, $format_note; $checked headers, $bad not named after their class; $layout_note; $fuzz_note; $words_note"
fi
exit $failed
