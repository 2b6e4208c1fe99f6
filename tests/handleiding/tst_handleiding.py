#!/usr/bin/env python3
"""Handleiding.pdf as a user gets it: beside the program after the build and after the install
step, with a table of contents whose page numbers lead to the headings, every heading of the
source, every picture, and the pictures taken of this build's windows."""
import argparse
import pathlib
import re
import subprocess
import sys
import tempfile

problemen = []


def tekst(pdf, *opties):
    uit = subprocess.run(['pdftotext', *opties, str(pdf), '-'], capture_output=True, text=True, check=True)
    return uit.stdout


def plat(s):
    return ' '.join(s.split())


def main():
    a = argparse.ArgumentParser()
    for naam in ('pdf', 'bron', 'afbeeldingen', 'build', 'cmake'):
        a.add_argument('--' + naam, required=True)
    args = a.parse_args()
    pdf = pathlib.Path(args.pdf)
    if not pdf.is_file():
        print(f'{pdf} ontbreekt')
        return 1

    bron = pathlib.Path(args.bron).read_text(encoding='utf-8')
    koppen = [(len(m.group(1)), m.group(2).strip()) for m in re.finditer(r'^(#{1,4}) +(.+)$', bron, re.M)]
    alles = plat(tekst(pdf))
    if 'Inhoud' not in alles:
        problemen.append('geen inhoudsopgave')
    for niveau, kop in koppen:
        if alles.count(plat(kop)) < (2 if niveau <= 2 else 1):
            problemen.append(f'kop niet (of niet in de inhoud) gevonden: {kop}')

    # Every entry of the contents names the page its heading is on.
    paginas = tekst(pdf, '-layout').split('\f')
    begin = next((i for i, p in enumerate(paginas) if re.search(r'^\s*Inhoud\s*$', p, re.M)), len(paginas))
    hoofd = [k for n, k in koppen if n <= 2]
    regels = re.findall(r'^\s*(\S.*?)\s{2,}(\d+)\s*$', '\n'.join(paginas[begin:]), re.M)[:len(hoofd)]
    if [plat(k) for k, _ in regels] != [plat(k) for k in hoofd]:
        problemen.append(f'de inhoud noemt {len(regels)} koppen, de tekst heeft er {len(hoofd)}')
    for kop, nummer in regels:
        n = int(nummer)
        if not (0 < n <= len(paginas)) or plat(kop) not in plat(paginas[n - 1]):
            problemen.append(f'"{kop}" staat niet op pagina {n}')

    plaatjes = set(re.findall(r'!\[[^\]]*\]\(([^)\s]+)\)', bron))
    lijst = subprocess.run(['pdfimages', '-list', str(pdf)], capture_output=True, text=True, check=True).stdout
    beelden = [r for r in lijst.splitlines()[2:] if r.split()[2:3] == ['image']]
    if len(beelden) < len(plaatjes):
        problemen.append(f'{len(beelden)} afbeeldingen in de PDF, {len(plaatjes)} in de tekst')
    map_ = pathlib.Path(args.afbeeldingen)
    herkomst = (map_ / 'herkomst.txt').read_text().strip() if (map_ / 'herkomst.txt').exists() else ''
    if herkomst != 'dit build':
        problemen.append(f'de schermafdrukken komen niet uit dit build ({herkomst or "onbekend"})')
    for p in sorted(plaatjes):
        if not (map_ / p).is_file():
            problemen.append(f'afbeelding {p} is niet gemaakt')

    with tempfile.TemporaryDirectory() as doel:
        subprocess.run([args.cmake, '--install', args.build, '--prefix', doel], check=True, capture_output=True)
        geinstalleerd = list(pathlib.Path(doel).rglob('Handleiding.pdf'))
        if len(geinstalleerd) != 1 or geinstalleerd[0].read_bytes() != pdf.read_bytes():
            problemen.append(f'na installeren: {geinstalleerd}')

    for p in problemen:
        print(p)
    return 1 if problemen else 0


if __name__ == '__main__':
    sys.exit(main())
