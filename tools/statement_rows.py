#!/usr/bin/env python3
"""Writes the standard rows of the statement definition tables of the
common template from the statement models below:

    python3 tools/statement_rows.py System/Data/seed

Portuguese companies (SNC chart of the template's PLA_GER): the balance
sheet (TabBalCon), the income statements by nature (TabDemNat) and by
function (TabDemFun) and the cash-flow statement (TabFluxos) of the SNC
models; the IES annex tables TabBalA04, TabDemA03 and TabDemI05.
Angolan companies (PLA_GER_AO, Plano Geral de Contabilidade): the balance
sheet AO_TabBalCon, the income statement by nature AO_TabDemNat and the
cash-flow statement AO_TabFluxos.

Every list is checked against its chart, and the statements' identities
are checked account by account before anything is written: every movement
account of the balance sheet classes counts once, on one side, in the
balance sheet and in annex A's balance sheet, whatever the side of its
balance; every income and expense account counts once in the net result
of each income statement, which equals the balance sheet's result line;
the cash-flow statements take the cash accounts for the cash at the start,
the change and the cash at the end, and every other account once in the
three activity totals.
"""

import os
import sys

from statement_lines import (
    Chart,
    Lists,
    Row,
    asset_debit,
    asset_net,
    cost,
    income,
    liability_credit,
    liability_net,
    resolve,
    to_csv,
)

# --- Balance sheet, SNC (Portaria n.º 986/2009, modelo normal) --------------
#
# Lines: Total "C", headings "T". BC_AouP: "A" assets, "P" equity and
# liabilities. BC_NivelA: depth (1 the two halves, 2 their sections, ...);
# BC_NivelB "N" for rows printed bold. BC_Tipo: "H" heading, "L" line,
# "S" subtotal, "T" total. BC_Grupo: the section.


def bal_heading(text, side, depth, group=""):
    return Row(text, kind="T", side=side, depth=depth, bold=True, tipo="H", group=group)


def bal_line(key, text, lists, side, depth, group):
    return Row(text, lists, key=key, kind="C", side=side, depth=depth, bold=False, tipo="L", group=group)


def bal_total(key, text, parts, side, depth, group, tipo="S"):
    return Row(text, key=key, parts=parts, kind="C", side=side, depth=depth, bold=True, tipo=tipo, group=group)


def balanco_pt():
    anc, ac = "Activo não corrente", "Activo corrente"
    cp, pnc, pc = "Capital próprio", "Passivo não corrente", "Passivo corrente"

    def a(key, text, lists, group):
        return bal_line(key, text, lists, "A", 3, group)

    def p(key, text, lists, group, depth=4):
        return bal_line(key, text, lists, "P", depth, group)

    rows = [
        bal_heading("ACTIVO", "A", 1),
        bal_heading("Activo não corrente", "A", 2, anc),
        a("aft", "Activos fixos tangíveis", asset_net("43", "453", "455", "459"), anc),
        a("pi", "Propriedades de investimento", asset_net("42", "452"), anc),
        a("gw", "Goodwill", asset_net("441"), anc),
        a("ai", "Activos intangíveis", asset_net("442", "443", "444", "446", "448", "449", "454"), anc),
        a("abnc", "Activos biológicos", asset_net("372"), anc),
        a("mep", "Participações financeiras - método da equivalência patrimonial",
          asset_net("4111", "4121", "4131"), anc),
        a("pfom", "Participações financeiras - outros métodos", asset_net("4112", "4122", "4132", "4141"), anc),
        a("accnc", "Accionistas/sócios", asset_debit("266"), anc),
        a("oafnc", "Outros activos financeiros",
          asset_net("4113", "4123", "4133", "4142", "415", "419", "451"), anc),
        a("aid", "Activos por impostos diferidos", asset_debit("2741", "2742"), anc),
        bal_total("sanc", "", ["aft", "pi", "gw", "ai", "abnc", "mep", "pfom", "accnc", "oafnc", "aid"], "A", 2, anc),
        bal_heading("Activo corrente", "A", 2, ac),
        a("inv", "Inventários", asset_net("31", "32", "33", "34", "35", "36", "38"), ac),
        a("abc", "Activos biológicos", asset_net("371"), ac),
        a("cli", "Clientes", asset_debit("211", "212", "218") + asset_net("219"), ac),
        a("adf", "Adiantamentos a fornecedores", asset_debit("221", "222", "225", "228") + asset_net("229", "39"), ac),
        a("esta", "Estado e outros entes públicos", asset_debit("24"), ac),
        a("accc", "Accionistas/sócios", asset_debit("263", "264", "265", "268") + asset_net("269"), ac),
        a("ocr", "Outras contas a receber",
          asset_debit("231", "232", "237", "238", "251", "252", "253", "254", "258",
                      "271", "272", "273", "275", "276", "278")
          + asset_net("239", "279"), ac),
        a("difa", "Diferimentos", asset_debit("28"), ac),
        a("afdn", "Activos financeiros detidos para negociação", asset_debit("142"), ac),
        a("oafc", "Outros activos financeiros", asset_debit("141", "143"), ac),
        a("ancdv", "Activos não correntes detidos para venda", asset_net("46"), ac),
        a("cx", "Caixa e depósitos bancários", asset_debit("11", "12", "13"), ac),
        bal_total("sac", "", ["inv", "abc", "cli", "adf", "esta", "accc", "ocr", "difa", "afdn", "oafc",
                              "ancdv", "cx"], "A", 2, ac),
        bal_total("ta", "Total do activo", ["sanc", "sac"], "A", 1, "", "T"),
        bal_heading("CAPITAL PRÓPRIO E PASSIVO", "P", 1),
        bal_heading("Capital próprio", "P", 2, cp),
        p("cap", "Capital realizado", liability_net("51", "261", "262"), cp, 3),
        p("ap", "Acções (quotas) próprias", liability_net("52"), cp, 3),
        p("oicp", "Outros instrumentos de capital próprio", liability_net("53"), cp, 3),
        p("pe", "Prémios de emissão", liability_net("54"), cp, 3),
        p("rl", "Reservas legais", liability_net("551"), cp, 3),
        p("or", "Outras reservas", liability_net("552"), cp, 3),
        p("rt", "Resultados transitados", liability_net("56"), cp, 3),
        p("aaf", "Ajustamentos em activos financeiros", liability_net("57"), cp, 3),
        p("er", "Excedentes de revalorização", liability_net("58"), cp, 3),
        p("ovcp", "Outras variações no capital próprio", liability_net("59"), cp, 3),
        p("rlp", "Resultado líquido do período", liability_net("6", "7", "81"), cp, 3),
        p("da", "Dividendos antecipados", liability_net("89"), cp, 3),
        bal_total("tcp", "Total do capital próprio",
                  ["cap", "ap", "oicp", "pe", "rl", "or", "rt", "aaf", "er", "ovcp", "rlp", "da"], "P", 2, cp),
        bal_heading("Passivo", "P", 2),
        bal_heading("Passivo não corrente", "P", 3, pnc),
        p("prov", "Provisões", liability_net("29"), pnc),
        p("fonc", "Financiamentos obtidos", liability_credit("2511", "2513", "252", "253", "254", "258"), pnc),
        p("rbpe", "Responsabilidades por benefícios pós-emprego", liability_credit("273"), pnc),
        p("pid", "Passivos por impostos diferidos", liability_credit("2741", "2742"), pnc),
        p("ocpnc", "Outras contas a pagar", None, pnc),
        bal_total("spnc", "", ["prov", "fonc", "rbpe", "pid", "ocpnc"], "P", 3, pnc),
        bal_heading("Passivo corrente", "P", 3, pc),
        p("forn", "Fornecedores", liability_credit("221", "222", "225", "228"), pc),
        p("adc", "Adiantamentos de clientes", liability_credit("211", "212", "218", "276"), pc),
        p("estp", "Estado e outros entes públicos", liability_credit("24"), pc),
        p("accp", "Accionistas/sócios", liability_credit("263", "264", "265", "266", "268"), pc),
        p("foc", "Financiamentos obtidos", liability_credit("11", "12", "13", "2512"), pc),
        p("ocp", "Outras contas a pagar",
          liability_credit("231", "232", "237", "238", "271", "272", "275", "278"), pc),
        p("difp", "Diferimentos", liability_credit("28"), pc),
        p("pfdn", "Passivos financeiros detidos para negociação", liability_credit("142"), pc),
        p("opf", "Outros passivos financeiros", liability_credit("141", "143"), pc),
        p("pncdv", "Passivos não correntes detidos para venda", None, pc),
        bal_total("spc", "", ["forn", "adc", "estp", "accp", "foc", "ocp", "difp", "pfdn", "opf", "pncdv"],
                  "P", 3, pc),
        bal_total("tp", "Total do passivo", ["spnc", "spc"], "P", 2, ""),
        bal_total("tcpp", "Total do capital próprio e do passivo", ["tcp", "tp"], "P", 1, "", "T"),
    ]
    return rows


