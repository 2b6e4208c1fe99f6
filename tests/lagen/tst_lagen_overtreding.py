#!/usr/bin/env python3
"""The layer check names every deliberate violation in the fixture project, and passes the same
project without them (so it cannot pass by always failing, nor by never looking)."""
import os
import subprocess
import sys
import tempfile
import unittest

HIER = os.path.dirname(os.path.abspath(__file__))
FIXTURE = os.path.join(HIER, 'fixture')
CONTROLE = os.path.join(HIER, '..', '..', 'tools', 'lagencontrole.py')

# Each violation: pieces that must all be on one line of the check's output.
OVERTREDINGEN = [
    ('basis/Overtreding.cpp:1:', '"kern/Hulp.h"', 'basis (layer 0, core) -> kern (layer 1, core)', 'higher layer'),
    ('basis/Overtreding.cpp:2:', '"kern/Kern.h"', 'basis (layer 0, core) -> kern (layer 1, core)', 'higher layer'),
    ('basis/Overtreding.cpp:4:', '<QLabel>', 'basis (layer 0, core) -> QtWidgets (gui)'),
    ('kern/Overtreding.cpp:1:', '"app/Venster.h"', 'kern (layer 1, core) -> venster (layer 2, gui)', 'only app/'),
    ('CMakeLists.txt:', 'target kern (layer 1, core) -> QtWidgets (gui)', 'through venster'),
]


class Lagencontrole(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.map = tempfile.TemporaryDirectory(prefix='kvq-lagen-')
        # A file-API client asks for the codemodel before CMake runs.
        query = os.path.join(cls.map.name, '.cmake', 'api', 'v1', 'query', 'client-kvq-lagen')
        os.makedirs(query)
        open(os.path.join(query, 'codemodel-v2'), 'w').close()

    @classmethod
    def tearDownClass(cls):
        cls.map.cleanup()

    def controleer(self, overtreding):
        cmake = [os.environ.get('KVQ_CMAKE', 'cmake'), '-S', FIXTURE, '-B', self.map.name,
                 '-G', os.environ.get('KVQ_CMAKE_GENERATOR', 'Ninja'),
                 f'-DOVERTREDING={"ON" if overtreding else "OFF"}']
        if os.environ.get('KVQ_QT6_DIR'):
            cmake.append(f'-DQt6_DIR={os.environ["KVQ_QT6_DIR"]}')
        gedaan = subprocess.run(cmake, capture_output=True, text=True)
        self.assertEqual(gedaan.returncode, 0, gedaan.stdout + gedaan.stderr)
        controle = subprocess.run([sys.executable, CONTROLE, '--build', self.map.name,
                                   '--lagen', os.path.join(FIXTURE, 'lagen.txt')],
                                  capture_output=True, text=True)
        return controle.returncode, controle.stdout.splitlines()

    def test_overtredingen_genoemd(self):
        code, regels = self.controleer(True)
        self.assertEqual(code, 1)
        for stukken in OVERTREDINGEN:
            self.assertTrue(any(all(s in r for s in stukken) for r in regels),
                            f'missing {stukken} in:\n' + '\n'.join(regels))
        self.assertEqual(len(regels), len(OVERTREDINGEN), '\n'.join(regels))

    def test_zonder_overtreding_geslaagd(self):
        self.assertEqual(self.controleer(False), (0, []))


if __name__ == '__main__':
    unittest.main()
