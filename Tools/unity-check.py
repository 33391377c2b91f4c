#!/usr/bin/env python3
"""Checks the unity groups of a built tree (cmake/SbCommon.cmake, sb_unity_groups).

usage: unity-check.py BUILD_FOLDER | --self-test

Sources compiled as one unit share their file-local names. A name that two of them define (or
one of them and a project header) is either an error, which the build shows, or a second overload,
which the build accepts and which can change the function a later source calls. For every unity
object this lists the file-local names (anonymous namespace or static) defined by more than one of
its sources, the file-local functions named as a function of a project header, and the using
directives and macros a source leaves at file scope to the sources after it. It exits 1 if it
found any.
"""
import concurrent.futures
import os
import re
import subprocess
import sys

INCLUDE = re.compile(r'^#include "(.+)"$', re.M)
NAME = re.compile(r'[A-Za-z_]\w*')
DIRECT_LOCAL = re.compile(r'(?:\(anonymous namespace\)::)?[A-Za-z_]\w*(?:\(|$)')
PLAIN_FUNCTION = re.compile(r'(?:\(anonymous namespace\)::)?([A-Za-z_]\w*)\(')


def local_name(symbol):
    """The file-local name a demangled symbol belongs to, or None."""
    if re.match(r'[A-Za-z_]\w*\.\d', symbol):
        return None  # the compiler's own constants
    if '(anonymous namespace)::' in symbol:
        m = NAME.match(symbol.split('(anonymous namespace)::', 1)[1])
        name = m.group(0) if m else None
    else:
        head = symbol.split('(', 1)[0]
        name = head if NAME.fullmatch(head) else None
    if not name or name == 'operator' or name.endswith('_Test') or name.startswith('_'):
        return None
    return name


def symbols(obj, files=True):
    """(kind, demangled name, defining file) of every symbol the object defines; without files, the
    defining file is left empty (nm then needs no debug information, a thirtieth of the time)."""
    out = subprocess.run(['nm', '-C'] + (['-l'] if files else []) + ['--defined-only', obj],
                         capture_output=True, text=True, check=True).stdout
    for line in out.splitlines():
        parts = line.split(' ', 2)
        if len(parts) < 3:
            continue
        symbol, _, where = parts[2].partition('\t')
        yield parts[1], symbol, os.path.normpath(where.rsplit(':', 1)[0]) if where else ''


def leaks(source):
    """Using directives and macros the source leaves at file scope."""
    text = open(source, encoding='utf-8', errors='replace').read()
    found = [m.group(0).strip() for m in re.finditer(r'^using namespace [\w:]+;', text, re.M)]
    for m in re.finditer(r'^#\s*define\s+(\w+)', text, re.M):
        if not re.search(r'^#\s*undef\s+' + m.group(1) + r'\b', text, re.M):
            found.append('#define ' + m.group(1))
    return found


def may_share_names(obj):
    """Whether any file-local name of the object is the name of another of its symbols. Only then
    can two sources, or a source and a header, define it, and the defining files need reading."""
    names = {}
    for kind, symbol, _ in symbols(obj, files=False):
        if kind in 'tdbr' or '(anonymous namespace)::' in symbol:
            # A class's members, tables and thunks share its name: two sources defining one class
            # name do not compile together, so only functions and variables count.
            own = symbol.replace('(anonymous namespace)::', '')
            if not DIRECT_LOCAL.match(symbol) or ')::' in own:  # nor a function's own statics
                continue
            name, is_local = local_name(symbol), True
        elif kind in 'tTW':
            m = PLAIN_FUNCTION.match(symbol)
            name, is_local = (m.group(1) if m else None), False
        else:
            continue
        if name:
            count, local = names.get(name, (0, False))
            names[name] = (count + 1, local or is_local)
    return any(count > 1 and local for count, local in names.values())


