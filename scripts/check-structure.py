#!/usr/bin/env python3
"""Checks the folder structure the README's "Adding a module" rests on, from the include lines of the two trees:

  - no module or page folder includes another one's files (what two pages share belongs in DesignKit/): a module or
    page folder is one named as a page or holding a `*Registration.cpp` or a `*Module.h` (WorkbenchShell/, the shell
    the modules plug into, is neither). Only registration files include other modules' folders; the rest of a page
    folder reads the modules its registrations wire it to (the page's own module, the home page cards' models), and
    no file of a page folder, registrations included, includes another page folder's;
  - the folders of each tree include one another without cycles (QuorvelDarireri/Checks/,
    QuorvelDarireri/Fixtures/ and ZazovoruVoda/Fixtures/, the self-checks' and the tests' own libraries, sit on top
    and are left out).

Prints one line per finding and a summary `structure: N cross-module includes, N folder cycles`; exits 1 when either
is not zero. Usage: scripts/check-structure.py [CHECKOUT]
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"((?:QuorvelDarireri|ZazovoruVoda)/[^"]+)"')
TREES = ('QuorvelDarireri', 'ZazovoruVoda')
# Libraries that link the program's folders and are linked by nothing of the program itself.
ON_TOP = {'QuorvelDarireri/Checks', 'QuorvelDarireri/Fixtures', 'ZazovoruVoda/Fixtures'}
# The shell every module plugs into: its `WorkbenchShellModule.h` is the hooks a module implements, not a module.
SHELL = 'QuorvelDarireri/WorkbenchShell'



def folder_of(path):
    """`QuorvelDarireri/HomePage/HomePageCard.h` -> `QuorvelDarireri/HomePage`; a file at a tree's top is the tree."""
    parts = path.split('/')
    return '/'.join(parts[:2]) if len(parts) > 2 else parts[0]


def module_folders(root):
    """The application's module and page folders: those named as pages, and any folder holding a `*Registration.cpp`
    (a page the workbench registers) or a `*Module.h` (a module the application root builds)."""
    found = set()
    top = os.path.join(root, 'QuorvelDarireri')
    for name in sorted(os.listdir(top)):
        if not os.path.isdir(os.path.join(top, name)):
            continue
        folder = f'QuorvelDarireri/{name}'
        if folder in ON_TOP or folder == SHELL:
            continue
        files = os.listdir(os.path.join(top, name))
        if is_page_name(folder) or any(file.endswith(('Registration.cpp', 'Module.h')) for file in files):
            found.add(folder)
    return found


def is_page_name(folder):
    """A page folder by its name; no file of one, registrations included, includes another's."""
    name = folder.split('/')[-1]
    return folder.startswith('QuorvelDarireri/') and (name.endswith('Page') or name == 'WorkbenchSettingsView')


def is_registration(path):
    """A registration file wires a page to the modules it shows, so it alone may name another module's files."""
    return path.split('/')[-1].split('.')[0].endswith('Registration')


def include_lines(root):
    for tree in TREES:
        for directory, _, files in os.walk(os.path.join(root, tree)):
            for name in files:
                if not name.endswith(('.h', '.cpp')):
                    continue
                full = os.path.join(directory, name)
                source = os.path.relpath(full, root).replace(os.sep, '/')
                with open(full, encoding='utf-8', errors='replace') as handle:
                    for number, line in enumerate(handle, 1):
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


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
    edges = {}
    cross_page = []
    modules = module_folders(root)
    lines = list(include_lines(root))
    # The modules a folder's registrations wire it to: the page's own module, or the models the home page's cards read.
    registered = {}
    for source, _, target in lines:
        if is_registration(source) and folder_of(target) in modules and not is_page_name(folder_of(target)):
            registered.setdefault(folder_of(source), set()).add(folder_of(target))
    for source, number, target in lines:
        source_folder, target_folder = folder_of(source), folder_of(target)
        if source_folder == target_folder:
            continue
        between_pages = is_page_name(source_folder) and is_page_name(target_folder)
        if between_pages or (source_folder in modules and target_folder in modules and not is_registration(source)
                             and target_folder not in registered.get(source_folder, ())):
            cross_page.append(f'{source}:{number}: includes {target}')
        if source_folder in ON_TOP or target_folder in ON_TOP:
            continue
        edges.setdefault(source_folder, set()).add(target_folder)
    found = cycles(edges)
    for line in cross_page:
        print(f'cross-module include: {line}')
    for component in found:
        print('folder cycle: ' + ' -> '.join(component))
    print(f'structure: {len(cross_page)} cross-module includes, {len(found)} folder cycles')
    return 1 if cross_page or found else 0


if __name__ == '__main__':
    sys.exit(main())