# --- Balance sheet, Angolan PGC (Decreto n.º 82/01, modelo de balanço) ------


def balanco_ao():
    anc, ac = "Activos não correntes", "Activos correntes"
    cp, pnc, pc = "Capital próprio", "Passivo não corrente", "Passivo corrente"

    def a(key, text, lists, group):
        return bal_line(key, text, lists, "A", 3, group)

    def p(key, text, lists, group):
        return bal_line(key, text, lists, "P", 3, group)

    rows = [
        bal_heading("ACTIVO", "A", 1),
        bal_heading("Activos não correntes", "A", 2, anc),
        a("ic", "Imobilizações corpóreas", asset_net("11", "141", "142", "147", "181"), anc),
        a("ii", "Imobilizações incorpóreas", asset_net("12", "148", "182"), anc),
        a("isa", "Investimentos em subsidiárias e associadas", asset_net("131", "132", "191", "192"), anc),
        a("oaf", "Outros activos financeiros",
          asset_net("133", "134", "135", "139", "149", "183", "193", "194", "199"), anc),
        a("oanc", "Outros activos não correntes", asset_debit("374", "376"), anc),
        bal_total("sanc", "", ["ic", "ii", "isa", "oaf", "oanc"], "A", 2, anc),
        bal_heading("Activos correntes", "A", 2, ac),
        a("ex", "Existências", asset_net("21", "22", "23", "24", "25", "26", "27", "28", "29"), ac),
        a("cr", "Contas a receber",
          asset_debit("31", "32", "34", "35", "36", "371", "372", "377", "379") + asset_net("38"), ac),
        a("disp", "Disponibilidades", asset_debit("41", "42", "43", "44", "45", "48") + asset_net("49"), ac),
        a("oac", "Outros activos correntes", asset_debit("33", "373", "375"), ac),
        bal_total("sac", "", ["ex", "cr", "disp", "oac"], "A", 2, ac),
        bal_total("ta", "Total do activo", ["sanc", "sac"], "A", 1, "", "T"),
        bal_heading("CAPITAL PRÓPRIO E PASSIVO", "P", 1),
        bal_heading("Capital próprio", "P", 2, cp),
        p("cap", "Capital", liability_net("51", "52", "54"), cp),
        p("res", "Reservas", liability_net("53", "55", "56", "57", "58"), cp),
        p("rt", "Resultados transitados", liability_net("81", "89"), cp),
        p("rle", "Resultado líquido do exercício",
          liability_net("6", "7", "82", "83", "84", "85", "86", "87", "88"), cp),
        bal_total("tcp", "Total do capital próprio", ["cap", "res", "rt", "rle"], "P", 2, cp),
        bal_heading("Passivo não corrente", "P", 2, pnc),
        p("emlp", "Empréstimos de médio e longo prazos", liability_credit("33"), pnc),
        p("id", "Impostos diferidos", None, pnc),
        p("pp", "Provisões para pensões", liability_net("391"), pnc),
        p("pore", "Provisões para outros riscos e encargos", liability_net("392", "393", "394", "399"), pnc),
        p("opnc", "Outros passivos não correntes", liability_credit("374", "376"), pnc),
        bal_total("tpnc", "", ["emlp", "id", "pp", "pore", "opnc"], "P", 2, pnc),
        bal_heading("Passivo corrente", "P", 2, pc),
        p("cp", "Contas a pagar",
          liability_credit("31", "32", "34", "35", "36", "371", "372", "377", "379"), pc),
        p("ecp", "Empréstimos de curto prazo", liability_credit("41", "42", "43", "44", "45", "48"), pc),
        p("pcem", "Parte corrente dos empréstimos a médio e longo prazos", None, pc),
        p("opc", "Outros passivos correntes", liability_credit("373", "375"), pc),
        bal_total("tpc", "", ["cp", "ecp", "pcem", "opc"], "P", 2, pc),
        bal_total("tcpp", "Total do capital próprio e passivo", ["tcp", "tpnc", "tpc"], "P", 1, "", "T"),
    ]
    return rows


# --- Income statements -------------------------------------------------------
#
# Every line is its contribution to the result: income positive, costs
# negative. DN_Tipo / DF_Tipo carry the model's sign ("+", "-", "+/-",
# "="); DN_Nivel / DF_Nivel "1" marks the results printed bold.


def res_line(key, text, lists, sign):
    return Row(text, lists, key=key, kind="C", nivel="", tipo=sign)


def res_total(key, text, parts, extra=None):
    return Row(text, key=key, parts=parts, extra=extra, kind="C", nivel="1", tipo="=")


def dr_naturezas_pt():
    rows = [
        Row("RENDIMENTOS E GASTOS", kind="T", nivel="0", tipo=""),
        res_line("vsp", "Vendas e serviços prestados", income("71", "72"), "+"),
        res_line("sub", "Subsídios à exploração", income("75"), "+"),
        res_line("gpi", "Ganhos/perdas imputados de subsidiárias, associadas e empreendimentos conjuntos",
                 income("7851") + cost("6852"), "+/-"),
        res_line("vip", "Variação nos inventários da produção", income("73"), "+/-"),
        res_line("tpe", "Trabalhos para a própria entidade", income("74"), "+"),
        res_line("cmv", "Custo das mercadorias vendidas e das matérias consumidas", cost("61"), "-"),
        res_line("fse", "Fornecimentos e serviços externos", cost("62"), "-"),
        res_line("gp", "Gastos com o pessoal", cost("63"), "-"),
        res_line("imi", "Imparidade de inventários (perdas/reversões)", cost("652") + income("7622"), "+/-"),
        res_line("imd", "Imparidade de dívidas a receber (perdas/reversões)", cost("651") + income("7621"), "+/-"),
        res_line("prv", "Provisões (aumentos/reduções)", cost("67") + income("763"), "+/-"),
        res_line("imnd", "Imparidade de investimentos não depreciáveis/amortizáveis (perdas/reversões)",
                 cost("653", "657", "658") + income("7623", "7627", "7628"), "+/-"),
        res_line("jv", "Aumentos/reduções de justo valor", income("77") + cost("66"), "+/-"),
        res_line("org", "Outros rendimentos e ganhos",
                 income("781", "782", "783", "784", "7852", "7858", "786", "787", "788"), "+"),
        res_line("ogp", "Outros gastos e perdas",
                 cost("681", "682", "683", "684", "6851", "6853", "6858", "686", "687", "688"), "-"),
        res_total("rad", "Resultado antes de depreciações, gastos de financiamento e impostos",
                  ["vsp", "sub", "gpi", "vip", "tpe", "cmv", "fse", "gp", "imi", "imd", "prv", "imnd", "jv",
                   "org", "ogp"]),
        res_line("dep", "Gastos/reversões de depreciação e de amortização", cost("64") + income("761"), "+/-"),
        res_line("imd2", "Imparidade de investimentos depreciáveis/amortizáveis (perdas/reversões)",
                 cost("654", "655", "656") + income("7624", "7625", "7626"), "+/-"),
        res_total("rop", "Resultado operacional (antes de gastos de financiamento e impostos)",
                  ["rad", "dep", "imd2"]),
        res_line("jro", "Juros e rendimentos similares obtidos", income("79"), "+"),
        res_line("jgs", "Juros e gastos similares suportados", cost("69"), "-"),
        res_total("rai", "Resultado antes de impostos", ["rop", "jro", "jgs"]),
        res_line("irp", "Imposto sobre o rendimento do período", cost("812"), "+/-"),
        # After the year-end transfers the income and expense accounts are
        # empty and the result sits in 811 and 818: counting them here
        # keeps the net result right before, during and after the closing.
        res_total("rlp", "Resultado líquido do período", ["rai", "irp"], extra=income("811", "818")),
    ]
    return rows


