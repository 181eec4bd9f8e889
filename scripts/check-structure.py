#!/usr/bin/env python3
"""Checks the folder structure the README's "Layout" and "Adding a module" rest on, from the include lines of the two
trees and the README's table of layers (the "### Layers" table: one row per layer, lowest first, its folders in
backticks):

  - every folder of the two trees that holds sources has its row, and no folder includes one of a higher layer;
  - only the root includes a page folder's files, besides the page folder itself;
  - no module or page folder includes another one's files (what two pages share belongs in DesignKit/). Only
    registration files include other modules' folders; the rest of a page folder reads the modules its
    registrations wire it to (the page's own module, the home page cards' models);
  - the Linux classes (`QuorvelDarireri/Platform/Linux/`) are included only by `Platform` itself and the root: every
    other folder (the rest of the platform layer, the kit, the shell, the modules, the siblings, the pages) reaches
    them through the interfaces beside them, which the root hands in;
  - no folder but the platform's and the root reads the machine through a factory of a platform type
    (`DeviceFacts::system()`, `Places::current()`): the root makes each platform service once and hands it in, so a
    module, a page, the kit, the shell or a sibling never builds one of its own;
  - no folder but the platform's and the root reads the toolkit's screens (`QGuiApplication::screens()`,
    `primaryScreen()`, `screenAt()`): whatever places something by the desktop's screens takes the
    `DesktopScreens` the root hands in. `SCREEN_READ_ALLOWED` lists the views that ask for the screen of their
    own window (the toolkit's primary screen only when their window has none yet), each with its reason;
  - the folders of each tree include one another without cycles;
  - no controller (a class named `...Controller` in a product header) keeps a data member in a public section: its
    state has an owner with accessors, its parts are handed to whoever uses them.
  - no product header (under the two trees) declares a `friend class`: the classes of a module reach one another
    through their interfaces and the state they share (a session value the parts hold), never through each other's
    private members. `FRIEND_ALLOWED` lists the few friends that stand for one class cut in two on purpose, each with
    its reason; `friends: N friend classes` counts the rest.

The folders of the "top" row (the self-checks' and the tests' own libraries) may include anything and are left out
of the cycles. Prints one line per finding and a summary
`structure: N unlisted folders, N upward includes, N cross-module includes, N Linux-class includes, N folder cycles,
N public controller fields, N platform factory calls, N toolkit screen reads`;
exits 1 when any is not zero. Usage: scripts/check-structure.py [CHECKOUT]
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"((?:QuorvelDarireri|ZazovoruVoda)/[^"]+)"')
TREES = ('QuorvelDarireri', 'ZazovoruVoda')
LAYERS = ('core', 'platform', 'kit', 'shell', 'module', 'sibling', 'page', 'root', 'top')
ROW = re.compile(r'^\|\s*(' + '|'.join(LAYERS) + r')\s*\|(.*)\|\s*$')
FOLDER = re.compile(r'`([^`]+)`')
# The Linux classes, and the one folder besides the root and the top that may include them.
LINUX_CLASSES = 'QuorvelDarireri/Platform/Linux/'
LINUX_OWNER = 'QuorvelDarireri/Platform'
# The types a platform header declares, and the names of the static factories that read the machine for one.
PLATFORM_TYPE = re.compile(r'^\s*(?:class|struct)\s+(\w+)\b(?!\s*;)')
FACTORY_CALL = re.compile(r'\b(\w+)::(system|current|machine)\s*\(\s*\)')


def folder_of(path):
    """`QuorvelDarireri/HomePage/HomePageCard.h` -> `QuorvelDarireri/HomePage`; a file at a tree's top is the tree."""
    parts = path.split('/')
    return '/'.join(parts[:2]) if len(parts) > 2 else parts[0]


