# Reads export.dbf and fxexport.dbf, written by dbf_export.prg, with dbfread
# and compares every field of every record with what the program wrote.
import datetime
import sys

import dbfread

memo = "".join("Zeile %d: Gr\u00fc\u00dfe aus M\u00fcnchen\r\n" % i for i in range(1, 121))
expected = [
    ("Jos\u00e9 Pe\u00f1a", -42, -1234.5, datetime.date(2026, 12, 29), True, memo),
    ("Fran\u00e7ois", 0, 0.001, None, False, "une ligne"),
    ("Empty", -99, -0.5, None, False, None),
]
table = dbfread.DBF("export.dbf", encoding="latin-1", char_decode_errors="strict")
fields = [(f.name, f.type, f.length, f.decimal_count) for f in table.fields]
want_fields = [("NAME", "C", 24, 0), ("QTY", "N", 5, 0), ("PRICE", "N", 10, 3), ("WHEN", "D", 8, 0),
               ("PAID", "L", 1, 0), ("NOTES", "M", 10, 0)]
failures = []
if fields != want_fields:
    failures.append("fields %r" % fields)
rows = [tuple(r.values()) for r in table]
if rows != expected:
    failures.append("records %r" % rows)
deleted = [dict(r)["NAME"] for r in table.deleted]
if deleted != ["Deleted"]:
    failures.append("deleted %r" % deleted)
if table.header.dbversion != 0x83 or table.header.numrecords != 4:
    failures.append("header %r" % table.header)
fx = dbfread.DBF("fxexport.dbf", encoding="latin-1", char_decode_errors="strict")
fx_fields = [(f.name, f.type, f.length, f.decimal_count) for f in fx.fields]
if fx_fields != [("NAME", "C", 8, 0), ("PRICE", "N", 12, 3)]:
    failures.append("fxexport fields %r" % fx_fields)
fx_rows = [tuple(r.values()) for r in fx]
if fx_rows != [("first", -1234.125)]:
    failures.append("fxexport records %r" % fx_rows)
for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
