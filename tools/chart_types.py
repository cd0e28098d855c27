#!/usr/bin/env python3
"""Rewrites a general-chart seed file with every account's type derived
from the tree, sorted by code, after checking that codes are digits, not
repeated, and that every account has a parent.

    python3 tools/chart_types.py System/Data/seed/company/PLA_GER.csv

The file needs the columns PlaCon and PlaDes; PlaTip is (re)computed.
"""

import csv
import sys

from chart_rows import to_csv


def main(path):
    with open(path, encoding="utf-8", newline="") as f:
        rows = [(r["PlaCon"].strip(), r["PlaDes"].strip()) for r in csv.DictReader(f)]
    text = to_csv(rows)
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write(text)


if __name__ == "__main__":
    for p in sys.argv[1:]:
        main(p)