def read_layers(root):
    """The README's table of layers as {folder: layer}; `ZazovoruVoda/*` stands for every folder of the core not
    listed elsewhere. Folders are written from the tree's top (`QuorvelDarireri/HomePage`); a bare name is one of
    the application's."""
    layers, in_table, wildcard = {}, False, {}
    with open(os.path.join(root, 'README.md'), encoding='utf-8') as handle:
        for line in handle:
            if line.startswith('#'):
                in_table = line.strip() == '### Layers'
                continue
            match = ROW.match(line) if in_table else None
            if not match:
                continue
            for name in FOLDER.findall(match.group(2)):
                name = name.rstrip('/')
                if name.endswith('/*'):
                    wildcard[name[:-2]] = match.group(1)
                    continue
                if '/' not in name and name not in TREES:
                    name = f'QuorvelDarireri/{name}'
                layers[name] = match.group(1)
    return layers, wildcard


def layer_of(folder, layers, wildcard):
    if folder in layers:
        return layers[folder]
    return wildcard.get(folder.split('/')[0])


def source_folders(root):
    """The folders of the two trees (and the trees' own tops) that hold sources, each once."""
    found = set()
    for tree in TREES:
        for directory, _, files in os.walk(os.path.join(root, tree)):
            if any(name.endswith(('.h', '.cpp')) for name in files):
                relative = os.path.relpath(directory, root).replace(os.sep, '/')
                found.add(folder_of(relative + '/x'))
    return found


def is_registration(path):
    """A registration file wires a page to the modules it shows, so it alone may name another module's files."""
    return path.split('/')[-1].split('.')[0].endswith('Registration')


def source_lines(root, suffixes=('.h', '.cpp')):
    """Each line of the two trees' sources: the file relative to `root`, the line's number and its text."""
    for tree in TREES:
        for directory, _, files in os.walk(os.path.join(root, tree)):
            for name in files:
                if not name.endswith(suffixes):
                    continue
                full = os.path.join(directory, name)
                source = os.path.relpath(full, root).replace(os.sep, '/')
                with open(full, encoding='utf-8', errors='replace') as handle:
                    for number, line in enumerate(handle, 1):
                        yield source, number, line


def include_lines(root):
    for source, number, line in source_lines(root):
        match = INCLUDE.match(line)
        if match:
            yield source, number, match.group(1)


def cycles(edges):
    """The strongly connected components of more than one folder (Tarjan's algorithm, iterative)."""
    index, low, on_stack, stack, found, counter = {}, {}, set(), [], [], 0
    for start in sorted(edges):
        if start in index:
            continue
        work = [(start, iter(sorted(edges.get(start, ()))))]
        index[start] = low[start] = counter
        counter += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, successors = work[-1]
            advanced = False
            for successor in successors:
                if successor not in index:
                    index[successor] = low[successor] = counter
                    counter += 1
                    stack.append(successor)
                    on_stack.add(successor)
                    work.append((successor, iter(sorted(edges.get(successor, ())))))
                    advanced = True
                    break
                if successor in on_stack:
                    low[node] = min(low[node], index[successor])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                component = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.append(member)
                    if member == node:
                        break
                if len(component) > 1:
                    found.append(sorted(component))
    return found


CLASS_HEAD = re.compile(r'\b(class|struct)\s+(?:\w+\s+)*?(\w*Controller)\b(?:\s+final)?\s*(?::[^;{]*)?\{')
ACCESS = re.compile(r'^\s*(public|protected|private)(?:\s+(?:Q_SLOTS|slots))?\s*:(?!:)')
NOT_DATA = re.compile(r'^(?:using|typedef|friend|static|enum|template|class|struct|union|Q_\w+|~)\b|\boperator\b')


def strip_comments(text):
    """The text without comments, preprocessor lines and string literals, lines kept in place."""
    text = re.sub(r'/\*.*?\*/', lambda m: '\n' * m.group(0).count('\n'), text, flags=re.S)
    text = re.sub(r'//[^\n]*', '', text)
    text = re.sub(r'^\s*#[^\n]*', '', text, flags=re.M)
    return re.sub(r'"(?:\\.|[^"\\\n])*"', '""', text)


