#!/usr/bin/env bash
# Keeps the layers apart; run from anywhere, exits 1 naming each file and line that breaks a rule.
# `--self-test` plants one break of each rule in a small copy of the tree and fails unless every one
# is named (and the allowed includes planted beside them are not).
#
# An include is an #include, #include_next or #import line (or its %: digraph) as the preprocessor
# sees it: a UTF-8 byte-order mark before it skipped, comments anywhere (a commented-out include is
# none), lines continued with a backslash joined (blanks after the backslash too, as the compilers
# take them). It is resolved in the tree itself: first beside the including file, then as any file
# of the tree whose path ends with the included name, then as a header the build generates (the
# protocol generators' outputs, the generated-*/ names in the CMake files). What resolves to no file
# of the tree is a system header. Every C and C++ source and header is read, whatever its ending or
# its case (SOURCE below), and so is every file of the tree that one of them includes, whatever its
# ending (.inc, .def, .tpp, .txt...). A header named through a macro (#include H) is followed when
# the file itself defines the macro as a header name (#define H "X.h"); any other is refused outside
# Platform/ and Outside/, where system headers are.
#
# 1. Every operating-system, SDL, OpenGL and other outside library sits behind Platform/: a system
#    header is included only in Platform/, Outside/, Tools/, cmake/ and the tests/, fuzz/ and
#    bench/ folders, apart from the C++ standard library's own headers (STANDARD below; the C
#    headers through their <cxxx> forms) and the few outside libraries a module is built on
#    itself (LIBRARIES below: the module links them).
# 2. A module includes another module's header only where it builds on that module (links it,
#    MODULES below, followed through what those modules pass on), or where the header is an
#    interface: named <prefix>I<Name>.h (crICore.h, QxIGameEngine.h, VaIVane3D3.h, MIBase2D.h) or
#    listed in an INTERFACE library's header set in a CMakeLists.txt, and the other module does not
#    build on this one (a module above sees none of its headers). So a plug-in never includes
#    another plug-in's own headers, a library never includes the engine's, and a folder of the game
#    library includes lower folders only: the plug-in level (its entry in RaGameEngineDX9/ and Wiring/)
#    sits above the folders, Core below them and the protocol below Core.
# 3. Every file of the product belongs to a module of the table, and none includes a file of a
#    tests/, fuzz/ or bench/ folder or a file of no module (Tools/, cmake/, the top folder). Those
#    folders and Tools/ and cmake/ are test and build tools and are not held to rule 2.
# 4. The screens' families (the folders of RaGameEngineDX9/UI/UIFrame/) stand on Common/: Common/
#    includes no family's header, and a family includes another family's header only where it is
#    one of the shared windows (SHARED_WINDOWS below) and written with its folder
#    ("Items/RaCGameInvenFrame.h"), so that a reader sees at the include that it crosses families.
set -euo pipefail
cd "$(dirname "$0")/.."
exec python3 - "$@" <<'PY'
import os, re, shutil, subprocess, sys, tempfile

# The C++ standard library's headers (C++20 and what C++23 adds), the C library through its <cxxx>
# forms only: <string.h>, <strings.h>, <unistd.h> and the like are the system's.
STANDARD = set('''
    algorithm any array atomic barrier bit bitset charconv chrono codecvt compare complex concepts
    condition_variable coroutine deque exception execution expected filesystem flat_map flat_set
    format forward_list fstream functional future generator initializer_list iomanip ios iosfwd
    iostream istream iterator latch limits list locale map mdspan memory memory_resource mutex new
    numbers numeric optional ostream print queue random ranges ratio regex scoped_allocator
    semaphore set shared_mutex source_location span spanstream sstream stack stacktrace stdexcept
    stdfloat stop_token streambuf string string_view syncstream system_error thread tuple
    type_traits typeindex typeinfo unordered_map unordered_set utility valarray variant vector
    version
    cassert cctype cerrno cfenv cfloat cinttypes climits clocale cmath csetjmp csignal cstdarg
    cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype
'''.split())

