"""Shared rules of the general charts kept as seed files.

An account's type follows from the tree: one-digit class accounts are
"C", two-digit ledger accounts "R", any other account "I" when it has
sub-accounts and "M" (movement) when it has none. A parent's code is a
prefix of its children's codes.

A ledger account cannot take an amount itself: one that has no account
under it gets a movement account with its own name and its code followed
by "1" (11 "Caixa" gets 111 "Caixa"), so that the whole chart can be
posted to as shipped.
"""

import csv
import io

HEADER = ["PlaTip", "PlaCon", "PlaDes"]
DESCRIPTION_WIDTH = 50


def account_type(code, codes):
    if len(code) == 1:
        return "C"
    if len(code) == 2:
        return "R"
    has_children = any(c != code and c.startswith(code) for c in codes)
    return "I" if has_children else "M"


def check(rows):
    """rows: list of (code, name). Raises ValueError on a broken tree."""
    codes = [c for c, _ in rows]
    if len(set(codes)) != len(codes):
        raise ValueError("repeated codes")
    known = set(codes)
    for code, name in rows:
        if not code.isdigit():
            raise ValueError(f"{code}: not digits only")
        if not name or len(name) > DESCRIPTION_WIDTH:
            raise ValueError(f"{code}: description empty or over {DESCRIPTION_WIDTH} characters")
        if len(code) > 1 and code[:-1] not in known and not any(
            code[:n] in known for n in range(1, len(code))
        ):
            raise ValueError(f"{code}: no parent")


def with_ledger_movement_accounts(rows):
    """rows: list of (code, name); adds the movement account of every
    ledger account that has none under it."""
    codes = set(c for c, _ in rows)
    added = []
    for code, name in rows:
        if len(code) == 2 and not any(c != code and c.startswith(code) for c in codes):
            added.append((code + "1", name))
    return list(rows) + added


def to_csv(rows):
    rows = with_ledger_movement_accounts(rows)
    check(rows)
    codes = set(c for c, _ in rows)
    out = io.StringIO()
    writer = csv.writer(out, lineterminator="\n")
    writer.writerow(HEADER)
    for code, name in sorted(rows):
        writer.writerow([account_type(code, codes), code, name])
    return out.getvalue()