def dr_funcoes_pt():
    rows = [
        res_line("vsp", "Vendas e serviços prestados", income("71", "72"), "+"),
        res_line("cvs", "Custo das vendas e dos serviços prestados", cost("61") + income("73"), "-"),
        res_total("rb", "Resultado bruto", ["vsp", "cvs"]),
        res_line("or", "Outros rendimentos", income("74", "75", "76", "77", "78"), "+"),
        res_line("gd", "Gastos de distribuição", cost("6222", "6225", "6253"), "-"),
        res_line("ga", "Gastos administrativos",
                 cost("621", "6221", "6223", "6224", "6226", "6228", "623", "624", "6251", "6252", "6258",
                      "626", "63", "64"), "-"),
        res_line("gid", "Gastos de investigação e desenvolvimento", None, "-"),
        res_line("og", "Outros gastos", cost("65", "66", "67", "68"), "-"),
        res_total("rop", "Resultado operacional (antes de gastos de financiamento e impostos)",
                  ["rb", "or", "gd", "ga", "gid", "og"]),
        res_line("gf", "Gastos de financiamento (líquidos)", cost("69") + income("79"), "-"),
        res_total("rai", "Resultados antes de impostos", ["rop", "gf"]),
        res_line("irp", "Impostos sobre o rendimento do período", cost("812"), "+/-"),
        res_total("rlp", "Resultado líquido do período", ["rai", "irp"], extra=income("811", "818")),
    ]
    return rows


def dr_naturezas_ao():
    rows = [
        # The year-end transfers move each line's balance into its account
        # of class 82 to 86 ("Transferência para resultados ..."): a line
        # takes both, so it stays right after the closing.
        res_line("ven", "Vendas", income("61", "8201"), "+"),
        res_line("ps", "Prestações de serviço", income("62", "8202"), "+"),
        res_line("opo", "Outros proveitos operacionais", income("63", "8203"), "+"),
        res_line("vpa", "Variação nos produtos acabados e produtos em vias de fabrico", income("64", "8204"),
                 "+/-"),
        res_line("tpe", "Trabalhos para a própria empresa", income("65", "8205"), "+"),
        res_line("cmv", "Custo das mercadorias vendidas e das matérias-primas e subsidiárias consumidas",
                 cost("71", "8206"), "-"),
        res_line("cp", "Custos com o pessoal", cost("72", "8207"), "-"),
        res_line("am", "Amortizações", cost("73", "8208"), "-"),
        res_line("ocp", "Outros custos e perdas operacionais", cost("75", "8209"), "-"),
        res_total("rop", "Resultados operacionais",
                  ["ven", "ps", "opo", "vpa", "tpe", "cmv", "cp", "am", "ocp"]),
        res_line("rf", "Resultados financeiros", income("66", "831") + cost("76", "832"), "+/-"),
        res_line("rfa", "Resultados de filiais e associadas", income("67", "841") + cost("77", "842"), "+/-"),
        res_line("rno", "Resultados não operacionais", income("68", "851") + cost("78", "852"), "+/-"),
        res_total("rai", "Resultados antes de impostos", ["rop", "rf", "rfa", "rno"]),
        res_line("ir", "Imposto sobre o rendimento", cost("87"), "-"),
        res_total("rlac", "Resultados líquidos das actividades correntes", ["rai", "ir"]),
        res_line("rex", "Resultados extraordinários", income("69", "861") + cost("79", "862"), "+/-"),
        res_line("irex", "Imposto sobre o rendimento", None, "-"),
        # The transfers of the results to 88 leave their counterparts in
        # 8219, 839, 849 and 859.
        res_total("rle", "Resultados líquidos do exercício", ["rlac", "rex", "irex"],
                  extra=income("8219", "839", "849", "859", "88")),
    ]
    return rows


# --- Cash-flow statements (direct method) ------------------------------------
#
# Total letters (FC_Total): "A" the opening balances (period 0), "F" the
# year's flows (the periods 1 to the reference month, without the
# opening), "C" the balances from the opening to the reference month, "T"
# headings. The cash at the start and at the end are the cash accounts'
# balances and the change is their flow, so end = start + change exactly.
# Every other movement account of the chart is named by one and only one
# activity line, read as its flow, credit less debit: a document moves as
# much into the cash accounts as out of the others, so the three activity
# totals add up to the change in cash. Entries that do not touch cash
# (a depreciation, an invoice, a VAT settlement) stay inside one activity
# when their accounts are named by its lines; the split between receipts
# and payments of an activity is an estimate from the accounts' flows.
# FC_Tipo: the model's sign; FC_NivelA depth; FC_NivelB "N" bold.


def flx_heading(text, group, depth=1):
    return Row(text, kind="T", depth=depth, bold=True, tipo="", group=group)


def flx_line(key, text, lists, sign, group, depth=2):
    return Row(text, lists, key=key, kind="F", depth=depth, bold=False, tipo=sign, group=group)


def flx_total(key, text, parts, group, depth=1):
    return Row(text, key=key, parts=parts, kind="F", depth=depth, bold=True, tipo="=", group=group)


def flx_cash(text, kind, codes, key=None):
    return Row(text, Lists(sd=codes), key=key, kind=kind, depth=1, bold=True, tipo="", group="")


# The three activity totals and the change in cash carry the model's
# numbers: the statement's notes find them by them.
ACTIVITY_TOTALS = ("(1)", "(2)", "(3)")
CHANGE_IN_CASH = "(1+2+3)"

# The groups (FC_Grupo) of the three activities.
ACTIVITIES = ("Actividades operacionais", "Actividades de investimento", "Actividades de financiamento")

PT_CASH = ("11", "12", "13")


