#!/usr/bin/python3
"""Deterministic corpus for the backup benchmarks.

maak_corpus.py <map> <aantal bestanden> <gemiddelde grootte in bytes> [per map] [grote bestanden] [grootste]
Files spread over nested folders, per map files a folder; sizes vary around the mean; about seven
in ten files are text lines from a fixed pool (compressible), the rest random bytes. Optionally a
few large files in the folder "groot", sized from half the largest up to it, text and random bytes
in turn. All times are fixed, so two corpora from the same arguments are identical.
"""
import os
import random
import sys

doel, aantal, gemiddeld = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
per_map = int(sys.argv[4]) if len(sys.argv) > 4 else 100
groot = int(sys.argv[5]) if len(sys.argv) > 5 else 0
grootste = int(sys.argv[6]) if len(sys.argv) > 6 else 0
rng = random.Random(20240601)
woorden = ("back-up bestand map archief terugzetten wachtwoord station regel tekst gegevens klant "
           "rapport januari februari maart april mei juni juli augustus kopie").split()
regels = [(" ".join(rng.choice(woorden) for _ in range(rng.randint(4, 14))) + f" {i}\r\n").encode()
          for i in range(4096)]
tijd = 1700000000


def tekst(grootte):
    data = bytearray()
    while len(data) < grootte:
        data += regels[rng.randrange(len(regels))]
    return bytes(data[:grootte])


for n in range(aantal):
    m = n // per_map
    map_pad = os.path.join(doel, f"m{m // 100:03d}", f"s{m % 100:03d}")
    if n % per_map == 0:
        os.makedirs(map_pad, exist_ok=True)
    grootte = max(1, int(rng.expovariate(1.0 / gemiddeld)))
    if rng.random() < 0.7:
        data = tekst(grootte)
    else:
        data = rng.randbytes(grootte)
    pad = os.path.join(map_pad, f"bestand{n:06d}.{'txt' if n % 3 else 'dat'}")
    with open(pad, "wb") as f:
        f.write(data)
    os.utime(pad, (tijd + n * 2, tijd + n * 2))

# After the small files, so that the corpora without large files stay as they were.
if groot:
    os.makedirs(os.path.join(doel, "groot"), exist_ok=True)
for i in range(groot):
    grootte = max(1, grootste // 2 + (grootste - grootste // 2) * i // max(1, groot - 1))
    pad = os.path.join(doel, "groot", f"groot{i}.{'dat' if i % 2 else 'txt'}")
    with open(pad, "wb") as f:
        f.write(rng.randbytes(grootte) if i % 2 else tekst(grootte))
    os.utime(pad, (tijd - 86400 * (i + 1), tijd - 86400 * (i + 1)))