# The modules, each a folder of the tree: what it links publicly (passed on to the modules that
# build on it) and privately, as its CMakeLists.txt says. A module may include its own headers and
# those of every module it reaches this way. Platform/ is the bottom layer.
MODULES = {
    'Platform': ([], []),
    'Library/KO': (['Platform'], []),
    # The log window: the utility library's window sink on the desktop layer.
    'Library/KOLogWin': (['Library/KO', 'Platform'], []),
    'Library/Vane3DMath': ([], []),
    # The web browser control: the game's child window holding the platform's browser.
    'Library/SbWebControl': (['Platform'], []),
    'Library/DirectInput8': (['Library/KO', 'Platform'], []),
    # The plug-in core (Core/ and CFRFile/): one library, crCore, compiled into each engine library.
    'Tierwork/Common': (['Library/KO'], []),
    'GameEngine/QxGameEngine': (['Library/KO'], ['Tierwork/Common']),
    'GameEngine/QxSoundMiles': (['Library/KO', 'Platform'], []),
    'GameEngine/QxGameEngineDX': (['GameEngine/QxGameEngine', 'Platform'], ['Tierwork/Common']),
    'GameEngine/QxGameEngineDX9': (['GameEngine/QxGameEngineDX', 'GameEngine/QxSoundMiles'],
                                   ['Library/DirectInput8', 'Tierwork/Common']),
    'Outside/Vane3D3': (['Library/Vane3DMath', 'Library/KO'], ['Tierwork/Common']),
    'Outside/Host': ([], ['Tierwork/Common', 'Platform', 'Library/KOLogWin']),
    'Outside/FaultNote': ([], []),
    'Outside/Archive': (['Library/KO'], []),
    'Outside/Skill': (['Outside/Archive', 'Library/Vane3DMath', 'Library/KO'], []),
    'Outside/wordsieve': ([], []),
    'Outside/TRL': (['Library/KO'], []),
    # The game launcher's stand-in: starts the host program of its folder.
    'Outside/GameLauncher': ([], ['Platform']),
    # The UI kit's plug-ins: each carries the kit's core (compiled in), none builds on another.
    'PanePlugIns/PaneRenderDX9': ([], ['Library/KO', 'Platform', 'RaGameEngineDX9/UIKit']),
    'PanePlugIns/PaneSoundDX9': ([], ['Library/KO', 'Platform', 'RaGameEngineDX9/UIKit']),
    'PanePlugIns/panewin': ([], ['Platform', 'RaGameEngineDX9/UIKit']),
    # The game library's folders, lowest first; the plug-in level links them all.
    'RaGameEngineDX9/Protocol/Runtime': (['Platform'], []),
    'RaGameEngineDX9/Protocol': (['RaGameEngineDX9/Protocol/Runtime', 'Library/KO'], []),
    'RaGameEngineDX9/UIKit': (['Library/KO'], []),
    'RaGameEngineDX9/Terrain': (['RaGameEngineDX9/Server', 'RaGameEngineDX9/Data', 'RaGameEngineDX9/Core', 'GameEngine/QxGameEngineDX9',
                                 'Library/Vane3DMath', 'Library/KO', 'Platform', 'Outside/Archive'], []),
    'RaGameEngineDX9/Core': (['GameEngine/QxGameEngineDX9', 'Library/Vane3DMath', 'RaGameEngineDX9/Protocol',
                              'Library/KO'], []),
    'RaGameEngineDX9/Data': (['RaGameEngineDX9/Core', 'GameEngine/QxGameEngineDX9', 'Library/Vane3DMath',
                              'RaGameEngineDX9/Protocol', 'Library/KO'], []),
    'RaGameEngineDX9/Item': (['RaGameEngineDX9/Data'], []),
    'RaGameEngineDX9/Event/EventFactory': (['RaGameEngineDX9/Core', 'GameEngine/QxGameEngineDX9', 'Library/Vane3DMath',
                                            'RaGameEngineDX9/Protocol', 'Library/KO'], []),
    'RaGameEngineDX9/Character': (['RaGameEngineDX9/Item', 'RaGameEngineDX9/Server', 'RaGameEngineDX9/Terrain',
                                   'RaGameEngineDX9/Event/EventFactory', 'RaGameEngineDX9/Data', 'RaGameEngineDX9/Core',
                                   'GameEngine/QxGameEngineDX9', 'Outside/Skill', 'Outside/Archive', 'Library/Vane3DMath',
                                   'Library/KO', 'Platform'], []),
    'RaGameEngineDX9/Picking': (['RaGameEngineDX9/Core', 'GameEngine/QxGameEngineDX9', 'Library/Vane3DMath',
                                 'Library/KO'], []),
    'RaGameEngineDX9/Camera': (['RaGameEngineDX9/Core', 'GameEngine/QxGameEngineDX9', 'Library/Vane3DMath',
                                'Library/KO'], []),
    'RaGameEngineDX9/Server': (['RaGameEngineDX9/Item', 'RaGameEngineDX9/Core', 'RaGameEngineDX9/Data', 'GameEngine/QxGameEngineDX9',
                                'Library/Vane3DMath', 'RaGameEngineDX9/Protocol', 'Library/KO', 'Platform'], []),
    # The event families: above the characters, cameras and picking, which they drive.
    'RaGameEngineDX9/Event/Events': (['RaGameEngineDX9/Character', 'RaGameEngineDX9/Camera', 'RaGameEngineDX9/Picking',
                                      'RaGameEngineDX9/Event/EventFactory', 'RaGameEngineDX9/Item', 'RaGameEngineDX9/Server',
                                      'RaGameEngineDX9/Terrain', 'RaGameEngineDX9/Data', 'RaGameEngineDX9/Core',
                                      'RaGameEngineDX9/Protocol', 'GameEngine/QxGameEngineDX9', 'Outside/Skill',
                                      'Outside/Archive', 'Library/Vane3DMath', 'Library/KO', 'Platform'], []),
    # The UI core: the top folder, which calls the lower ones directly.
    'RaGameEngineDX9/UI': (['RaGameEngineDX9/Item', 'RaGameEngineDX9/Server', 'RaGameEngineDX9/Data', 'RaGameEngineDX9/Core', 'RaGameEngineDX9/UIKit', 'GameEngine/QxGameEngineDX9',
                            'Library/Vane3DMath', 'RaGameEngineDX9/Protocol', 'Library/KO', 'Library/SbWebControl', 'Platform', 'Outside/TRL'], []),
    # The launcher tools: the patch client builds on the patch client's copy of the utility library.
    'Launcher/SobetingPatchClientV2': ([], ['Launcher/Common', 'Library/KO', 'Platform']),
    # The launcher tools' message catalogues: the logger's header only, each tool links its own copy.
    'Launcher/Common': (['Library/KO', 'Platform'], []),
    'Launcher/SobetingConfig': ([], ['Launcher/Common', 'Library/KO', 'Platform']),
    'Launcher/DZUpdater': ([], ['Launcher/Common', 'Library/KO', 'Platform']),
    'RaGameEngineDX9': ([], ['RaGameEngineDX9/Core', 'RaGameEngineDX9/Terrain', 'RaGameEngineDX9/Server',
                             'RaGameEngineDX9/UIKit', 'RaGameEngineDX9/Item', 'RaGameEngineDX9/Data',
                             'RaGameEngineDX9/Protocol', 'RaGameEngineDX9/Event/EventFactory', 'RaGameEngineDX9/Event/Events',
                             'RaGameEngineDX9/Character', 'RaGameEngineDX9/Picking', 'RaGameEngineDX9/Camera', 'RaGameEngineDX9/UI',
                             'Outside/Skill', 'Outside/Archive', 'Outside/TRL', 'Library/SbWebControl',
                             'Tierwork/Common']),
}
# The outside headers a module includes itself, with what it links for them: the libraries the
# system was built on (the IJG JPEG library, Lua) and the compiler's own intrinsics.
LIBRARIES = {
    'Library/KO': {'jpeglib.h': 'JPEG::JPEG', 'immintrin.h': 'the compiler (AES instructions)'},
    'RaGameEngineDX9/Core': {'lua.hpp': 'Lua 5.1'},
}
# The screens' families, the floor they stand on, and the headers of one family that others use:
# the item windows' descriptions, count popup, inventory and held items, the club's member data,
# the status window, the school exit and the avatar information.
FAMILIES = 'RaGameEngineDX9/UI/UIFrame'
FLOOR = 'Common'
SHARED_WINDOWS = {
    'Items': {'RaCGameCoItemCountFrame.h', 'RaCGameItemCommonStatusDescFrame.h', 'RaCGameItemDescFrame.h',
              'RaCGameSkillItemDescFrame.h', 'RaCItemDescData.h', 'RaCGameInvenFrame.h', 'RaCHeldItemList.h'},
    'Community': {'RaCClubData.h'},
    'CharWindows': {'RaCGameAvatarStatusFrame.h', 'RaCGameSchoolExitFrame.h'},
    'Login': {'RaCGameAvatarInfo.h'},
}
# Folders outside the product: no system-header rule, no module rule.
TOOL_TOPS = ('Tools', 'cmake')
SYSTEM_TOPS = ('Platform', 'Outside', 'Tools', 'cmake')
TEST_FOLDERS = ('tests', 'fuzz', 'bench')
# Generators that list what they write, by the folder whose CMakeLists.txt runs them.
GENERATORS = {
    'RaGameEngineDX9/Protocol': ['Tools/protocol/gen_protocol.py', '--list-outputs',
                                 '--schema', 'RaGameEngineDX9/Protocol/schema'],
    'RaGameEngineDX9/Server': ['Tools/protocol/gen_svr.py', '--list-outputs',
                               '--schema', 'RaGameEngineDX9/Protocol/schema'],
}
# Matched without regard to case: CMake compiles .CPP and .C++ as C++ too.
SOURCE = ('.h', '.hh', '.hpp', '.hxx', '.h++', '.hm', '.inl', '.ipp', '.tcc', '.txx', '.cpp', '.cc', '.cxx', '.c++',
          '.cp', '.c', '.cppm', '.ccm', '.cxxm', '.c++m', '.ixx', '.mpp')