def fluxos_pt():
    op, inv, fin = ACTIVITIES
    rows = [
        flx_heading("Fluxos de caixa das actividades operacionais - método directo", op),
        # Sales with the VAT charged on them, less what customers still owe.
        flx_line("rc", "Recebimentos de clientes",
                 income("71", "72", "2433", "76211", "783") + cost("21", "276", "6511", "682", "683"), "+", op),
        # Purchases and the inventories' changes with the VAT deducted on
        # them, less what is still owed to suppliers.
        flx_line("pf", "Pagamentos a fornecedores",
                 cost("31", "32", "33", "34", "35", "36", "37", "38", "39", "61", "62", "2431", "2432", "652",
                      "664", "684")
                 + income("22", "73", "7622", "774", "782", "784"), "-", op),
        flx_line("pp", "Pagamentos ao pessoal", cost("63") + income("23", "2421", "245", "273"), "-", op),
        flx_total("cgo", "Caixa gerada pelas operações", ["rc", "pf", "pp"], op, 2),
        flx_line("pir", "Pagamento/recebimento do imposto sobre o rendimento",
                 cost("812", "6885") + income("241", "274", "592", "7882"), "+/-", op),
        flx_line("orp", "Outros recebimentos/pagamentos",
                 income("2422", "2423", "2424", "2428", "2434", "2435", "2436", "2437", "2438", "2439", "244",
                        "246", "248", "272", "278", "279", "28", "29", "744", "75", "763", "781", "7861", "7873",
                        "76212", "7881", "7885", "7888", "811")
                 + cost("6512", "67", "681", "6874", "6881", "6882", "6883", "6884", "6888", "6928"), "+/-", op),
        flx_total("fop", "Fluxos de caixa das actividades operacionais (1)", ["cgo", "pir", "orp"], op),
        # An asset's line names its accounts, the suppliers of investments,
        # and what the year's depreciations, impairments and disposals move
        # between it and the income statement, so that they stay inside the
        # investing activities.
        flx_heading("Fluxos de caixa das actividades de investimento", inv),
        flx_heading("Pagamentos respeitantes a:", inv, 2),
        flx_line("paft", "Activos fixos tangíveis",
                 cost("431", "432", "433", "434", "435", "436", "437", "453", "455") + income("271"), "-", inv, 3),
        flx_line("pai", "Activos intangíveis", cost("441", "442", "443", "444", "446", "454"), "-", inv, 3),
        flx_line("pif", "Investimentos financeiros",
                 cost("411", "412", "413", "414", "415", "451", "266") + income("275"), "-", inv, 3),
        flx_line("poa", "Outros activos", cost("421", "422", "426", "452", "46"), "-", inv, 3),
        flx_heading("Recebimentos provenientes de:", inv, 2),
        flx_line("raft", "Activos fixos tangíveis",
                 income("438", "439", "459", "58", "741", "7612", "7625", "7627", "7871", "7872", "7878")
                 + cost("642", "655", "657", "6871", "6872", "6873", "6878"), "+", inv, 3),
        flx_line("rai", "Activos intangíveis", income("448", "449", "742", "7613", "7626") + cost("643", "656"), "+",
                 inv, 3),
        flx_line("rif", "Investimentos financeiros",
                 income("14", "419", "57", "7623", "771", "772", "785", "7862", "7868", "7884")
                 + cost("653", "661", "662", "685", "686", "6886"), "+", inv, 3),
        flx_line("roa", "Outros activos",
                 income("428", "429", "743", "7611", "7624", "7628", "773") + cost("641", "654", "658", "663"), "+",
                 inv, 3),
        flx_line("rsi", "Subsídios ao investimento", income("593", "7883"), "+", inv, 3),
        flx_line("rjr", "Juros e rendimentos similares", income("791", "798"), "+", inv, 3),
        flx_line("rdv", "Dividendos", income("792"), "+", inv, 3),
        flx_total("fin", "Fluxos de caixa das actividades de investimento (2)",
                  ["paft", "pai", "pif", "poa", "raft", "rai", "rif", "roa", "rsi", "rjr", "rdv"], inv),
        flx_heading("Fluxos de caixa das actividades de financiamento", fin),
        flx_heading("Recebimentos provenientes de:", fin, 2),
        # The loans' receipts and repayments net on one line: a balance
        # cannot tell them apart.
        flx_line("rfo", "Financiamentos obtidos", income("25"), "+", fin, 3),
        flx_line("rrc", "Realizações de capital e de outros instrumentos de capital próprio",
                 income("51", "53", "54", "261", "262"), "+", fin, 3),
        flx_line("rcp", "Cobertura de prejuízos", None, "+", fin, 3),
        flx_line("rdo", "Doações", income("594"), "+", fin, 3),
        # The application of the previous year's result (818 into reserves,
        # retained earnings and dividends to pay) stays inside financing.
        flx_line("rof", "Outras operações de financiamento", income("55", "56", "591", "599", "818"), "+", fin, 3),
        flx_heading("Pagamentos respeitantes a:", fin, 2),
        flx_line("pfo", "Financiamentos obtidos", None, "-", fin, 3),
        flx_line("pjg", "Juros e gastos similares", cost("691", "6921", "698"), "-", fin, 3),
        flx_line("pdv", "Dividendos", cost("263", "264", "265", "89"), "-", fin, 3),
        flx_line("prc", "Reduções de capital e de outros instrumentos de capital próprio", cost("52"), "-", fin, 3),
        flx_line("pof", "Outras operações de financiamento", cost("268", "269"), "-", fin, 3),
        flx_total("ffi", "Fluxos de caixa das actividades de financiamento (3)",
                  ["rfo", "rrc", "rcp", "rdo", "rof", "pfo", "pjg", "pdv", "prc", "pof"], fin),
        flx_cash("Variação de caixa e seus equivalentes (1+2+3)", "F", PT_CASH, key="var"),
        flx_line("edc", "Efeito das diferenças de câmbio", None, "+/-", "", 1),
        flx_cash("Caixa e seus equivalentes no início do período", "A", PT_CASH),
        flx_cash("Caixa e seus equivalentes no fim do período", "C", PT_CASH),
    ]
    return rows


# Angolan PGC: cash and its equivalents are the deposits, the cash in hand
# and the bank transit account (42 to 45, 48); the negotiable securities
# (41) and their provisions (49) are investments.
AO_CASH = ("42", "43", "44", "45", "48")


def fluxos_ao():
    op, inv, fin = ACTIVITIES
    rows = [
        flx_heading("Fluxo de caixa das actividades operacionais", op),
        flx_line("rc", "Recebimentos de clientes",
                 income("61", "62", "3453", "381", "6805") + cost("31", "763", "7805"), "+", op),
        flx_line("pfe", "Pagamentos a fornecedores e empregados",
                 cost("21", "22", "23", "24", "25", "26", "27", "28", "29", "71", "72", "75", "3451", "3452",
                      "7804")
                 + income("32", "36", "343", "64", "663", "6804"), "-", op),
        flx_total("cgo", "Caixa gerada pelas operações", ["rc", "pfe"], op, 2),
        flx_line("jp", "Juros pagos", cost("761", "767"), "-", op),
        flx_line("ilp", "Impostos sobre os lucros pagos", cost("87") + income("341"), "-", op),
        flx_line("orp", "Outros recebimentos e pagamentos operacionais",
                 income("342", "344", "3454", "3455", "3456", "3457", "3458", "3459", "346", "348", "349", "373",
                        "374", "375", "3761", "3762", "3764", "377", "379", "382", "383", "384", "389", "39",
                        "631", "632", "635", "638", "639", "652", "659", "662", "669", "6801", "6806", "6808",
                        "6809", "6810", "6811", "6819", "82", "83", "84", "85")
                 + cost("739", "762", "769", "7801", "7806", "7807", "7808", "7809", "7810", "7811", "7819"),
                 "+/-", op),
        flx_total("fac", "Fluxo de caixa antes da rubrica extraordinária", ["cgo", "jp", "ilp", "orp"], op, 2),
        flx_line("rext", "Fluxo de caixa relacionado com a rubrica extraordinária", income("69", "86") + cost("79"),
                 "+/-", op),
        flx_total("fop", "Caixa líquida proveniente das actividades operacionais (1)", ["fac", "rext"], op),
        flx_heading("Fluxo de caixa das actividades de investimento", inv),
        flx_heading("Recebimentos provenientes de:", inv, 2),
        flx_line("ric", "Imobilizações corpóreas",
                 income("181", "3721", "56", "6802", "6803") + cost("731", "7802", "7803"), "+", inv, 3),
        flx_line("rii", "Imobilizações incorpóreas", income("182", "3722") + cost("732"), "+", inv, 3),
        flx_line("rif", "Investimentos financeiros",
                 income("183", "19", "3723", "41", "49", "666", "667") + cost("764", "765", "766"), "+", inv, 3),
        flx_line("rsi", "Subsídios a investimento", income("634", "3763"), "+", inv, 3),
        flx_line("rjp", "Juros e proveitos similares", income("661", "664"), "+", inv, 3),
        flx_line("rdl", "Dividendos ou lucros recebidos", income("665", "67", "77"), "+", inv, 3),
        flx_heading("Pagamentos respeitantes a:", inv, 2),
        flx_line("pic", "Imobilizações corpóreas",
                 cost("11", "141", "142", "147", "6511", "6514") + income("3711"), "-", inv, 3),
        flx_line("pii", "Imobilizações incorpóreas", cost("12", "148", "6512") + income("3712"), "-", inv, 3),
        flx_line("pif", "Investimentos financeiros", cost("13", "149", "6513") + income("3713"), "-", inv, 3),
        flx_total("fin", "Caixa líquida usada nas actividades de investimento (2)",
                  ["ric", "rii", "rif", "rsi", "rjp", "rdl", "pic", "pii", "pif"], inv),
        flx_heading("Fluxo de caixa das actividades de financiamento", fin),
        flx_heading("Recebimentos provenientes de:", fin, 2),
        flx_line("rac", "Aumentos de capital, prest. suplementares e venda de acções ou quotas próprias",
                 income("51", "52", "53", "54"), "+", fin, 3),
        flx_line("rcp", "Cobertura de prejuízos", None, "+", fin, 3),
        # Receipts and repayments of the loans net on one line.
        flx_line("reo", "Empréstimos obtidos", income("33"), "+", fin, 3),
        flx_line("rsd", "Subsídios à exploração e doações", income("633"), "+", fin, 3),
        flx_heading("Pagamentos respeitantes a:", fin, 2),
        flx_line("prc", "Reduções de capital e prestações suplementares", None, "-", fin, 3),
        flx_line("pca", "Compra de acções ou quotas próprias", None, "-", fin, 3),
        # The application of the previous year's result (88 into reserves,
        # retained earnings and what the participants are owed) stays here.
        flx_line("pdl", "Dividendos ou lucros pagos", cost("35", "55", "57", "58", "81", "88", "89"), "-", fin, 3),
        flx_line("peo", "Empréstimos obtidos", None, "-", fin, 3),
        flx_line("plf", "Amortização de contratos de locação financeira", None, "-", fin, 3),
        flx_line("pjc", "Juros e custos similares", None, "-", fin, 3),
        flx_total("ffi", "Caixa líquida usada nas actividades de financiamento (3)",
                  ["rac", "rcp", "reo", "rsd", "prc", "pca", "pdl", "peo", "plf", "pjc"], fin),
        flx_cash("Aumento líquido de caixa e seus equivalentes (1+2+3)", "F", AO_CASH, key="var"),
        flx_cash("Caixa e seus equivalentes no início do período", "A", AO_CASH),
        flx_cash("Caixa e seus equivalentes no fim do período", "C", AO_CASH),
    ]
    return rows


