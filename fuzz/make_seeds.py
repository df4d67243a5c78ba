#!/usr/bin/env python3
"""Writes the seed files of the table-file reader's fuzz corpus into a folder:
well-formed files of every field type, the limits, and damaged variants."""
import os
import struct
import sys


def build(fields, records, count=None, header_length=None, record_length=None, ldid=0):
    rl = 1 + sum(w for _, _, w, _ in fields)
    h = struct.pack('<BBBBIHH', 3, 96, 1, 31, len(records) if count is None else count,
                    32 * len(fields) + 33 if header_length is None else header_length,
                    rl if record_length is None else record_length)
    h += b'\0' * 17 + bytes([ldid]) + b'\0' * 2
    for name, typ, width, dec in fields:
        h += name.ljust(11, b'\0')[:11] + typ + b'\0' * 4 + bytes([width, dec]) + b'\0' * 14
    h += b'\r'
    for flag, values in records:
        h += flag
        for (_, _, width, _), v in zip(fields, values):
            h += v.ljust(width, b' ')[:width]
    return h + b'\x1a'


def main(out):
    os.makedirs(out, exist_ok=True)
    seeds = {}
    kinds = [(b'NAME', b'C', 8, 0), (b'AGE', b'N', 10, 3), (b'OK', b'L', 1, 0),
             (b'BORN', b'D', 8, 0), (b'NOTE', b'M', 10, 0)]
    rows = [(b' ', [b'  ab   c', b'   -12.500', b'T', b'19960131', b'0000000001']),
            (b'*', [b'\x86\x91\x9b\x8f\x92\x9d', b'**********', b'?', b'00000000', b'']),
            (b' ', [b'x\x01y\x7f\xe1', b'1e3', b'f', b'        ', b'']),
            (b' ', [b'AB\0CD', b'abc', b' ', b'2000013', b''])]
    seeds['kinds'] = build(kinds, rows)
    ours = [(b'age', b'N', 10, 3), (b'SEX', b'C', 3, 0)]
    seeds['ours'] = build(ours, [(b' ', [b'    12.500', b'AB\0']), (b' ', [b'', b'XYZ'])], ldid=0x66)
    seeds['wide_number'] = build([(b'big', b'N', 43, 3)],
                                 [(b' ', [b'300000000549775575777803994281145270272.000'.rjust(43)])])
    one = [(b'A', b'C', 1, 0)]
    seeds['rows_750'] = build(one, [(b' ', [b'x'])] * 750)
    seeds['rows_751'] = build(one, [(b' ', [b'x'])] * 751)
    many = [(b'F%d' % i, b'C', 2, 0) for i in range(21)]
    seeds['columns_21'] = build(many, [(b' ', [b'v'] * 21)])
    seeds['columns_20'] = build(many[:20], [(b' ', [b'v'] * 20)])
    base = build([(b'A', b'C', 4, 0), (b'B', b'N', 6, 0)],
                 [(b' ', [b'one', b'1']), (b' ', [b'two', b'2']), (b' ', [b'six', b'6'])])
    seeds['truncated_record'] = base[:-6]
    seeds['truncated_descriptor'] = base[:72]
    seeds['truncated_header'] = base[:8]
    seeds['header_past_end'] = base[:8] + struct.pack('<H', 600) + base[10:]
    seeds['count_past_end'] = base[:4] + struct.pack('<I', 700) + base[8:]
    seeds['field_past_record'] = base[:80] + bytes([200]) + base[81:]
    seeds['record_length_zero'] = base[:10] + struct.pack('<H', 0) + base[12:]
    seeds['no_end_mark'] = build([(b'A', b'C', 4, 0)] * 3, [(b' ', [b'a', b'b', b'c'])])[:32 + 96]
    seeds['empty'] = b''
    for name, data in seeds.items():
        with open(os.path.join(out, 'seed_' + name), 'wb') as f:
            f.write(data)


if __name__ == '__main__':
    main(sys.argv[1])
