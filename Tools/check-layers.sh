#!/usr/bin/env bash
# Keeps the layers apart; run from anywhere, exits 1 naming each file and line that breaks a rule:
#
# 1. Every operating-system, SDL and OpenGL call sits behind Platform/: no file outside Platform/,
#    Outside/, Tools/, cmake/ and the tests/ folders includes a POSIX, Linux, SDL, OpenGL, OpenAL or
#    other system library header. (Standard C and C++ headers are not the system's.)
# 2. Plug-ins meet through their interfaces: a file of one module includes another module's header
#    only when it builds on that module (links it), or when the header is an interface header
#    (<prefix>I<Name>.h, as crICore.h, QxIGameEngine.h, VaIVane3D3.h). The modules and what each
#    builds on are the table below; a folder not in it is no plug-in and is not checked.
set -euo pipefail
cd "$(dirname "$0")/.."
exec python3 - "$@" <<'PY'
import os, re, subprocess, sys

SYSTEM = re.compile(r'''^(unistd|fcntl|dlfcn|spawn|pthread|dirent|poll|termios|netdb|pwd|grp|elf|link|ucontext|
    execinfo|semaphore|sched|syslog|iconv|mqueue|utime|libgen|glob|fnmatch|ftw|langinfo|malloc|alloca|wait|
    signal|sndfile|mpg123|ifaddrs|resolv)\.h$|^(sys|netinet|arpa|linux|asm|bits|SDL2?|GL|EGL|GLES\d?|AL|X11|
    elfutils|gtk|webkit2?|curl|mspack|freetype|fontconfig|ft2build)/|^(SDL|ft2build|fontconfig)''', re.X)

# module folder: the folders whose every header it may include (besides its own, Platform/ and
# Library/, which every module builds on, and Tierwork/Common, the plug-in core each carries).
MODULES = {
    'GameEngine/QxGameEngine': [],
    'GameEngine/QxSoundMiles': ['GameEngine/QxGameEngine'],
    'GameEngine/QxGameEngineDX': ['GameEngine/QxGameEngine'],
    'GameEngine/QxGameEngineDX9': ['GameEngine/QxGameEngine', 'GameEngine/QxGameEngineDX', 'GameEngine/QxSoundMiles'],
    'Outside/Vane3D3': [],
    'Outside/Host': [],
    'RaGameEngineDX9': ['GameEngine/QxGameEngine', 'GameEngine/QxGameEngineDX', 'GameEngine/QxGameEngineDX9',
                        'GameEngine/QxSoundMiles', 'Outside/Vane3D3'],
    'PanePlugIns': ['RaGameEngineDX9/UIKit'],
    'PanePlugIns/panewin': ['RaGameEngineDX9/UIKit'],
}
INTERFACE = re.compile(r'^(cr|Qx|Va|Ra|M|Pane)?I[A-Z]\w*\.h$')
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')

files = subprocess.run(['git', 'ls-files', '-co', '--exclude-standard', '*.h', '*.hpp', '*.cpp', '*.c', '*.cc'],
                       capture_output=True, text=True, check=True).stdout.split()
files = [f for f in files if os.path.isfile(f) and not f.startswith('build')]

def module_of(path):
    best = None
    for m in MODULES:
        if path.startswith(m + '/') and (best is None or len(m) > len(best)):
            best = m
    return best

def in_tests(path):
    return '/tests/' in '/' + path or path.startswith('tests/')

# Where each header lies, by its name, for the includes written without a folder.
where = {}
for f in files:
    if f.endswith(('.h', '.hpp')) and not in_tests(f):
        where.setdefault(os.path.basename(f), set()).add(f)

failures = []
for f in files:
    exempt_system = f.split('/')[0] in ('Platform', 'Outside', 'Tools', 'cmake') or in_tests(f)
    mine = module_of(f)
    try:
        lines = open(f, encoding='utf-8', errors='replace').read().splitlines()
    except OSError:
        continue
    for number, line in enumerate(lines, 1):
        m = INCLUDE.match(line)
        if not m:
            continue
        name = m.group(2)
        if not exempt_system and m.group(1) == '<' and SYSTEM.search(name):
            failures.append(f'{f}:{number}: system header <{name}> outside Platform/')
            continue
        if mine is None or in_tests(f) or m.group(1) != '"':
            continue
        if '/' in name:
            targets = {name} if os.path.isfile(name) else set()
        else:
            local = os.path.join(os.path.dirname(f), name)
            targets = set() if os.path.isfile(local) else where.get(name, set())
        allowed = [mine] + MODULES[mine]
        for target in targets:
            owner = module_of(target)
            if owner is None or any(target.startswith(a + '/') for a in allowed):
                continue
            if mine.startswith(owner + '/') or owner.startswith(mine + '/'):
                continue
            if not INTERFACE.match(os.path.basename(target)):
                failures.append(f'{f}:{number}: includes {target}, not an interface of {owner}')

for failure in failures:
    print(failure)
print(f'check-layers: {len(failures)} problem(s) in {len(files)} files' if failures
      else f'check-layers: {len(files)} files keep to their layers')
sys.exit(1 if failures else 0)
PY