# --- IES, annex A: balance sheet (table 04) and income statement ------------
#
# The annex's forms follow the old POC presentation (gross amount and
# amortisations/adjustments columns; costs and income in the order of the
# POC income statement); the SNC accounts are placed on its cells.


def a4_heading(text, side, group):
    return Row(text, kind="T", cell="", side=side, depth=1, bold=True, tipo="", group=group,
               ab=False, aa=False)


def a4_asset(cell, text, group, debtors=(), net=()):
    """An asset cell. Its four lists are the gross pair (A4_contasSD_AB,
    A4_contasSC_AB) and the amortisations and adjustments pair
    (A4_contasSD_AA, A4_contasSC_AA), kept here as Lists (sd, sc, msd,
    msc), so that the net amount, gross less adjustments, reads as any
    other row. The `net` accounts (fixed assets, investments, inventories,
    their depreciations and impairments) count whole on the cell, as the
    balance sheet nets them: their debit balances in the gross column,
    their credit balances in the other. The `debtors` count by their debit
    balances alone: their credit balances are a liability cell's."""
    debit = list(debtors) + list(net)
    credit = list(net)
    return Row(text, Lists(sd=debit, msc=credit), kind="C", cell=cell, side="A", depth=2, bold=False, tipo="",
               group=group, ab=True, aa=bool(credit))


def a4_liability(cell, text, group, credit=(), debit=(), tipo=""):
    """A capital or liability cell: its accounts' credit balances, or
    (a deduction, tipo "-") their debit balances."""
    return Row(text, Lists(sd=list(debit), sc=list(credit)), kind="C", cell=cell, side="P", depth=2, bold=False,
               tipo=tipo, group=group, ab=True, aa=False)


def a4_result(cell, text, group, codes):
    """A results cell (A0288, A0289): the program reads the balance of its
    accounts, credit less debit, so that a loss is a negative amount."""
    return Row(text, Lists(sc=list(codes)), kind="C", cell=cell, side="P", depth=2, bold=False, tipo="",
               group=group, ab=True, aa=False, result=True)


