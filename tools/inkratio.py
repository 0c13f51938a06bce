#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: Plotwright developers
"""How much ink the ink style saves: the mean darkness of a PDF's pages as pdftoppm renders them
in grey (50 dpi unless told), one PDF against another.

    tools/inkratio.py plan.pdf ink.pdf [--first 2] [--last N] [--dpi 50]

prints each file's mean darkness (0 white, 1 black) over the pages chosen and their ratio. The
assembly page is left out with --first 2, so only the pages cut and laid at scale count.
"""
import argparse
import glob
import os
import subprocess
import sys
import tempfile


def read_pgm(path):
    with open(path, 'rb') as f:
        data = f.read()
    fields = []
    pos = 0
    # The header: magic, width, height, maximum; comments start with '#'.
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b'#':
            pos = data.index(b'\n', pos) + 1
            continue
        start = pos
        while not data[pos:pos + 1].isspace():
            pos += 1
        fields.append(data[start:pos])
    pos += 1
    if fields[0] != b'P5' or int(fields[3]) != 255:
        sys.exit(f'{path}: not an 8-bit grey PGM')
    width, height = int(fields[1]), int(fields[2])
    return data[pos:pos + width * height]


def darkness(pdf, first, last, dpi):
    with tempfile.TemporaryDirectory() as folder:
        command = ['pdftoppm', '-gray', '-r', str(dpi), '-f', str(first)]
        if last:
            command += ['-l', str(last)]
        subprocess.run(command + [pdf, os.path.join(folder, 'page')], check=True)
        total = 0
        count = 0
        for page in sorted(glob.glob(os.path.join(folder, 'page*.pgm'))):
            pixels = read_pgm(page)
            total += len(pixels) * 255 - sum(pixels)
            count += len(pixels)
    return total / (count * 255)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('plan')
    parser.add_argument('ink')
    parser.add_argument('--first', type=int, default=2)
    parser.add_argument('--last', type=int, default=0)
    parser.add_argument('--dpi', type=int, default=50)
    arguments = parser.parse_args()
    plan = darkness(arguments.plan, arguments.first, arguments.last, arguments.dpi)
    ink = darkness(arguments.ink, arguments.first, arguments.last, arguments.dpi)
    print(f'plan {plan:.4f}  ink {ink:.4f}  ratio {ink / plan:.3f}')


if __name__ == '__main__':
    main()
