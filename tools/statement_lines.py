"""Building blocks of the statement definitions (statement_rows.py).

A statement is a list of rows. A computed row carries four account lists,
evaluated by the program line by line: list 1 ("SD") is added on the debit
side, list 2 ("SC") added on the credit side, list 3 ("MenosSD") subtracted
on the debit side, list 4 ("MenosSC") subtracted on the credit side. A
subtotal or total names the rows it adds up; its lists are the union of
theirs, so a total can never disagree with its parts.
"""

import csv
import io


class Lists:
    """The four account lists of a row."""

    def __init__(self, sd=(), sc=(), msd=(), msc=()):
        self.sd, self.sc, self.msd, self.msc = list(sd), list(sc), list(msd), list(msc)

    def __add__(self, other):
        return Lists(self.sd + other.sd, self.sc + other.sc, self.msd + other.msd, self.msc + other.msc)

    def negated(self):
        return Lists(self.msd, self.msc, self.sd, self.sc)

    def codes(self):
        return self.sd + self.sc + self.msd + self.msc

    def memos(self):
        return ["\n".join(l) for l in (self.sd, self.sc, self.msd, self.msc)]


# Lists by the side an account's balance is shown on.
def asset_net(*codes):
    """Assets and their contra accounts: each account's balance, debit less
    credit, counts on this line."""
    return Lists(sd=codes, msc=codes)


def asset_debit(*codes):
    """Accounts that can be a debtor or a creditor: only their debit
    balances count here (the credit ones go to a liability line)."""
    return Lists(sd=codes)


def liability_net(*codes):
    """Equity and liabilities: each account's balance, credit less debit."""
    return Lists(sc=codes, msd=codes)


def liability_credit(*codes):
    """Only the credit balances of the accounts (the debit ones are an
    asset line's)."""
    return Lists(sc=codes)


# Lists of the income statements, read as balances: income adds, costs
# subtract, so that every line is its contribution to the result.
def income(*codes):
    return Lists(sc=codes)


def cost(*codes):
    return Lists(msd=codes)


class Row:
    """One row of a statement. `key` names rows that totals add up;
    `parts` lists the keys a total adds ("-key" subtracts); `extra` adds
    lists of its own to a total."""

    def __init__(self, text, lists=None, key=None, parts=None, extra=None, **fields):
        self.text = text
        self.key = key
        self.parts = parts
        self.extra = extra
        self.lists = lists
        self.fields = fields

    @property
    def computed(self):
        return self.lists is not None or self.parts is not None


def resolve(rows):
    """Works out the lists of the totals. Returns {key: Lists} and leaves
    every row with its final lists."""
    by_key = {}
    for row in rows:
        if row.parts is not None:
            total = Lists()
            for part in row.parts:
                sign, name = (-1, part[1:]) if part.startswith("-") else (1, part)
                if name not in by_key:
                    raise ValueError(f"{row.text}: adds {name}, which is not above it")
                total = total + (by_key[name] if sign > 0 else by_key[name].negated())
            if row.extra is not None:
                total = total + row.extra
            row.lists = total
        if row.key is not None:
            if row.key in by_key:
                raise ValueError(f"key {row.key} used twice")
            by_key[row.key] = row.lists if row.lists is not None else Lists()
    return by_key


def to_csv(header, records):
    out = io.StringIO()
    writer = csv.writer(out, lineterminator="\n")
    writer.writerow(header)
    for record in records:
        writer.writerow(record)
    return out.getvalue()


# --- The charts the lists are checked against -------------------------------


class Chart:
    def __init__(self, path):
        with open(path, encoding="utf-8") as f:
            rows = list(csv.DictReader(f))
        self.types = {r["PlaCon"]: r["PlaTip"] for r in rows}
        self.movement = sorted(c for c, t in self.types.items() if t == "M")

    def check_codes(self, name, rows):
        for row in rows:
            if row.lists is None:
                continue
            for code in row.lists.codes():
                if code not in self.types:
                    raise SystemExit(f"{name}: {row.text}: {code} is not an account of the chart")

    def coefficients(self, lists, balance):
        """How many times each movement account counts in a row.

        balance "split" (the program's split balances, statements read
        with "R"): {account: (times its debit balance is added, times its
        credit balance is added)}, a line's code counting for every
        movement account whose code begins with it.
        balance "net" (statements read with "S"): {account: times its
        balance, credit less debit, is added}."""
        result = {}
        for code in self.movement:
            d = c = 0
            for listed, sign_d, sign_c in (
                (lists.sd, 1, 0),
                (lists.sc, 0, 1),
                (lists.msd, -1, 0),
                (lists.msc, 0, -1),
            ):
                n = sum(1 for l in listed if code.startswith(l))
                d += sign_d * n
                c += sign_c * n
            if balance == "split":
                result[code] = (d, c)
            else:
                # "S": list 1 reads D - C, list 2 C - D; as C - D: -d + c.
                result[code] = c - d
        return result