def balanco_a04():
    ii, ic, ifi = "Imobilizações incorpóreas", "Imobilizações corpóreas", "Investimentos financeiros"
    ex, dt, tn = "Existências", "Dívidas de terceiros - curto prazo", "Títulos negociáveis"
    db, ad = "Depósitos bancários e caixa", "Acréscimos e diferimentos"
    cp, pr, dtp, adp = "Capital próprio", "Provisões", "Dívidas a terceiros - curto prazo", "Acréscimos e diferimentos"
    rows = [
        a4_heading("ACTIVO", "A", ""),
        a4_heading("Imobilizado", "A", ""),
        a4_heading(ii, "A", ii),
        a4_asset("A0201", "Despesas de instalação", ii),
        a4_asset("A0202", "Despesas de investigação e de desenvolvimento", ii, net=["442"]),
        a4_asset("A0203", "Propriedade industrial e outros direitos", ii, net=["443", "444", "446", "448", "449"]),
        a4_asset("A0204", "Trespasses", ii, net=["441"]),
        a4_asset("A0205", "Imobilizações em curso", ii, net=["454"]),
        a4_heading(ic, "A", ic),
        a4_asset("A0207", "Terrenos e recursos naturais", ic, net=["431"]),
        a4_asset("A0208", "Edifícios e outras construções", ic, net=["432"]),
        a4_asset("A0209", "Equipamento básico", ic, net=["433"]),
        a4_asset("A0210", "Equipamento de transporte", ic, net=["434"]),
        a4_asset("A0212", "Equipamento administrativo", ic, net=["435"]),
        a4_asset("A0214", "Outras imobilizações corpóreas", ic, net=["436", "437", "438", "439"]),
        a4_asset("A0215", "Imobilizações em curso", ic, net=["453", "459"]),
        a4_asset("A0216", "Adiantamentos por conta de imobilizações corpóreas", ic, net=["455"]),
        a4_heading(ifi, "A", ifi),
        a4_asset("A0217", "Partes de capital em empresas do grupo", ifi, net=["4111", "4112"]),
        a4_asset("A0218", "Empréstimos a empresas do grupo", ifi, net=["4113"]),
        a4_asset("A0219", "Partes de capital em empresas associadas", ifi, net=["4121", "4122", "4131", "4132"]),
        a4_asset("A0220", "Empréstimos a empresas associadas", ifi, net=["4123", "4133"]),
        a4_asset("A0221", "Títulos e outras aplicações financeiras", ifi, net=["4141", "415", "419"]),
        a4_asset("A0222", "Outros empréstimos concedidos", ifi, net=["4142"]),
        a4_asset("A0223", "Imobilizações em curso", ifi, net=["451"]),
        a4_asset("A0225", "Investimentos em imóveis", ifi, net=["42", "452"]),
        a4_heading("Circulante", "A", ""),
        a4_heading(ex, "A", ex),
        a4_asset("A0226", "Matérias-primas, subsidiárias e de consumo", ex, net=["33"]),
        a4_asset("A0227", "Produtos e trabalhos em curso", ex, net=["36"]),
        a4_asset("A0228", "Subprodutos, desperdícios, resíduos e refugos", ex, net=["35"]),
        a4_asset("A0229", "Produtos acabados e intermédios", ex, net=["34", "37"]),
        a4_asset("A0230", "Mercadorias", ex, net=["31", "32", "38"]),
        a4_asset("A0231", "Adiantamentos por conta de compras", ex, net=["39"]),
        a4_heading(dt, "A", dt),
        a4_asset("A0233", "Clientes, c/c", dt, ["211", "218"], ["219"]),
        a4_asset("A0234", "Clientes - títulos a receber", dt, ["212"]),
        a4_asset("A0238", "Outros accionistas (sócios)", dt, ["263", "264", "265", "266", "268"], ["269"]),
        a4_asset("A0239", "Adiantamentos a fornecedores", dt, ["221", "222", "225", "228"], ["229"]),
        a4_asset("A0240", "Adiantamentos a fornecedores de imobilizado", dt, ["271"]),
        a4_asset("A0241", "Estado e outros entes públicos", dt, ["24"]),
        # Also the debit balances of the capital, reserve and provision
        # accounts, which the annex's capital cells cannot take.
        a4_asset("A0242", "Outros devedores", dt,
                 ["231", "232", "237", "238", "25", "273", "275", "276", "278",
                  "51", "53", "54", "55", "57", "58", "59", "29"],
                 ["239", "279", "46"]),
        a4_asset("A0243", "Subscritores de capital", dt, ["261", "262"]),
        a4_heading(tn, "A", tn),
        a4_asset("A0244", "Títulos negociáveis", tn, ["141", "142"]),
        a4_asset("A0245", "Outras aplicações de tesouraria", tn, ["143"]),
        a4_heading(db, "A", db),
        a4_asset("A0246", "Depósitos bancários", db, ["12", "13"]),
        a4_asset("A0247", "Caixa", db, ["11"]),
        a4_heading(ad, "A", ad),
        a4_asset("A0248", "Acréscimos de proveitos", ad, ["272"]),
        a4_asset("A0249", "Custos diferidos", ad, ["28"]),
        a4_asset("A0250", "Activos por impostos diferidos", ad, ["2741", "2742"]),
        a4_heading("CAPITAL PRÓPRIO E PASSIVO", "P", ""),
        a4_heading(cp, "P", cp),
        a4_liability("A0280", "Capital", cp, ["51", "261", "262"]),
        a4_liability("A0281", "Acções (quotas) próprias", cp, debit=["52"], tipo="-"),
        a4_liability("A0282", "Prestações suplementares", cp, ["53"]),
        a4_liability("A0283", "Prémios de emissão de acções (quotas)", cp, ["54"]),
        a4_liability("A0284", "Ajustamentos de partes de capital em filiais e associadas", cp, ["57"]),
        a4_liability("A0285", "Reservas de reavaliação", cp, ["58"]),
        a4_liability("A0286", "Reservas legais", cp, ["551"]),
        a4_liability("A0287", "Reservas estatutárias", cp, []),
        a4_liability("A0290", "Reservas contratuais", cp, []),
        # With the credit balances of the own shares and of the dividends
        # paid in advance, whose debit balances are deductions below.
        a4_liability("A0291", "Outras reservas", cp, ["552", "59", "52", "89"]),
        a4_result("A0288", "Resultados transitados", cp, ["56"]),
        # The year's result before the year-end transfers (classes 6 and 7)
        # and after them (81), as the balance sheet's result line.
        a4_result("A0289", "Resultado líquido do exercício", cp, ["6", "7", "81"]),
        a4_liability("A0292", "Dividendos antecipados", cp, debit=["89"], tipo="-"),
        a4_heading("Passivo", "P", ""),
        a4_heading(pr, "P", pr),
        a4_liability("A0260", "Provisões para pensões", pr, ["273"]),
        a4_liability("A0261", "Provisões para impostos", pr, ["291"]),
        a4_liability("A0262", "Outras provisões", pr, ["292", "293", "294", "295", "296", "297", "298"]),
        a4_heading(dtp, "P", dtp),
        a4_liability("A0264", "Empréstimos por obrigações", dtp, ["252"]),
        a4_liability("A0265", "Dívidas a instituições de crédito", dtp, ["11", "12", "13", "251"]),
        a4_liability("A0266", "Fornecedores, c/c", dtp, ["221", "228"]),
        a4_liability("A0267", "Fornecedores - facturas em recepção e conferência", dtp, ["225"]),
        a4_liability("A0268", "Fornecedores - títulos a pagar", dtp, ["222"]),
        a4_liability("A0269", "Fornecedores de imobilizado, c/c", dtp, ["271"]),
        a4_liability("A0271", "Outros accionistas (sócios)", dtp, ["253", "263", "264", "265", "266", "268"]),
        a4_liability("A0272", "Adiantamentos de clientes", dtp, ["211", "212", "218", "276"]),
        a4_liability("A0273", "Outros empréstimos obtidos", dtp, ["254", "258"]),
        a4_liability("A0274", "Estado e outros entes públicos", dtp, ["24"]),
        a4_liability("A0275", "Outros credores", dtp, ["141", "142", "143", "231", "232", "237", "238", "275", "278"]),
        a4_heading(adp, "P", adp),
        a4_liability("A0276", "Acréscimos de custos", adp, ["272"]),
        a4_liability("A0277", "Proveitos diferidos", adp, ["28"]),
        a4_liability("A0278", "Passivos por impostos diferidos", adp, ["2741", "2742"]),
    ]
    return rows


def cell_row(cell, text, lists=None, total=""):
    return Row(text, lists, cell=cell, total=total)


# The annexes' cells: a cost takes the debit balance of its accounts, an
# income the credit balance; a subtotal cell is computed by the program.
def c(cell, text, *codes):
    return cell_row(cell, text, Lists(sd=codes))


def p(cell, text, *codes):
    return cell_row(cell, text, Lists(sc=codes))


def s(cell, text):
    return cell_row(cell, text, total="S")


def dr_anexo_a():
    # Costs take the debit balance, income the credit balance (A3_ContasSD,
    # A3_ContasSC), as the annex shows them; the subtotal cells are
    # computed by the program.
    return [
        c("A0101", "Custo das merc. vendidas e mat. consumidas: Mercadorias", "611"),
        c("A0102", "Custo das merc. vendidas e mat. consumidas: Matérias", "612", "613"),
        c("A0103", "Fornecimentos e serviços externos", "62"),
        c("A0104", "Custos com o pessoal: Remunerações", "631", "632"),
        c("A0105", "Custos com o pessoal: Encargos sociais - Pensões", "633"),
        c("A0106", "Custos com o pessoal: Encargos sociais - Outros", "634", "635", "636", "637", "638"),
        c("A0107", "Amortizações do imobilizado corpóreo e incorpóreo", "64"),
        c("A0108", "Ajustamentos", "65"),
        c("A0109", "Provisões", "67"),
        c("A0110", "Impostos", "681"),
        c("A0111", "Outros custos e perdas operacionais", "682", "683", "684", "688"),
        s("A0112", "(A)"),
        c("A0113", "Perdas em empresas do grupo e associadas", "685"),
        c("A0114", "Amortizações e ajustam. de aplicações e invest. financeiros", "66"),
        c("A0115", "Juros e custos similares: Empresas do grupo"),
        c("A0116", "Juros e custos similares: Outros", "686", "69"),
        s("A0117", "(C)"),
        c("A0118", "Custos e perdas extraordinários", "687"),
        s("A0119", "(E)"),
        c("A0120", "Imposto sobre o rendimento do exercício", "812"),
        s("A0121", "(G)"),
        s("A0122", "Resultado líquido do exercício"),
        s("A0123", "Total dos custos e do resultado"),
        p("A0124", "Vendas: Mercadorias", "711", "716", "717", "718"),
        p("A0125", "Vendas: Produtos", "712", "713", "714"),
        p("A0126", "Prestações de serviços", "72"),
        p("A0127", "Variação da produção", "73"),
        p("A0128", "Trabalhos para a própria empresa", "74"),
        p("A0129", "Proveitos suplementares", "781"),
        p("A0130", "Subsídios à exploração", "75"),
        p("A0131", "Outros proveitos e ganhos operacionais", "782", "783", "784", "788"),
        p("A0132", "Reversões de amortizações e ajustamentos", "76"),
        s("A0133", "(B)"),
        p("A0134", "Ganhos em empresas do grupo e associadas", "785"),
        p("A0135", "Rendimentos de participações de capital", "792"),
        p("A0136", "Rend. de títulos e outras aplic. financeiras: Empresas grupo"),
        p("A0137", "Rend. de títulos e outras aplic. financeiras: Outros", "77", "786"),
        p("A0138", "Outros juros e proveitos similares: Empresas do grupo", "7913", "7914"),
        p("A0139", "Outros juros e proveitos similares: Outros", "7911", "7912", "7915", "7918", "798"),
        s("A0140", "(D)"),
        p("A0141", "Proveitos e ganhos extraordinários", "787"),
        s("A0142", "(F)"),
        s("A0143", "Resultados operacionais: (B) - (A)"),
        s("A0144", "Resultados financeiros: (D - B) - (C - A)"),
        s("A0145", "Resultados correntes: (D) - (C)"),
        s("A0146", "Resultados antes de impostos: (F) - (E)"),
        s("A0147", "Resultado líquido do exercício: (F) - (G)"),
    ]


