#!/usr/bin/env python3
"""Converts the Mozambican general chart (Plano Geral de Contabilidade for
small and medium companies, PGC-PE, Decreto n.º 70/2009) into the seed
file of the template's PLA_GER_MZ.

    python3 tools/mozambique_chart.py tools/data/mozambique > System/Data/seed/company/PLA_GER_MZ.csv

The folder holds the public source as published (SOURCE.md says where it
comes from): account.group-mz.csv (the classes and the accounts that have
sub-accounts) and account.account-mz.csv (the accounts that take amounts),
both with English names; and nomes-pt.csv, the Portuguese name of every
account, origem "modelo" for an account of the source and "decreto" for
one of the decree's list that the source leaves out (cash and banks, the
results).

A ledger account (two digits) left without sub-accounts takes one
movement account, its code followed by 1, under the same name, so that
every branch of the chart ends in an account that takes amounts.
"""

import csv
import os
import sys

from chart_rows import to_csv


def read_rows(path):
    with open(path, encoding="utf-8", newline="") as f:
        return list(csv.DictReader(f))


def source_codes(folder):
    codes = [r["code_prefix_start"] for r in read_rows(os.path.join(folder, "account.group-mz.csv"))]
    codes += [r["code"] for r in read_rows(os.path.join(folder, "account.account-mz.csv"))]
    if len(set(codes)) != len(codes):
        raise SystemExit("the source repeats a code")
    return set(codes)


def main(folder):
    source = source_codes(folder)
    names = {}
    for r in read_rows(os.path.join(folder, "nomes-pt.csv")):
        code, name, origin = r["codigo"].strip(), r["nome"].strip(), r["origem"].strip()
        if code in names:
            raise SystemExit(f"nomes-pt.csv: {code} named twice")
        if origin not in ("modelo", "decreto"):
            raise SystemExit(f"nomes-pt.csv: {code}: origem {origin!r}")
        if (origin == "modelo") != (code in source):
            raise SystemExit(f"nomes-pt.csv: {code}: origem {origin} but the source "
                             f"{'has' if code in source else 'lacks'} it")
        names[code] = name
    unnamed = sorted(source - names.keys())
    if unnamed:
        raise SystemExit("no Portuguese name for " + ", ".join(unnamed))

    rows = dict(names)
    for code, name in names.items():
        if len(code) == 2 and not any(c != code and c.startswith(code) for c in names):
            rows[code + "1"] = name
    sys.stdout.write(to_csv(list(rows.items())))


if __name__ == "__main__":
    main(sys.argv[1])
