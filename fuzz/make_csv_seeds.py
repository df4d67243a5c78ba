#!/usr/bin/env python3
"""Writes the seed files of the CSV reader's fuzz corpus into a folder: the
forms the reader takes (quoting, a byte-order mark, CRLF, semicolons with a
decimal comma, tabs, Windows-1252, Nordic letters, dates, the limits) and
damaged ones (ragged records, quotes left open or misplaced, garbage)."""
import os
import sys


def main(out):
    os.makedirs(out, exist_ok=True)
    seeds = {}
    seeds['plain'] = b'age,sex,weight\n12,M,40.5\n13,F,38\n14,M,-2.25\n'
    seeds['no_header'] = b'1,2,3\n4.5,6e3,-7\n1e-40,3.4e38,0\n'
    seeds['quoting'] = (b'"name","note"\n"a, b","say ""hi"""\n"two\nlines",plain\n'
                        b'"001234",001234\n"","x"\n')
    seeds['all_quoted'] = b'"a","b"\n"1","2.5"\n"3","-4"\n'
    seeds['bom'] = b'\xef\xbb\xbfname,value\nx,1\ny,2\n'
    seeds['crlf'] = b'a,b\r\n1,2\r\n3,4\r\n'
    seeds['cr_only'] = b'a,b\r1,2\r3,4\r'
    seeds['semicolon'] = b'navn;h\xc3\xb8jde;v\xc3\xa6gt\n\xc3\x85se;1,75;62,5\nOle;1,80;-0,5\n'
    seeds['tab'] = b'a\tb\tc\n1\t2\t3\nx y\t\t4\n'
    seeds['cp1252'] = b'navn,by\n\xc5se,\xc6r\xf8\n\xe9mile,caf\xe9\n\x80uro,\x93q\x94\n'
    seeds['nordic'] = 'navn,æøå\nÆble,ø\nåse,Å Æ Ø\n'.encode('utf-8')
    seeds['dates'] = b'day,n\n1899-12-31,0\n2000-02-29,1\n1900-02-29,2\n2024-13-01,3\n0001-01-01,4\n'
    seeds['ragged_short'] = b'a,b,c\n1,2\n3\n4,5,6\n'
    seeds['ragged_long'] = b'a,b\n1,2\n3,4,5\n'
    seeds['quote_open'] = b'a,b\n"1,2\n3,4\n'
    seeds['quote_misplaced'] = b'a,b\n"1"x,2\n'
    seeds['empty'] = b''
    seeds['blank_lines'] = b'\n\n\r\n'
    seeds['header_only'] = b'a,b,c\n'
    seeds['names'] = (b'a very long column name,a very long column name,x.y,_,1,,Z\n'
                      b'1,2,3,4,5,6,7\n')
    seeds['empty_rows'] = b'a,b\n1,\n,\n,2\n\n3,4\n'
    seeds['numbers'] = (b'n\n+1\n-0\n.5\n5.\n1e39\n-1e39\n1e-50\n0x10\ninf\nnan\n1,5\n'
                        b' 7 \n1e\n--1\n00012\n')
    seeds['long_text'] = b'a\n' + b'x' * 300 + b'\n' + b'   lots   of   blanks   \n'
    seeds['controls'] = b'a,b\n\x01\x02,\x7f\n\x00,z\n'
    seeds['garbage'] = bytes(range(256)) + b'\n"\xff;\t,\r\n'
    seeds['utf8_broken'] = b'a,b\n\xc3,\xe2\x82\n\xf0\x9f\x98\x80,\xed\xa0\x80\n'
    seeds['rows_750'] = b'n\n' + b''.join(b'%d\n' % i for i in range(750))
    seeds['rows_751'] = b'n\n' + b''.join(b'%d\n' % i for i in range(751))
    seeds['columns_20'] = b','.join(b'c%d' % i for i in range(20)) + b'\n' + b','.join([b'1'] * 20) + b'\n'
    seeds['columns_21'] = b','.join(b'c%d' % i for i in range(21)) + b'\n' + b','.join([b'1'] * 21) + b'\n'
    seeds['mixed_delimiters'] = b'a;b,c\n1;2,3\n4;5,6\n'
    for name, data in seeds.items():
        with open(os.path.join(out, 'seed_csv_' + name), 'wb') as f:
            f.write(data)


if __name__ == '__main__':
    main(sys.argv[1])