def strip_templates(text):
    """`std::function<void(std::vector<int>)> f` -> `std::function f`, innermost arguments first."""
    previous = None
    while previous != text:
        previous, text = text, re.sub(r'<[^<>]*>', '', text)
    return text


def is_data_member(statement):
    """A member declaration at the class's own level (its braces and initialisers already cut away): a data member
    unless it is a function, a type, a using line, a static or a friend. Template arguments are cut first so that a
    `std::function<void(int)>` member is not taken for a function."""
    statement = ' '.join(statement.split())
    if not statement or NOT_DATA.search(statement):
        return False
    statement = strip_templates(statement.split('=', 1)[0])
    return '(' not in statement and re.search(r'\w\s*(?:\[[^\]]*\])?\s*$', statement) is not None


def public_controller_fields(path, text):
    """`path:line: Name::member` for each data member in a public section of a class named ...Controller."""
    text = strip_comments(text)
    found = []
    for head in CLASS_HEAD.finditer(text):
        name, access = head.group(2), 'public' if head.group(1) == 'struct' else 'private'
        depth, statement, start = 0, '', head.end()
        position = start
        while position < len(text):
            char = text[position]
            position += 1
            if char == '{':
                depth += 1
                continue
            if char == '}':
                if depth == 0:
                    break
                depth -= 1
                if depth == 0 and statement.count('(') == statement.count(')'):
                    # A function body or a nested type ended; an initialiser in braces (or a default argument)
                    # leaves its declaration open.
                    head_part = strip_templates(statement.split('=', 1)[0])
                    if '(' in head_part or NOT_DATA.search(' '.join(statement.split())):
                        statement = ''
                continue
            if depth:
                continue
            if char == ';':
                if access == 'public' and is_data_member(statement):
                    member = re.findall(r'\w+', re.sub(r'\[[^\]]*\]', '', statement.split('=', 1)[0]))[-1]
                    line = text.count('\n', 0, position) + 1
                    found.append(f'{path}:{line}: {name}::{member}')
                statement = ''
                continue
            statement += char
            match = ACCESS.match(statement)
            if match:
                access, statement = match.group(1), ''
    return found


def controller_fields(root):
    for tree in TREES:
        for directory, _, files in os.walk(os.path.join(root, tree)):
            for name in sorted(files):
                if not name.endswith('.h'):
                    continue
                full = os.path.join(directory, name)
                with open(full, encoding='utf-8', errors='replace') as handle:
                    text = handle.read()
                if 'Controller' in text:
                    yield from public_controller_fields(os.path.relpath(full, root).replace(os.sep, '/'), text)


FRIEND = re.compile(r'^\s*friend\s+class\s+(\w+)\s*;')
# (header, friend): why the friend is one class cut in two rather than a module's classes reaching into each other.
FRIEND_ALLOWED = {
    ('QuorvelDarireri/Launcher/DarireriController.h', 'DarireriControllerTesting'):
        'the controller\'s testing door: the self-checks and the tests set its views and services through it, '
        'and no product code reaches it',
    ('QuorvelDarireri/Calendar/CalendarMiniAgendaRead.h', 'CalendarModel'):
        'the handle of a read only the calendar model makes: its constructor takes the model\'s cancel flag',
    ('QuorvelDarireri/Startup/QuorvelApplicationRoot.h', 'QuorvelApplicationRoot'):
        'the context the root alone makes for its siblings: its constructor takes the root itself',
    ('QuorvelDarireri/DesignKit/WBSettingRow.h', 'WBSettingRowText'):
        'the text block the row draws its own title and subtitle with, one widget in two',
    ('QuorvelDarireri/DesignKit/WBEditableComboSurface.h', 'WBEditableComboSurface'):
        'the text field and the surface of one editable combo, each calling back into the other',
    ('QuorvelDarireri/DesignKit/WBEditableComboSurface.h', 'WBComboTextField'):
        'the text field and the surface of one editable combo, each calling back into the other',
    ('QuorvelDarireri/SpaceCleaningPage/SpaceCleaningScanView.h', 'SpaceCleaningScanBody'):
        'the body widget that lays out the scan view\'s own page',
    ('ZazovoruVoda/SpaceCleaning/SpaceCleaningFolderPrefetch.h', 'SpaceCleaningFolderPrefetch'):
        'a request nested in the prefetch whose state only the prefetch moves',
    ('ZazovoruVoda/Launcher/SearchName.h', 'SearchEntry'):
        'the name\'s constructor for text the entry has normalized already, one search index in two',
    ('ZazovoruVoda/Launcher/SearchEntry.h', 'SearchEngine'):
        'the entry\'s scoring with the query the engine prepared once for all entries, one search index in two',
}