INTERFACE = re.compile(r'^(cr|Qx|Va|Ra|M|Pane)?I[A-Z]\w*\.h$')
# The digraph %: is a #; #import includes as well (once).
INCLUDE = re.compile(r'^\s*(?:#|%:)\s*(?:include(?:_next)?|import)\s*(?:([<"])([^>"]+)[>"]|([A-Za-z_]\w*))')
# A macro defined as a header name: #define H "X.h" or <x.h>.
DEFINE = re.compile(r'^\s*(?:#|%:)\s*define\s+([A-Za-z_]\w*)\s+([<"])([^>"]+)[>"]\s*$')
CONTINUED = re.compile(r'\\[ \t\r]*$')
FILE_SET = re.compile(r'target_sources\s*\(\s*[\w-]+\s+INTERFACE\s+FILE_SET\s+HEADERS\b([^)]*)\)', re.S)
GENERATED_NAME = re.compile(r'(?:generated[\w-]*|_GENERATED\})/(\w+\.h(?:pp)?)\b')


# Comments and the literals a comment marker may stand in: raw strings, strings, character literals
# (a quote after a digit or letter is a digit separator, 1'000, or a prefix's: u8'a').
TOKENS = re.compile(r'''
    (?P<comment> //[^\n]* | /\*.*?(?:\*/|\Z) )
  | (?:u8|u|U|L)?R"(?P<delim>[^()\\\s]{0,16})\(.*?(?:\)(?P=delim)"|\Z)
  | (?:u8|u|U|L)?"(?:\\.|[^"\\\n])*(?:"|$)
  | (?<![\w'])(?:u8|u|U|L)?'(?:\\.|[^'\\\n])*(?:'|$)
''', re.S | re.X | re.M)


