#!/usr/bin/env python3
"""Checks the folder structure the README's "Adding a module" rests on, from the include lines of the two trees:

  - no page folder includes another page folder's files (what two pages share belongs in DesignKit/);
  - the folders of each tree include one another without cycles (QuorvelDarireri/Checks/,
    QuorvelDarireri/Fixtures/ and ZazovoruVoda/Fixtures/, the self-checks' and the tests' own libraries, sit on top
    and are left out).

Prints one line per finding and a summary `structure: N cross-page includes, N folder cycles`; exits 1 when either
is not zero. Usage: scripts/check-structure.py [CHECKOUT]
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"((?:QuorvelDarireri|ZazovoruVoda)/[^"]+)"')
TREES = ('QuorvelDarireri', 'ZazovoruVoda')
# Libraries that link the program's folders and are linked by nothing of the program itself.
ON_TOP = {'QuorvelDarireri/Checks', 'QuorvelDarireri/Fixtures', 'ZazovoruVoda/Fixtures'}


def folder_of(path):
    """`QuorvelDarireri/HomePage/HomePageCard.h` -> `QuorvelDarireri/HomePage`; a file at a tree's top is the tree."""
    parts = path.split('/')
    return '/'.join(parts[:2]) if len(parts) > 2 else parts[0]


def is_page(folder):
    name = folder.split('/')[-1]
    return folder.startswith('QuorvelDarireri/') and (name.endswith('Page') or name == 'WorkbenchSettingsView')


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
    for source, number, target in include_lines(root):
        source_folder, target_folder = folder_of(source), folder_of(target)
        if source_folder == target_folder:
            continue
        if is_page(source_folder) and is_page(target_folder):
            cross_page.append(f'{source}:{number}: includes {target}')
        if source_folder in ON_TOP or target_folder in ON_TOP:
            continue
        edges.setdefault(source_folder, set()).add(target_folder)
    found = cycles(edges)
    for line in cross_page:
        print(f'cross-page include: {line}')
    for component in found:
        print('folder cycle: ' + ' -> '.join(component))
    print(f'structure: {len(cross_page)} cross-page includes, {len(found)} folder cycles')
    return 1 if cross_page or found else 0


if __name__ == '__main__':
    sys.exit(main())