def friend_classes(root):
    """The `friend class` lines of the product headers that `FRIEND_ALLOWED` does not list."""
    found = []
    for header, number, line in source_lines(root, ('.h',)):
        match = FRIEND.match(line)
        if match and (header, match.group(1)) not in FRIEND_ALLOWED:
            found.append(f'{header}:{number}: friend class {match.group(1)}; hand it an interface or share the state '
                         f'in a session value instead')
    return sorted(found)


def platform_factory_calls(root, kind):
    """The calls of a platform type's machine factory outside the platform layer, the root and the top."""
    types = set()
    for header, _, line in source_lines(root, ('.h',)):
        if kind(folder_of(header)) == 'platform' and header.startswith('QuorvelDarireri/'):
            match = PLATFORM_TYPE.match(line)
            if match:
                types.add(match.group(1))
    found = []
    for source, number, line in source_lines(root):
        source_kind = kind(folder_of(source))
        if source_kind in ('platform', 'root', 'top', 'core', None) or line.lstrip().startswith('//'):
            continue
        for match in FACTORY_CALL.finditer(line):
            if match.group(1) in types:
                found.append(f'{source}:{number}: a {source_kind} folder calls {match.group(1)}::{match.group(2)}(); '
                             f'it takes the interface the root hands in')
    return found


SCREEN_READ = re.compile(r'\b(?:QGuiApplication|QApplication|qApp|qGuiApp)\s*(?:::|->)\s*(screens|primaryScreen|screenAt)'
                         r'\s*\(')
# file: why the view reads the toolkit's screens itself rather than the desktop's screens the root hands in.
SCREEN_READ_ALLOWED = {
    'QuorvelDarireri/DesignKit/WorkbenchPopupPlacement.cpp':
        'a pop-up is kept on the free area of its anchor window\'s own screen; the primary screen stands in only '
        'while that window has none',
    'QuorvelDarireri/Editors/DarireriEditorHost.cpp':
        'an editor card opens on the launcher panel\'s own screen; the primary screen stands in only while the '
        'panel has none',
    'QuorvelDarireri/Editors/DarireriEditorHostMenus.cpp':
        'a key menu is bounded by the screen of the field it opens from; the primary screen stands in only while '
        'that field has none',
    'QuorvelDarireri/WorkbenchWindow/WorkbenchWindowControllerMenu.cpp':
        'the main menu opens on the workbench window\'s own screen; the primary screen stands in only while the '
        'window has none',
    'QuorvelDarireri/WorkbenchWindow/WorkbenchWindowControllerPresentation.cpp':
        'full screen and the zoom take the workbench window\'s own screen; the primary screen stands in only while '
        'the window has none',
    'QuorvelDarireri/DevicePage/DeviceCardContentFigures.cpp':
        'the device card\'s display line names the main display and its size in pixels, a fact of the machine '
        'that the static content builders read where they draw it; it belongs beside the screen names of '
        'DeviceSystemReading, not with the screens windows are placed by',
}