def without_comments(text):
    """The text with every comment made one blank (a block comment keeps its newlines); a comment
    marker inside a literal is no comment."""
    def blank(m):
        if m.group('comment') is None:
            return m.group(0)
        return ' ' + '\n' * m.group(0).count('\n')
    return TOKENS.sub(blank, text)


def includes(text):
    """(line, quote, name) of every include of the source, line being where the directive starts."""
    # A byte-order mark is no part of the first line's directive.
    text = text.removeprefix('\ufeff')
    # Lines continued with a backslash are one line, before comments are taken out; the compilers
    # take a backslash with blanks after it as a continuation too.
    starts, joined = [], []
    lines = text.split('\n')
    number = 0
    while number < len(lines):
        starts.append(number + 1)
        line = lines[number]
        while (cut := CONTINUED.search(line)) and number + 1 < len(lines):
            number += 1
            line = line[:cut.start()] + lines[number]
        joined.append(line)
        number += 1
    text = '\n'.join(joined)
    # Without a block comment a line comment can only follow the include's name: nothing to take out.
    if '/*' in text:
        text = without_comments(text)
    defined = {}
    for start, line in zip(starts, text.split('\n')):
        d = DEFINE.match(line)
        if d:
            defined[d.group(1)] = (d.group(2), d.group(3))
        m = INCLUDE.match(line)
        if m:
            if m.group(3) is None:
                yield start, m.group(1), m.group(2)
            elif m.group(3) in defined:
                # A macro the file defines as a header name is that header.
                yield (start,) + defined[m.group(3)]
            else:
                # A name from a macro defined elsewhere yields quote None: the check cannot follow it.
                yield start, None, m.group(3)


def reach(module):
    """Every module whose headers module may include, itself among them."""
    seen = {module}
    todo = list(MODULES[module][0] + MODULES[module][1])
    while todo:
        m = todo.pop()
        if m not in seen:
            seen.add(m)
            todo.extend(MODULES[m][0])
    return seen


REACH = {m: reach(m) for m in MODULES}


def module_of(path):
    best = None
    for m in MODULES:
        if (path.startswith(m + '/')) and (best is None or len(m) > len(best)):
            best = m
    return best


def family_of(path):
    """The screens' family folder of the path, or None outside the families."""
    if not path.startswith(FAMILIES + '/'):
        return None
    parts = path[len(FAMILIES) + 1:].split('/')
    return parts[0] if len(parts) > 1 else None