def dr_anexo_i():
    return [
        p("I101", "Vendas de mercadorias", "711", "716", "717", "718"),
        p("I102", "Vendas de produtos", "712", "713", "714"),
        p("I103", "Prestações de serviços", "72"),
        s("I104", "Total das vendas e prestações de serviços"),
        p("I105", "Variação da produção", "73"),
        p("I106", "Trabalhos para a própria empresa", "74"),
        p("I107", "Proveitos suplementares", "781"),
        p("I108", "Subsídios à exploração", "75"),
        p("I109", "Outros proveitos e ganhos operacionais", "782", "783", "784", "788"),
        p("I135", "Reversões de amortizações e ajustamentos", "76"),
        p("I110", "Proveitos e ganhos financeiros", "77", "785", "786", "79"),
        p("I111", "Proveitos e ganhos extraordinários", "787"),
        s("I112", "Total dos proveitos"),
        c("I113", "Custo das mercadorias vendidas e das matérias consumidas", "61"),
        c("I114", "Fornecimentos e serviços externos", "62"),
        c("I115", "Custos com o pessoal", "63"),
        c("I116", "Amortizações do exercício", "64"),
        c("I117", "Ajustamentos e provisões", "65", "67"),
        c("I118", "Impostos", "681"),
        c("I119", "Outros custos e perdas operacionais", "682", "683", "684", "688"),
        c("I120", "Custos e perdas financeiros", "66", "685", "686", "69"),
        c("I121", "Custos e perdas extraordinários", "687"),
        s("I122", "Total dos custos"),
        c("I123", "Imposto sobre o rendimento do período", "812"),
        s("I124", "Resultado líquido do período"),
    ]


# --- Writing -----------------------------------------------------------------


def yes_no(b):
    return "1" if b else "0"


WIDTHS = {"BC_Descritivo": 70, "BC_Grupo": 30, "DN_Descritivo": 80, "DF_Descritivo": 80, "FC_Descritivo": 80,
          "FC_Grupo": 50, "A4_Descritivo": 60, "A4_Grupo": 40, "A3_Descritivo": 60, "I5_Descricao": 60}


def check_widths(header, records):
    for record in records:
        for field, value in zip(header, record):
            if field in WIDTHS and len(str(value)) > WIDTHS[field]:
                raise SystemExit(f"{field} \"{value}\" is longer than {WIDTHS[field]} characters")


def write_balanco(rows, name):
    header = ["BC_Ordem", "BC_AouP", "BC_NivelA", "BC_NivelB", "BC_Total", "BC_Tipo", "BC_Grupo",
              "BC_Descritivo", "BC_ContasSD", "BC_ContasSC", "BC_ContasMenosSD", "BC_ContasMenosSC",
              "BC_Diferente_1"]
    records = []
    for i, r in enumerate(rows, 1):
        f = r.fields
        memos = r.lists.memos() if r.lists is not None else ["", "", "", ""]
        records.append([i * 10, f["side"], str(f["depth"]), "N" if f["bold"] else "", f["kind"], f["tipo"],
                        f["group"], r.text] + memos + ["0"])
    check_widths(header, records)
    return to_csv(header, records)


def write_resultados(rows, prefix):
    header = [f"{prefix}_Ordem", f"{prefix}_Total", f"{prefix}_Nivel", f"{prefix}_Tipo", f"{prefix}_Descritivo",
              f"{prefix}_ContasSD", f"{prefix}_ContasSC", f"{prefix}_ContasMenosSD", f"{prefix}_ContasMenosSC",
              f"{prefix}_Diferente_1"]
    records = []
    for i, r in enumerate(rows, 1):
        f = r.fields
        memos = r.lists.memos() if r.lists is not None else ["", "", "", ""]
        records.append([i * 10, f["kind"], f["nivel"], f["tipo"], r.text] + memos + ["0"])
    check_widths(header, records)
    return to_csv(header, records)


def write_fluxos(rows):
    header = ["FC_Ordem", "FC_Total", "FC_NivelA", "FC_NivelB", "FC_Tipo", "FC_Grupo", "FC_Descritivo",
              "FC_ContasSD", "FC_ContasSC", "FC_ContasMenosSD", "FC_ContasMenosSC", "FC_Diferente_1"]
    records = []
    for i, r in enumerate(rows, 1):
        f = r.fields
        memos = r.lists.memos() if r.lists is not None else ["", "", "", ""]
        records.append([i * 10, f["kind"], str(f["depth"]), "N" if f["bold"] else "", f["tipo"], f["group"],
                        r.text] + memos + ["0"])
    check_widths(header, records)
    return to_csv(header, records)


def write_a04(rows):
    header = ["A4_Ordem", "A4_Quadro", "A4_Total", "A4_NivelA", "A4_NivelB", "A4_Tipo", "A4_AouP", "A4_Grupo",
              "A4_Descritivo", "A4_PedeAB", "A4_PedeAA", "A4_contasSD_AB", "A4_contasSC_AB", "A4_contasSD_AA",
              "A4_contasSC_AA"]
    records = []
    for i, r in enumerate(rows, 1):
        f = r.fields
        memos = r.lists.memos() if r.lists is not None else ["", "", "", ""]
        records.append([i * 10, f["cell"], f["kind"], str(f["depth"]), "N" if f["bold"] else "", f["tipo"],
                        f["side"], f["group"], r.text, yes_no(f["ab"]), yes_no(f["aa"])] + memos)
    check_widths(header, records)
    return to_csv(header, records)


def write_cells(rows, prefix, description_field, order_step=10):
    header = [f"{prefix}_Ordem", f"{prefix}_Quadro", f"{prefix}_Total", description_field,
              f"{prefix}_ContasSD", f"{prefix}_ContasSC", f"{prefix}_ContasMenosSD", f"{prefix}_ContasMenosSC"]
    records = []
    for i, r in enumerate(rows, 1):
        memos = r.lists.memos() if r.lists is not None else ["", "", "", ""]
        records.append([i * order_step, r.fields["cell"], r.fields["total"], r.text] + memos)
    check_widths(header, records)
    return to_csv(header, records)


# --- Checks of the identities, account by account ---------------------------


def find(rows, text):
    found = [r for r in rows if r.text == text and r.lists is not None]
    if len(found) != 1:
        raise SystemExit(f"no single computed row \"{text}\"")
    return found[0]


def check_balance_sheet(chart, rows, name, excluded_classes=()):
    """Total assets less total equity and liabilities is every movement
    account's balance once: its debit balance added once, its credit
    balance subtracted once."""
    assets = find(rows, "Total do activo").lists
    liabilities = [r for r in rows if r.fields.get("tipo") == "T" and r.fields.get("side") == "P"][0].lists
    diff = assets + liabilities.negated()
    for code, (d, c) in chart.coefficients(diff, "split").items():
        want = (0, 0) if code[0] in excluded_classes else (1, -1)
        if (d, c) != want:
            raise SystemExit(f"{name}: account {code} counts ({d}, {c}) times in assets less liabilities")


