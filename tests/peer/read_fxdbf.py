#!/usr/bin/python3
# Reads the FXDBF table that the unit tests leave behind (fx_people.dbf
# with its FPT file) with an independent DBF reader, and checks every value.
import datetime
import sys

import dbfread

table = dbfread.DBF(sys.argv[1], encoding="latin-1", char_decode_errors="strict")
rows = [dict(r) for r in table]
memo = "".join(chr(ord("a") + i % 26) for i in range(300))
expected = [
    {"NAME": "Núñez Peña", "AMOUNT": -1234.5, "PRICE": -0.125, "DAY": datetime.date(2026, 12, 29),
     "OK": True, "NOTES": "short memo"},
    {"NAME": "second", "AMOUNT": 7.0, "PRICE": 1.5, "DAY": None, "OK": None, "NOTES": memo},
    {"NAME": "", "AMOUNT": None, "PRICE": None, "DAY": None, "OK": None, "NOTES": None},
]
if rows != expected:
    print("read:    ", rows)
    print("expected:", expected)
    sys.exit(1)
print("fx_people.dbf: %d records as written" % len(rows))