def family_problem(f, number, name, target):
    """Rule 4 for one include of a product file, or None."""
    mine, theirs = family_of(f), family_of(target)
    if mine is None or theirs is None or mine == theirs:
        return None
    header = os.path.basename(target)
    if mine == FLOOR:
        return f'{f}:{number}: includes {target}: {FLOOR}/ is the floor under the families and includes none'
    if theirs == FLOOR:
        return None
    inside = target[len(FAMILIES) + 1:]
    if header not in SHARED_WINDOWS.get(theirs, ()):
        return f'{f}:{number}: includes {target}, inside the {theirs} family and none of its shared windows'
    if name != inside:
        return f'{f}:{number}: includes {target} of the {theirs} family as "{name}": name its folder, "{inside}"'
    return None


def in_tests(path):
    return any(part in TEST_FOLDERS for part in path.split('/')[:-1])


def tree_files(root):
    out = []
    for folder, dirs, names in os.walk(root):
        rel = os.path.relpath(folder, root)
        dirs[:] = [d for d in dirs if not d.startswith('.') and not (rel == '.' and d.startswith('build'))
                   and d != '__pycache__']
        for name in names:
            path = name if rel == '.' else rel + '/' + name
            out.append(path)
    return out


def generated_headers(root, files):
    """Header name -> the folder whose build writes it."""
    made = {}
    for path in files:
        if os.path.basename(path) == 'CMakeLists.txt':
            text = open(os.path.join(root, path), encoding='utf-8', errors='replace').read()
            for name in GENERATED_NAME.findall(text):
                made[name] = os.path.dirname(path)
    for owner, command in GENERATORS.items():
        if not os.path.isfile(os.path.join(root, command[0])):
            continue
        listed = subprocess.run([sys.executable, '-B'] + command, cwd=root, capture_output=True, text=True)
        if listed.returncode != 0:
            sys.exit(f'check-layers: {command[0]} --list-outputs failed:\n{listed.stderr}')
        for name in listed.stdout.split():
            if name.endswith(('.h', '.hpp')):
                made[name] = owner
    return made


def interface_files(root, files):
    """The headers the INTERFACE libraries' header sets list."""
    listed = set()
    for path in files:
        if os.path.basename(path) != 'CMakeLists.txt':
            continue
        text = open(os.path.join(root, path), encoding='utf-8', errors='replace').read()
        for body in FILE_SET.findall(text):
            words = body.split()
            if 'FILES' in words:
                for name in words[words.index('FILES') + 1:]:
                    listed.add(os.path.normpath(os.path.join(os.path.dirname(path), name)))
    return listed


def check(root):
    files = tree_files(root)
    present = set(files)
    by_name = {}
    for f in files:
        by_name.setdefault(os.path.basename(f), []).append(f)
    made = generated_headers(root, files)
    interfaces = interface_files(root, files)

    def resolve(including, name):
        """The tree files an include names, or [] for a system header."""
        beside = os.path.normpath(os.path.join(os.path.dirname(including), name))
        if beside in present:
            return [beside]
        found = [p for p in by_name.get(os.path.basename(name), []) if p == name or p.endswith('/' + name)]
        if found:
            return found
        if name in made:
            return [made[name] + '/' + name]
        return []

    failures = []
    # A folder that builds a library of the product is a module: a row of its own, never folded
    # into the folder above it (Platform/'s rooms are one module, the tools are no module).
    for path in files:
        folder = os.path.dirname(path)
        if (os.path.basename(path) != 'CMakeLists.txt' or folder.split('/')[0] in TOOL_TOPS
                or folder.startswith('Platform/') or in_tests(path) or folder in MODULES):
            continue
        text = open(os.path.join(root, path), encoding='utf-8', errors='replace').read()
        if re.search(r'^\s*add_library\s*\(', text, re.M):
            failures.append(f'{path}:1: builds a library but is no row of the table in Tools/check-layers.sh')
    sources = [f for f in files if f.lower().endswith(SOURCE)]
    # A file of another ending that a source includes is read as the source it becomes part of.
    queued = set(sources)
    for f in sources:
        top = f.split('/')[0]
        testing = in_tests(f)
        system_ok = top in SYSTEM_TOPS or testing
        product = top not in TOOL_TOPS and not testing
        mine = module_of(f)
        if product and mine is None:
            failures.append(f'{f}:1: belongs to no module of the table in Tools/check-layers.sh')
            continue
        try:
            text = open(os.path.join(root, f), encoding='utf-8', errors='replace').read()
        except OSError:
            continue
        for number, quote, name in includes(text):
            if quote is None:
                if not system_ok:
                    failures.append(f'{f}:{number}: includes the header a macro names ({name}), which only '
                                    'Platform/ may do: name the header itself')
                continue
            shown = f'<{name}>' if quote == '<' else f'"{name}"'
            if quote == '<' and name in STANDARD:
                continue
            targets = resolve(f, name)
            for target in targets:
                if target not in queued:
                    queued.add(target)
                    sources.append(target)
            if not targets:
                if system_ok or name in LIBRARIES.get(mine, {}):
                    continue
                why = 'is a system header' if quote == '<' else 'names no file of the tree, so it is a system header'
                failures.append(f'{f}:{number}: {shown} {why}, outside Platform/')
                continue
            if not product:
                continue
            if all(in_tests(t) for t in targets):
                failures.append(f'{f}:{number}: includes {targets[0]}, a file of the tests')
                continue
            # Of headers of the same name, the one the module may include is the one it means.
            problems = []
            for target in targets:
                owner = module_of(target)
                # Tools/, cmake/ and the top folder are no part of the product: nothing ships them.
                if owner is None:
                    problems.append(f'{f}:{number}: includes {target}, a file of no module of the product')
                    continue
                if owner in REACH[mine]:
                    if (problem := family_problem(f, number, name, target)):
                        problems.append(problem)
                        continue
                    break
                # A module that builds on this one is above it: not even its interfaces are seen.
                if mine in REACH[owner]:
                    problems.append(f'{f}:{number}: includes {target} of {owner}, which builds on {mine}')
                    continue
                if INTERFACE.match(os.path.basename(target)) or target in interfaces:
                    break
                problems.append(f'{f}:{number}: includes {target}, not an interface of {owner}, '
                                f'which {mine} does not build on')
            else:
                failures.extend(problems[:1])
    return failures, len(sources)


