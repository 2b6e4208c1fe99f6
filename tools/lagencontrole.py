#!/usr/bin/env python3
"""Layer check: who may include and link whom (the table is tools/lagen.txt).

Reads the CMake file-API codemodel of a configured build folder, so targets, their sources,
include paths and dependencies come from CMake itself instead of a second description of the
build. Prints one line per violation and exits 1 when there is any.

  python3 tools/lagencontrole.py --build build-test [--lagen tools/lagen.txt] [--cmake cmake]
                                 [--qtwidgets DIR]
"""
import argparse
import glob
import json
import os
import re
import subprocess
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
CPP = ('.c', '.cc', '.cpp', '.cxx', '.h', '.hh', '.hpp', '.hxx')
EXEMPT = ('tests/', 'bench/', 'tools/')  # their files are neither checked nor blamed


def load(path):
    with open(path, encoding='utf-8') as f:
        return json.load(f)


def read_table(path):
    table = {}  # target -> (layer, 'core' | 'gui')
    with open(path, encoding='utf-8') as f:
        for line in f:
            words = line.split('#', 1)[0].split()
            for target in words[2:]:
                table[target] = (int(words[0]), words[1])
    return table


def codemodel_file(reply):
    indexes = sorted(glob.glob(os.path.join(reply, 'index-*.json')))
    objects = load(indexes[-1])['objects'] if indexes else []
    return next((o['jsonFile'] for o in objects if o['kind'] == 'codemodel'), None)


def read_codemodel(build, cmake):
    reply = os.path.join(build, '.cmake', 'api', 'v1', 'reply')
    name = codemodel_file(reply)
    if name is None and cmake:
        # CMake reads queries before it configures, so the configure run that wrote ours did not
        # answer it; running it once more over the same build folder does.
        query = os.path.join(build, '.cmake', 'api', 'v1', 'query', 'client-kvq-lagen')
        os.makedirs(query, exist_ok=True)
        open(os.path.join(query, 'codemodel-v2'), 'a').close()
        subprocess.run([cmake, build], check=True, stdout=subprocess.DEVNULL)
        name = codemodel_file(reply)
    if name is None:
        sys.exit(f'{build}: no CMake codemodel; configure with a codemodel-v2 query first')
    model = load(os.path.join(reply, name))
    targets = [load(os.path.join(reply, t['jsonFile']))
               for t in model['configurations'][0]['targets']]
    return model['paths'], targets


def uses_widgets(target):
    """True when QtWidgets reaches the target: its usage requirements add the QtWidgets include
    folder and QT_WIDGETS_LIB to every target that links it, directly or through PUBLIC links."""
    for group in target.get('compileGroups', []):
        if any(d['define'] == 'QT_WIDGETS_LIB' for d in group.get('defines', [])):
            return True
        if any(os.path.basename(i['path'].rstrip('/')) == 'QtWidgets' for i in group.get('includes', [])):
            return True
    fragments = target.get('link', {}).get('commandFragments', [])
    return any('Qt6Widgets' in f['fragment'] for f in fragments)


def widget_header_names(qtwidgets):
    if not qtwidgets or not os.path.isdir(qtwidgets):
        return set()
    names = set(os.listdir(qtwidgets))
    # Qt 6 keeps a few forwarding headers (qaction.h, qshortcut.h) in QtWidgets for classes that
    # moved to QtGui; those are fine for core code.
    for other in ('QtCore', 'QtGui'):
        folder = os.path.join(os.path.dirname(qtwidgets.rstrip('/')), other)
        if os.path.isdir(folder):
            names -= set(os.listdir(folder))
    return names


def is_widget_header(written, names):
    return written == 'QtWidgets' or written.startswith('QtWidgets/') or ('/' not in written and written in names)


class Tree:
    def __init__(self, paths, targets, table):
        self.source, build = paths['source'], paths['build']
        self.build = os.path.relpath(build, self.source) + '/'
        self.table = table
        self.owners = {}    # project file -> names of all targets that list it
        self.includes = {}  # table target -> include folders inside the project
        self.folders = {}   # folder -> table targets with a listed file right in it
        for t in targets:
            for s in t.get('sources', []):
                rel = self.project_path(s['path'])
                if rel and rel.endswith(CPP):
                    self.owners.setdefault(rel, set()).add(t['name'])
                    if t['name'] in table:
                        self.folders.setdefault(os.path.dirname(rel), set()).add(t['name'])
            if t['name'] in table:
                dirs = [self.project_path(i['path']) for g in t.get('compileGroups', [])
                        for i in g.get('includes', [])]
                self.includes[t['name']] = [''] + [d for d in dirs if d]

    def project_path(self, path):
        """Path relative to the source folder, or None outside it or inside the build folder."""
        rel = os.path.normpath(os.path.relpath(path, self.source) if os.path.isabs(path) else path)
        if rel == '.':
            return ''
        if rel.startswith('..') or (rel + '/').startswith(self.build):
            return None
        return rel

    def layer(self, target):
        return self.table[target][0]

    def target_of(self, rel):
        """The lowest table target that owns rel (the strictest view), else by folder when only
        one table target has files there. Second value: the non-table owner, for messages."""
        listed = self.owners.get(rel, set())
        ours = [t for t in listed if t in self.table]
        if not listed:
            ours = list(self.folders.get(os.path.dirname(rel), ()))
            ours = ours if len(ours) == 1 else []
        return (min(ours, key=self.layer) if ours else None), ','.join(sorted(listed)) or 'no target'

    def resolve(self, includer, quote, written, target):
        folders = ([os.path.dirname(includer)] if quote == '"' else []) + self.includes[target]
        for folder in folders:
            rel = self.project_path(os.path.join(folder, written))
            if rel and os.path.isfile(os.path.join(self.source, rel)):
                return rel
        return None