def check_result(chart, rows, name, result_text, reference, label):
    mine = chart.coefficients(find(rows, result_text).lists, "net")
    if mine != reference:
        wrong = sorted(c for c in mine if mine[c] != reference[c])
        raise SystemExit(f"{name}: the net result differs from {label} on the accounts {wrong[:10]}")


def net_of_split(chart, lists):
    """The balance-sheet result line read as balances: credit less debit."""
    result = {}
    for code, (d, c) in chart.coefficients(lists, "split").items():
        if d != -c:
            raise SystemExit(f"result line: account {code} does not count its whole balance")
        result[code] = c
    return result


def check_annex_balance_sheet(chart, rows, name):
    """Every movement account counts once in total assets less total
    capital and liabilities, whatever the side of its balance: its debit
    balance added once and its credit balance subtracted once. An asset
    cell is its gross column less its other column; a deduction cell
    (tipo "-") takes from the capital; a results cell is the balance of its
    accounts, credit less debit."""
    total = {code: [0, 0] for code in chart.movement}
    for row in rows:
        if row.lists is None:
            continue
        f = row.fields
        if f.get("result"):
            both = Lists(sc=row.lists.sd + row.lists.sc)
            coefficients = {code: (-c, c) for code, (_, c) in chart.coefficients(both, "split").items()}
        else:
            coefficients = chart.coefficients(row.lists, "split")
        sign = 1 if f["side"] == "A" or f["tipo"] == "-" else -1
        for code, (d, c) in coefficients.items():
            total[code][0] += sign * d
            total[code][1] += sign * c
    for code, (d, c) in total.items():
        if (d, c) != (1, -1):
            raise SystemExit(f"{name}: account {code} counts ({d}, {c}) times in assets less liabilities")


def check_cash_flow(chart, rows, name, cash, excluded_classes=()):
    """The cash at the start, the change and the cash at the end name the
    cash accounts; every other movement account's flow counts once in the
    three activity totals, and every activity line is in one of them."""
    for kind, text in (("A", "no início do período"), ("C", "no fim do período"), ("F", CHANGE_IN_CASH)):
        found = [r for r in rows if r.fields["kind"] == kind and r.text.endswith(text)]
        if len(found) != 1 or found[0].lists.codes() != list(cash) or found[0].lists.sd != list(cash):
            raise SystemExit(f"{name}: no single row \"...{text}\" ({kind}) of the cash accounts")
    totals = Lists()
    for reference in ACTIVITY_TOTALS:
        found = [r for r in rows if r.text.endswith(reference) and r.lists is not None]
        if len(found) != 1:
            raise SystemExit(f"{name}: no single activity total \"{reference}\"")
        totals = totals + found[0].lists
    lines = Lists()
    for row in rows:
        if row.fields["kind"] == "F" and row.parts is None and row.lists is not None and row.key != "var":
            lines = lines + row.lists
    for label, lists in (("the activity totals", totals), ("the activity lines", lines)):
        for code, times in chart.coefficients(lists, "net").items():
            want = 0 if code.startswith(tuple(cash)) or code[0] in excluded_classes else 1
            if times != want:
                raise SystemExit(f"{name}: account {code} counts {times} times in {label}")


def cells_lists(rows, cells, sign):

    total = Lists()
    for r in rows:
        if r.fields["cell"] in cells and r.lists is not None:
            total = total + (r.lists if sign > 0 else r.lists.negated())
    return total


def main(seed_folder):
    pt = Chart(os.path.join(seed_folder, "company", "PLA_GER.csv"))
    ao = Chart(os.path.join(seed_folder, "company", "PLA_GER_AO.csv"))

    statements = {
        "TabBalCon": (pt, balanco_pt()),
        "AO_TabBalCon": (ao, balanco_ao()),
        "TabDemNat": (pt, dr_naturezas_pt()),
        "TabDemFun": (pt, dr_funcoes_pt()),
        "AO_TabDemNat": (ao, dr_naturezas_ao()),
        "TabFluxos": (pt, fluxos_pt()),
        "AO_TabFluxos": (ao, fluxos_ao()),
        "TabBalA04": (pt, balanco_a04()),
        "TabDemA03": (pt, dr_anexo_a()),
        "TabDemI05": (pt, dr_anexo_i()),
    }
    for name, (chart, rows) in statements.items():
        resolve(rows)
        chart.check_codes(name, rows)

    check_balance_sheet(pt, statements["TabBalCon"][1], "TabBalCon")
    check_balance_sheet(ao, statements["AO_TabBalCon"][1], "AO_TabBalCon", excluded_classes=("9",))

    pt_result = net_of_split(pt, find(statements["TabBalCon"][1], "Resultado líquido do período").lists)
    check_result(pt, statements["TabDemNat"][1], "TabDemNat", "Resultado líquido do período", pt_result,
                 "the balance sheet")
    check_result(pt, statements["TabDemFun"][1], "TabDemFun", "Resultado líquido do período", pt_result,
                 "the balance sheet")
    ao_result = net_of_split(ao, find(statements["AO_TabBalCon"][1], "Resultado líquido do exercício").lists)
    check_result(ao, statements["AO_TabDemNat"][1], "AO_TabDemNat", "Resultados líquidos do exercício", ao_result,
                 "the balance sheet")

    # The annexes' results, before the year-end transfers (811, 818).
    before_closing = {c: (0 if c.startswith(("811", "818")) else v) for c, v in pt_result.items()}
    a3 = statements["TabDemA03"][1]
    a3_costs = [f"A01{n:02d}" for n in list(range(1, 12)) + [13, 14, 15, 16, 18, 20]]
    a3_income = [f"A01{n:02d}" for n in list(range(24, 33)) + list(range(34, 40)) + [41]]
    a3_net = cells_lists(a3, a3_income, 1) + cells_lists(a3, a3_costs, -1)
    # Income cells read credit less debit, costs debit less credit: as
    # balances the annex's result is income less costs.
    if pt.coefficients(a3_net, "net") != before_closing:
        raise SystemExit("TabDemA03: the net result does not take every income and expense account once")
    i5 = statements["TabDemI05"][1]
    i5_income = ["I101", "I102", "I103", "I105", "I106", "I107", "I108", "I109", "I135", "I110", "I111"]
    i5_costs = [f"I1{n}" for n in range(13, 22)] + ["I123"]
    i5_net = cells_lists(i5, i5_income, 1) + cells_lists(i5, i5_costs, -1)
    if pt.coefficients(i5_net, "net") != before_closing:
        raise SystemExit("TabDemI05: the net result does not take every income and expense account once")

    check_annex_balance_sheet(pt, statements["TabBalA04"][1], "TabBalA04")
    check_cash_flow(pt, statements["TabFluxos"][1], "TabFluxos", PT_CASH)
    check_cash_flow(ao, statements["AO_TabFluxos"][1], "AO_TabFluxos", AO_CASH, excluded_classes=("9",))

    common = os.path.join(seed_folder, "common")
    files = {
        "TabBalCon": write_balanco(statements["TabBalCon"][1], "TabBalCon"),
        "AO_TabBalCon": write_balanco(statements["AO_TabBalCon"][1], "AO_TabBalCon"),
        "TabDemNat": write_resultados(statements["TabDemNat"][1], "DN"),
        "AO_TabDemNat": write_resultados(statements["AO_TabDemNat"][1], "DN"),
        "TabDemFun": write_resultados(statements["TabDemFun"][1], "DF"),
        "TabFluxos": write_fluxos(statements["TabFluxos"][1]),
        "AO_TabFluxos": write_fluxos(statements["AO_TabFluxos"][1]),
        "TabBalA04": write_a04(statements["TabBalA04"][1]),
        "TabDemA03": write_cells(statements["TabDemA03"][1], "A3", "A3_Descritivo"),
        "TabDemI05": write_cells(statements["TabDemI05"][1], "I5", "I5_Descricao"),
    }
    for name, text in files.items():
        with open(os.path.join(common, name + ".csv"), "w", encoding="utf-8", newline="") as f:
            f.write(text)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "System", "Data", "seed"))