# What the self-test copies and plants: (path, text, whether the check must name it).
COPIED = [
    'Library/KO/KoStr.h',
    'GameEngine/QxGameEngine/QxCGameEngine.h',
    'GameEngine/QxGameEngine/QxIGameEngine.h',
    'PanePlugIns/PaneRenderDX9/MRendererD3D.h',
    'PanePlugIns/PaneRenderDX9/MITextureDx.h',
    'RaGameEngineDX9/UIKit/Interfaces/MISoundDevice.h',
    'RaGameEngineDX9/UIKit/MString.h',
    'RaGameEngineDX9/Core/RaCBaseMgr.h',
    'RaGameEngineDX9/Data/RaCItemDB.h',
    'RaGameEngineDX9/Item/RaCHotKeyMgr.h',
    'RaGameEngineDX9/Server/RaCServer.h',
    'RaGameEngineDX9/Server/IWQGate.h',
    'RaGameEngineDX9/Wiring/RaUICallFills.h',
    'Outside/Vane3D3/VaCObject.h',
    'Outside/Vane3D3/CMakeLists.txt',
    'RaGameEngineDX9/UI/UIFrame/Common/RaWindowParts.h',
    'RaGameEngineDX9/UI/UIFrame/Items/RaCGameInvenFrame.h',
    'RaGameEngineDX9/UI/UIFrame/Items/RaCGameInvenMenuFrame.h',
    'RaGameEngineDX9/UI/UIFrame/Login/RaCGameLoginFrame.h',
    'RaGameEngineDX9/UI/UIFrame/Login/RaCGameLoginError1Frame.h',
    'RaGameEngineDX9/UI/UIFrame/Shops/RaCGameLockerFrame.h',
]
PLANTED = [
    # POSIX headers outside Platform/, and the C library's header in its .h form.
    ('Library/KO/KoPlantedPosix.cpp', '#include <unistd.h>\n#include <strings.h>\n#include <string.h>\n', [1, 2, 3]),
    # A system header written with quotes, and an outside library's header in a module that does
    # not link it.
    ('RaGameEngineDX9/Item/RaPlantedQuoted.cpp', '#include "SDL2/SDL.h"\n#include <lua.hpp>\n', [1, 2]),
    # The utility library on the engine.
    ('Library/KO/KoPlantedEngine.cpp', '#include "KoStr.h"\n#include "QxCGameEngine.h"\n', [2]),
    # One plug-in on another's own header; each plug-in is a row of its own.
    ('PanePlugIns/PaneSoundDX9/MPlantedRenderer.cpp',
     '#include "MRendererD3D.h"\n#include "MISoundDevice.h"\n#include "MString.h"\n', [1]),
    ('PanePlugIns/panewin/MPlantedRenderer.cpp', '#include "MRendererD3D.h"\n#include <vector>\n', [1]),
    # Folders of the game library on higher ones.
    ('RaGameEngineDX9/Core/RaPlantedHigher.cpp',
     '#include "RaCBaseMgr.h"\n#include "RaCServer.h"\n#include "RaCItemDB.h"\n', [2, 3]),
    ('RaGameEngineDX9/Data/RaPlantedHigher.cpp', '#include "RaCHotKeyMgr.h"\n#include "RaCBaseMgr.h"\n', [1]),
    ('RaGameEngineDX9/UIKit/MPlantedCore.cpp', '#include "../Core/RaCBaseMgr.h"\n', [1]),
    # The plug-in level's wiring (Wiring/) may include every folder's headers; no folder may include it.
    ('RaGameEngineDX9/Wiring/RaPlantedWiring.cpp', '#include "RaCItemDB.h"\n#include "RaUICallFills.h"\n', []),
    ('RaGameEngineDX9/UI/RaPlantedFills.cpp', '#include "RaUICallFills.h"\n#include "RaCItemDB.h"\n', [1]),
    ('RaGameEngineDX9/Core/RaPlantedFills.cpp', '#include "RaUICallFills.h"\n', [1]),
    # Not even through an interface: a higher folder's interface is still a higher folder's file.
    ('RaGameEngineDX9/Data/RaPlantedServerInterface.cpp', '#include "IWQGate.h"\n', [1]),
    # Platform/ on the utility library above it.
    ('Platform/Base/PlantedAbove.cpp', '#include "KoStr.h"\n#include <unistd.h>\n', [1]),
    # The engine on the game library; interfaces (by name and by an INTERFACE header set) stay open.
    ('GameEngine/QxGameEngine/QxPlantedGame.cpp', '#include "RaCBaseMgr.h"\n#include <cstring>\n', [1]),
    ('RaGameEngineDX9/Server/RaPlantedInterfaces.cpp',
     '#include "QxIGameEngine.h"\n#include "VaCObject.h"\n#include "RaCItemDB.h"\n#include "MITextureDx.h"\n', []),
    # Product code on a test's helper, and a file in no module.
    ('RaGameEngineDX9/Server/tests/WQPlantedHelper.h', '#include <unistd.h>\n', []),
    ('RaGameEngineDX9/Server/RaPlantedTestHelper.cpp', '#include "WQPlantedHelper.h"\n', [1]),
    ('Launcher/Planted/Planted.cpp', '#include <cstring>\n', [1]),
    # A new folder of the game library that builds a library but has no row of its own.
    ('RaGameEngineDX9/Planted/CMakeLists.txt', 'add_library(RaPlanted STATIC RaPlanted.cpp)\n', [1]),
    # Product code on a file of no module: a tool's header (tools may include system headers).
    ('Tools/TestSupport/PlantedTool.h', '#include <unistd.h>\n', []),
    ('RaGameEngineDX9/Item/RaPlantedTool.cpp', '#include "TestSupport/PlantedTool.h"\n#include "PlantedTool.h"\n',
     [1, 2]),
    # The include forms the preprocessor reads: #include_next, comments inside the directive, a line
    # continued; an include inside a block comment (also one after a digit separator) or a string
    # is none.
    ('Library/KO/KoPlantedForms.cpp',
     '#include_next <unistd.h>\n#  include_next "KoStr.h"\n#include /* why */ <unistd.h>\n'
     '#include/**/"SDL2/SDL.h"\n# /* x */ include <sys/mman.h>\n#include \\\n  <dlfcn.h>\n'
     '/*\n#include <fcntl.h>\n*/\n#include <cstring> // <fcntl.h>\nconst char *s = "/*";\n#include <fcntl.h>\n'
     'const char *t = "*/ #include <fcntl.h>";\nconst int n = 1\'000; /* n\'s a count\n#include <fcntl.h>\n*/\n',
     [1, 3, 4, 5, 6, 13]),
    # Every ending of a C++ source or header is read.
    ('Library/KO/KoPlanted.hh', '#include <unistd.h>\n', [1]),
    ('Library/KO/KoPlanted.hxx', '#include <unistd.h>\n', [1]),
    ('Library/KO/KoPlanted.ipp', '#include <unistd.h>\n', [1]),
    ('Library/KO/KoPlanted.tcc', '#include <unistd.h>\n', [1]),
    ('Library/KO/KoPlanted.cxx', '#include <unistd.h>\n', [1]),
    ('Library/KO/KoPlantedPlus.c++', '#include <unistd.h>\n', [1]),
    ('Library/KO/KoPlantedUpper.CPP', '#include <unistd.h>\n', [1]),
    # The include forms beyond #include: the %: digraph, #import, and a header named by a macro
    # (allowed in Platform/, where system headers are).
    ('Library/KO/KoPlantedSpelled.cpp',
     '%:include <unistd.h>\n%:  include "KoStr.h"\n#import <unistd.h>\n#define H <unistd.h>\n#include H\n'
     '# include KO_HEADER\n', [1, 3, 5, 6]),
    ('Platform/Base/PlantedMacro.cpp', '#define H <unistd.h>\n#include H\n', []),
    # The screens' families: Common/ includes no family (nor the confirm box there the screens it
    # asks for); a family reaches another's shared windows by folder, nothing else of it.
    ('RaGameEngineDX9/UI/UIFrame/Common/RaPlantedFloor.cpp',
     '#include "Items/RaCGameInvenFrame.h"\n#include "RaWindowParts.h"\n', [1]),
    ('RaGameEngineDX9/UI/UIFrame/Shops/RaPlantedFamily.cpp',
     '#include "Items/RaCGameInvenFrame.h"\n#include "RaCGameInvenFrame.h"\n#include "Items/RaCGameInvenMenuFrame.h"\n'
     '#include "RaWindowParts.h"\n#include "RaCGameLockerFrame.h"\n', [2, 3]),
    ('RaGameEngineDX9/UI/UIFrame/Common/RaCGameError2Frame.cpp',
     '#include "Login/RaCGameLoginFrame.h"\n#include "Login/RaCGameLoginError1Frame.h"\n#include "RaWindowParts.h"\n',
     [1, 2]),
    # A macro the file defines is followed: in Platform/ and Outside/ it may not name a higher header.
    ('Platform/Base/PlantedMacroAbove.cpp', '#define H "KoStr.h"\n#include H\n#define S <unistd.h>\n#include S\n', [2]),
    ('Outside/Vane3D3/VaPlantedMacro.cpp', '#define H "RaCBaseMgr.h"\n#include H\n#include "VaCObject.h"\n', [2]),
    # A byte-order mark before the first include, and a backslash with blanks after it.
    ('Library/KO/KoPlantedMark.cpp', '\ufeff#include <unistd.h>\n#include <cstring>\n', [1]),
    ('Library/KO/KoPlantedBlank.cpp', '#include \\  \n  <dlfcn.h>\n#include <cstring>\n', [1]),
    # Files of other endings are read when a source includes them, and only then.
    ('Library/KO/KoPlantedTables.cpp',
     '#include "KoPlantedTable.inc"\n#include "KoPlantedList.def"\n#include "KoPlantedBody.tpp"\n'
     '#include "KoPlantedRows.txt"\n', []),
    ('Library/KO/KoPlantedTable.inc', '#include <unistd.h>\n', [1]),
    ('Library/KO/KoPlantedList.def', '#include "QxCGameEngine.h"\n', [1]),
    ('Library/KO/KoPlantedBody.tpp', '#include <dlfcn.h>\n', [1]),
    ('Library/KO/KoPlantedRows.txt', '#include <sys/mman.h>\n', [1]),
    ('Library/KO/KoPlantedLoose.inc', '#include <unistd.h>\n', []),
]