def check(unity, top):
    sources = [os.path.normpath(s) for s in INCLUDE.findall(open(unity, encoding='utf-8').read())]
    obj = unity + '.o'
    if not os.path.exists(obj):
        return []
    problems = []
    for source in sources[:-1]:
        for leak in leaks(source):
            problems.append(f'{os.path.relpath(source, top)} leaves "{leak}" to the sources after it')
    if not may_share_names(obj):
        return problems
    local = {}  # name -> files that define it file-locally
    header = {}  # function name -> project header that defines it
    for kind, symbol, where in symbols(obj):
        if where in sources:
            if kind in 'tdbr' or '(anonymous namespace)::' in symbol:
                name = local_name(symbol)
                if name:
                    local.setdefault(name, set()).add(where)
        elif where.startswith(top) and kind in 'tTW':
            m = PLAIN_FUNCTION.match(symbol)  # not a member, not a template's
            if m:
                header[m.group(1)] = where
    for name, files in sorted(local.items()):
        if len(files) > 1:
            problems.append(f'{name} is defined by ' + ', '.join(sorted(os.path.relpath(f, top) for f in files)))
        elif name in header:
            problems.append(f'{name} of {os.path.relpath(next(iter(files)), top)} is also a function of '
                            f'{os.path.relpath(header[name], top)}')
    return problems


# The self-test's units: each source's text, and what the check must say of the unit.
PLANTED = [
    ('overloads', ['namespace { int Twice(int x) { return 2 * x; } }\nint UseA() { return Twice(1); }\n',
                   'namespace { double Twice(double x) { return x; } }\ndouble UseB() { return Twice(1.0); }\n'],
     ['Twice is defined by']),
    ('statics', ['static int Count() { return 1; }\nint UseC() { return Count(); }\n',
                 'static int Count(int more) { return more; }\nint UseD() { return Count(2); }\n'],
     ['Count is defined by']),
    ('leaks', ['#define LEFT_OVER 1\nusing namespace std;\nint UseE() { return LEFT_OVER; }\n', 'int UseF() { return 0; }\n'],
     ['leaves "#define LEFT_OVER"', 'leaves "using namespace std;"']),
    # One source's overloads, a class's members and a function's own statics share no name with
    # another source.
    ('clean', ['namespace { struct Box { int Get() const { return 1; } virtual ~Box() = default; };\n'
               'int Pick(int) { static int seen = 0; return ++seen; }\nint Pick(double) { return Box().Get(); } }\n'
               'int UseG() { return Pick(1) + Pick(1.0); }\n',
               'namespace { int Other() { static int seen = 0; return seen; } }\nint UseH() { return Other(); }\n'],
     []),
]


def self_test():
    """Compiles the planted units and checks that the check names what each plants, and no more."""
    import tempfile
    compiler = os.environ.get('CXX', 'c++')
    failed = 0
    with tempfile.TemporaryDirectory() as folder:
        for name, texts, expected in PLANTED:
            sources = []
            for i, text in enumerate(texts):
                sources.append(os.path.join(folder, f'{name}{i}.cpp'))
                with open(sources[-1], 'w', encoding='utf-8') as f:
                    f.write(text)
            unit = os.path.join(folder, f'unity_{name}_cxx.cxx')
            with open(unit, 'w', encoding='utf-8') as f:
                f.write(''.join(f'#include "{s}"\n' for s in sources))
            subprocess.run([compiler, '-g', '-O0', '-c', unit, '-o', unit + '.o'], check=True)
            problems = check(unit, folder)
            missing = [e for e in expected if not any(e in p for p in problems)]
            extra = [p for p in problems if not any(e in p for e in expected)]
            if missing or extra:
                print(f'unity-check self-test: {name}: missing {missing}, not planted {extra}')
                failed = 1
    print(f'unity-check self-test: {len(PLANTED)} planted units, ' + ('not all as planted' if failed else 'all as planted'))
    return failed


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    if sys.argv[1] == '--self-test':
        return self_test()
    build = sys.argv[1]
    top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    # Only the units the build still has: a group given up leaves its unit file behind.
    with open(os.path.join(build, 'build.ninja'), encoding='utf-8') as f:
        current = set(re.findall(r'(?:[^\s:$]*/)?Unity/[^\s:$]+\.cxx(?=[\s:])', f.read()))
    current = {os.path.basename(u) for u in current}
    units = []
    for root, _, files in os.walk(build):
        if os.path.basename(root) == 'Unity':
            units += [os.path.join(root, n) for n in sorted(files) if n.endswith('.cxx') and n in current]
    # nm reads the debug information of large objects: a few at a time.
    with concurrent.futures.ThreadPoolExecutor(max_workers=min(4, os.cpu_count() or 1)) as pool:
        found = list(pool.map(lambda unit: check(unit, top), units))
    failed = 0
    for unit, problems in zip(units, found):
        for problem in problems:
            print(f'{os.path.basename(unit)}: {problem}')
            failed = 1
    print(f'unity-check: {len(units)} units checked')
    return failed


if __name__ == '__main__':
    sys.exit(main())
