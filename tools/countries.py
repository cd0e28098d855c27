#!/usr/bin/env python3
"""Writes the seed file of the countries table (Tab_Paises) from the ISO
3166-1 list of Debian's iso-codes package and its Portuguese names.

    python3 tools/countries.py > System/Data/seed/common/Tab_Paises.csv

Needs the package iso-codes (its JSON list and the Portuguese message
catalogue). The member states of the European Union are flagged.
"""

import csv
import gettext
import json
import sys

ISO_LIST = "/usr/share/iso-codes/json/iso_3166-1.json"
NAME_WIDTH = 40

EUROPEAN_UNION = set(
    "AT BE BG CY CZ DE DK EE ES FI FR GR HR HU IE IT LT LU LV MT NL PL PT RO SE SI SK".split()
)

# Names the catalogue leaves in English, words less plainly, or makes
# longer than the field.
OVERRIDES = {
    "BL": "São Bartolomeu",
    "DJ": "Djibuti",
    "KW": "Kuwait",
    "SH": "Santa Helena, Ascensão e Tristão Cunha",
    "UM": "Ilhas Menores Distantes dos EUA",
}


def main():
    pt = gettext.translation("iso_3166-1", localedir="/usr/share/locale", languages=["pt"])
    with open(ISO_LIST, encoding="utf-8") as f:
        countries = json.load(f)["3166-1"]
    writer = csv.writer(sys.stdout, lineterminator="\n")
    writer.writerow(["PaisSigla", "PaisSigla3", "PaisCodigo", "PaisNome", "PaisIsCEE", "PaisNaoUsado"])
    for c in sorted(countries, key=lambda c: c["alpha_2"]):
        code = c["alpha_2"]
        name = pt.gettext(c["name"])
        # The short common name reads better in a list ("Bolívia").
        if "common_name" in c:
            common = pt.gettext(c["common_name"])
            if len(common) < len(name):
                name = common
        name = OVERRIDES.get(code, name)
        if len(name) > NAME_WIDTH:
            raise SystemExit(f"{code}: name over {NAME_WIDTH} characters: {name}")
        writer.writerow([code, c["alpha_3"], c["numeric"], name, int(code in EUROPEAN_UNION), 0])


if __name__ == "__main__":
    main()
