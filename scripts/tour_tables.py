#!/usr/bin/env python3
"""The dBASE III tables of the screen tour (scripts/tour.sh), written into DIR.

TOUR.DBF holds something for every analysis: GRP (texts A, B, C) and SEX
(M, F) for the cross table and the samples, X, Y and Z for the median, the
correlation, the n-sample and the one-sample tests, TIME and STATUS for the
life table, and the counts MA, MB, MC, MD of a few 2x2 strata for
Mantel-Haenszel (empty below them: those rows are no stratum).
SMALL.DBF and NOTES.DBF are short tables, so that the Load list has a
choice.

The values are fixed (no random source) and the header's date is fixed, so
that the files are the same on every run.

Usage: tour_tables.py DIR
"""
import os
import struct
import sys


def write(path, fields, rows):
    """fields: (name, type 'C' or 'N', width, decimals); rows: values or None."""
    header_length = 32 + 32 * len(fields) + 1
    record_length = 1 + sum(f[2] for f in fields)
    out = bytearray(struct.pack('<BBBBIHH20x', 3, 99, 1, 2, len(rows), header_length, record_length))
    for name, kind, width, decimals in fields:
        out += struct.pack('<11sc4xBB14x', name.encode('ascii'), kind.encode('ascii'), width, decimals)
    out += b'\r'
    for row in rows:
        out += b' '
        for (name, kind, width, decimals), value in zip(fields, row):
            if value is None:
                text = ' ' * width
            elif kind == 'N':
                text = ('%.*f' % (decimals, value)).rjust(width)
            else:
                text = str(value).ljust(width)
            assert len(text) == width, (name, text)
            out += text.encode('ascii')
    out += b'\x1a'
    with open(path, 'wb') as f:
        f.write(out)


def tour_rows():
    rows = []
    for i in range(45):
        grp = 'ABC'[i % 3]
        sex = 'F' if (i * i + i // 4) % 7 < 3 else 'M'
        x = 10.0 + (i * 37 % 23) + 0.5 * (i % 4) + (12.0 if grp == 'B' else 0.0)
        y = 0.8 * x + (i * 11 % 7) - 2.0 + (3.0 if grp == 'C' else 0.0)
        z = x + (i * 5 % 9) - 1.5 + (2.0 if grp == 'B' else 0.0)
        time = 3 + (i * 29 % 61) + (12 if grp == 'A' else 0)
        status = 0 if i % 5 == 2 else 1
        counts = [None] * 4
        if i < 6:
            counts = [4 + i * 3 % 7, 10 + i * 2, 3 + i % 4, 12 + i * 5 % 9]
        rows.append([grp, sex, x, y, z, time, status] + counts)
    return rows


def main():
    if len(sys.argv) != 2:
        sys.exit('usage: tour_tables.py DIR')
    directory = sys.argv[1]
    tour_fields = [('GRP', 'C', 1, 0), ('SEX', 'C', 1, 0), ('X', 'N', 6, 1), ('Y', 'N', 6, 1),
                   ('Z', 'N', 6, 1), ('TIME', 'N', 4, 0), ('STATUS', 'N', 1, 0),
                   ('MA', 'N', 3, 0), ('MB', 'N', 3, 0), ('MC', 'N', 3, 0), ('MD', 'N', 3, 0)]
    write(os.path.join(directory, 'TOUR.DBF'), tour_fields, tour_rows())
    small_fields = [('NAME', 'C', 8, 0), ('AGE', 'N', 3, 0), ('WEIGHT', 'N', 5, 1)]
    small_rows = [['ANNA', 34, 61.5], ['BERT', 51, 80.0], ['CARL', 27, 72.5], ['DORA', 45, 58.0]]
    write(os.path.join(directory, 'SMALL.DBF'), small_fields, small_rows)
    notes_fields = [('WARD', 'C', 4, 0), ('NOTE', 'C', 20, 0)]
    notes_rows = [['W1', 'first visit'], ['W2', None], ['W3', 'follow-up']]
    write(os.path.join(directory, 'NOTES.DBF'), notes_fields, notes_rows)


if __name__ == '__main__':
    main()