def toolkit_screen_reads(root, kind):
    """The reads of the toolkit's screens outside the platform layer, the root and the top, but for the listed
    views."""
    found = []
    for source, number, line in source_lines(root):
        source_kind = kind(folder_of(source))
        if source_kind in ('platform', 'root', 'top', 'core', None) or source in SCREEN_READ_ALLOWED:
            continue
        code = line.split('//', 1)[0]
        for match in SCREEN_READ.finditer(code):
            found.append(f'{source}:{number}: a {source_kind} folder reads the toolkit\'s {match.group(1)}(); '
                         f'it takes the DesktopScreens the root hands in')
    return found


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
    layers, wildcard = read_layers(root)
    unlisted = sorted(folder for folder in source_folders(root) if layer_of(folder, layers, wildcard) is None)
    level = lambda folder: LAYERS.index(layer_of(folder, layers, wildcard) or 'top')
    kind = lambda folder: layer_of(folder, layers, wildcard)
    lines = list(include_lines(root))
    # The modules a page's registrations wire it to: the page's own module, or the models the home page's cards read.
    registered = {}
    for source, _, target in lines:
        if is_registration(source) and kind(folder_of(source)) == 'page' and kind(folder_of(target)) == 'module':
            registered.setdefault(folder_of(source), set()).add(folder_of(target))
    edges, upward, cross, linux = {}, [], [], []
    for source, number, target in lines:
        source_folder, target_folder = folder_of(source), folder_of(target)
        source_kind, target_kind = kind(source_folder), kind(target_folder)
        if target.startswith(LINUX_CLASSES) and source_folder != LINUX_OWNER and source_kind not in ('root', 'top'):
            linux.append(f'{source}:{number}: a {source_kind} folder includes {target}; it takes the interface the '
                         f'root hands in')
        if source_folder == target_folder:
            continue
        if source_kind == 'top':
            continue
        if level(target_folder) > level(source_folder):
            upward.append(f'{source}:{number}: a {source_kind} folder includes {target} ({target_kind})')
        elif target_kind == 'page' and source_kind != 'root':
            upward.append(f'{source}:{number}: only the root includes a page: {target}')
        elif source_kind in ('module', 'page') and target_kind == 'module' and not is_registration(source) and \
                target_folder not in registered.get(source_folder, ()):
            cross.append(f'{source}:{number}: includes {target}')
        if target_kind != 'top':
            edges.setdefault(source_folder, set()).add(target_folder)
    found = cycles(edges)
    fields = list(controller_fields(root))
    factories = platform_factory_calls(root, kind)
    screen_reads = toolkit_screen_reads(root, kind)
    for folder in unlisted:
        print(f'unlisted folder: {folder} has no row in the README\'s table of layers')
    for line in upward:
        print(f'upward include: {line}')
    for line in cross:
        print(f'cross-module include: {line}')
    for line in linux:
        print(f'Linux-class include: {line}')
    for component in found:
        print('folder cycle: ' + ' -> '.join(component))
    for line in fields:
        print(f'public controller field: {line}; keep it private behind an accessor or hand it to its user')
    for line in factories:
        print(f'platform factory call: {line}')
    for line in screen_reads:
        print(f'toolkit screen read: {line}')
    print(f'structure: {len(unlisted)} unlisted folders, {len(upward)} upward includes, '
          f'{len(cross)} cross-module includes, {len(linux)} Linux-class includes, {len(found)} folder cycles, '
          f'{len(fields)} public controller fields, {len(factories)} platform factory calls, '
          f'{len(screen_reads)} toolkit screen reads')
    friends = friend_classes(root)
    for line in friends:
        print(f'friend class: {line}')
    print(f'friends: {len(friends)} friend classes')
    return 1 if unlisted or upward or cross or linux or found or fields or factories or screen_reads or friends else 0


if __name__ == '__main__':
    sys.exit(main())
