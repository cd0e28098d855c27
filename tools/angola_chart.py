#!/usr/bin/env python3
"""Converts the Angolan general chart (Plano Geral de Contabilidade,
Decreto n.º 82/01) from its public JSON list into the seed file of the
template's PLA_GER_AO.

    python3 tools/angola_chart.py angola-pgc-2001.json > System/Data/seed/company/PLA_GER_AO.csv

Codes lose their dots ("43.1.2" -> "4312"). Where a level has ten or more
siblings ("68.10"), every sibling of that level is written with two
digits ("68.1" -> "6801", "68.10" -> "6810"), so that a parent's code
stays a prefix of its children's and no code is mistaken for another's
child.
"""

import json
import sys
from collections import defaultdict

from chart_rows import DESCRIPTION_WIDTH, to_csv

# Names of the decree longer than the chart's description field,
# shortened the way a bookkeeper would.
SHORT_NAMES = {
    "12.3": "Propriedade industrial e outros direitos/contratos",
    "14.9": "Adiantamentos p/conta de investimentos financeiros",
    "18.2.3": "Propriedade industrial e outros direitos/contratos",
    "27": "Mat.-primas, mercadorias e outros mat. em trânsito",
    "37.7.1": "Transacções entre a sede e as dependências",
    "64": "Variação inventários prod. acabados e em curso",
    "67": "Proveitos e ganhos financ. em filiais e associadas",
    "67.9": "Transferência p/resultados em filiais e associadas",
    "72.6": "Seguros de acidentes de trabalho e doenças profis.",
    "73.2.3": "Propriedade industrial e outros direitos/contratos",
    "77": "Custos e perdas financ. em filiais e associadas",
    "81.1.3": "Correcções de erros fundamentais, exerc. seguinte",
    "81.1.5": "Imposto relat. a correcções de erros e alterações",
    "81.2.3": "Correcções de erros fundamentais, exerc. seguinte",
    "81.2.5": "Imposto relat. a correcções de erros e alterações",
    "82.4": "Variação inventários prod. acabados e em curso",
    "82.6": "Custo das mercadorias vendidas e mat. consumidas",
}


def main(path):
    with open(path, encoding="utf-8") as f:
        entries = json.load(f)

    children = defaultdict(list)
    for e in entries:
        children[e["parent"]].append(e["code"])
    # Levels with ten or more siblings are written with two digits.
    wide = {p for p, kids in children.items() if p is not None and len(kids) >= 10}

    digits = {}

    def convert(code):
        if code in digits:
            return digits[code]
        entry = by_code[code]
        parent = entry["parent"]
        if parent is None:
            result = code
        else:
            last = code.split(".")[-1] if "." in code else code[len(parent):]
            if parent in wide:
                last = last.zfill(2)
            result = convert(parent) + last
        digits[code] = result
        return result

    by_code = {e["code"]: e for e in entries}
    rows = []
    for e in entries:
        name = SHORT_NAMES.get(e["code"], e["name"]).strip()
        if len(name) > DESCRIPTION_WIDTH:
            raise SystemExit(f"{e['code']}: name over {DESCRIPTION_WIDTH} characters: {name}")
        rows.append((convert(e["code"]), name))
    sys.stdout.write(to_csv(rows))


if __name__ == "__main__":
    main(sys.argv[1])