def self_test():
    missing = [path for path in COPIED if not os.path.isfile(path)]
    if missing:
        print('check-layers --self-test: the files it copies are gone, name others: ' + ' '.join(missing))
        return 1
    root = tempfile.mkdtemp(prefix='check-layers-')
    try:
        for path in COPIED:
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            shutil.copyfile(path, os.path.join(root, path))
        before, _ = check(root)
        for path, text, _ in PLANTED:
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), 'w', encoding='utf-8') as out:
                out.write(text)
        after, _ = check(root)
    finally:
        shutil.rmtree(root)
    named = {}
    for failure in after:
        if failure not in before:
            where, _, _ = failure.partition(': ')
            named[where] = failure
    wrong = []
    for path, text, expected in PLANTED:
        for number in range(1, text.count('\n') + 1):
            where = f'{path}:{number}'
            if (number in expected) != (where in named):
                line = text.splitlines()[number - 1]
                wrong.append(f'{where}: `{line}` ' + ('went unnoticed' if number in expected
                                                       else f'was wrongly named: {named[where]}'))
    for w in wrong:
        print(w)
    planted = sum(len(p[2]) for p in PLANTED)
    print(f'check-layers --self-test: {len(wrong)} of the planted includes judged wrongly' if wrong
          else f'check-layers --self-test: all {planted} planted breaks named, the allowed includes beside them not')
    return 1 if wrong else 0


if sys.argv[1:] == ['--self-test']:
    sys.exit(self_test())
if sys.argv[1:]:
    sys.exit('usage: check-layers.sh [--self-test]')
failures, count = check('.')
for failure in failures:
    print(failure)
print(f'check-layers: {len(failures)} problem(s) in {count} source files' if failures
      else f'check-layers: {count} source files keep to their layers')
sys.exit(1 if failures else 0)
PY