def describe(tree, target):
    layer, kind = tree.table[target]
    return f'{target} (layer {layer}, {kind})'


def check_includes(tree, widget_names):
    problems, checked = [], 0
    todo = [rel for rel in tree.owners if tree.target_of(rel)[0] and not rel.startswith(EXEMPT)]
    seen = set(todo)
    while todo:
        rel = todo.pop()
        own = tree.target_of(rel)[0]
        path = os.path.join(tree.source, rel)
        if not os.path.isfile(path):
            continue  # listed in the build but moved away since it was configured
        checked += 1
        with open(path, encoding='utf-8', errors='replace') as f:
            lines = f.readlines()
        for number, line in enumerate(lines, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            quote, written = match.groups()
            where = f'{rel}:{number}: #include {quote}{written}{">" if quote == "<" else quote}: {describe(tree, own)}'
            header = tree.resolve(rel, quote, written, own)
            if header is None:
                if tree.table[own][1] == 'core' and is_widget_header(written, widget_names):
                    problems.append((rel, number, f'{where} -> QtWidgets (gui): core code includes QtWidgets'))
                continue
            other, listed_by = tree.target_of(header)
            if other and header not in seen:
                seen.add(header)
                todo.append(header)
            them = describe(tree, other) if other else f'{header} of {listed_by} (no layer)'
            if header.startswith('app/') and not rel.startswith('app/'):
                problems.append((rel, number, f'{where} -> {them}: only app/ and tests/ may include app/'))
            elif header.startswith('cli/') and not rel.startswith('cli/'):
                problems.append((rel, number, f'{where} -> {them}: only cli/ and tests/ may include cli/'))
            elif other is None and not header.startswith(EXEMPT):
                problems.append((rel, number, f'{where} -> {them}: header outside the layer table'))
            elif other and tree.layer(other) > tree.layer(own):
                problems.append((rel, number, f'{where} -> {them}: includes a higher layer'))
    return problems, checked


def check_links(tree, targets):
    problems = []
    by_id = {t['id']: t for t in targets}
    for t in targets:
        name = t['name']
        if name not in tree.table or tree.table[name][1] != 'core':
            continue
        # Dependencies are transitive here, which also catches a PRIVATE link further down.
        deps = [by_id[d['id']]['name'] for d in t.get('dependencies', []) if uses_widgets(by_id[d['id']])]
        if not deps and not uses_widgets(t):
            continue
        deps.sort(key=lambda d: (tree.table.get(d, (99,))[0], d))
        via = f'through {deps[0]}' if deps else 'directly'
        node = t['backtraceGraph']['nodes'][t['backtrace']] if 'backtrace' in t else {}
        files = t['backtraceGraph']['files']
        where = f'{files[node["file"]]}:{node.get("line", 0)}' if node else name
        problems.append(('', 0, f'{where}: target {describe(tree, name)} -> QtWidgets (gui): core library links QtWidgets {via}'))
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n', 1)[0])
    parser.add_argument('--build', required=True, help='configured CMake build folder')
    parser.add_argument('--lagen', default=os.path.join(os.path.dirname(os.path.abspath(__file__)), 'lagen.txt'))
    parser.add_argument('--cmake', help='cmake to re-run over the build folder when it has no codemodel yet')
    parser.add_argument('--qtwidgets', help="Qt's QtWidgets include folder (default: found in the build)")
    args = parser.parse_args()

    table = read_table(args.lagen)
    paths, targets = read_codemodel(args.build, args.cmake)
    tree = Tree(paths, targets, table)
    qtwidgets = args.qtwidgets or next((i['path'] for t in targets for g in t.get('compileGroups', [])
                                        for i in g.get('includes', [])
                                        if os.path.basename(i['path'].rstrip('/')) == 'QtWidgets'), None)
    problems, files = check_includes(tree, widget_header_names(qtwidgets))
    problems = sorted(set(problems + check_links(tree, targets)))
    for problem in problems:
        print(problem[2])
    print(f'{len(problems)} layer violation(s); {files} files of {" ".join(sorted(tree.includes))} checked',
          file=sys.stderr)
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
