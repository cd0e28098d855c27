#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// The read-only mirror queries of the reference and definition tables of
// the common database, and how each is kept in step with its editable
// table.

// The column of the automated-entry lines' mirror that carries the row id
// of the line: the lines have no unique key, and two equal lines of a
// group must still be told apart.
inline constexpr const char *kCampoLinhaAuto = "AD_RowId";
// The parameter of the automated-entry lines' mirror: the group code.
inline constexpr const char *kParametroCodigoAuto = ":P_Codigo";

struct DefinicaoEspelho {
    QString nome;      // "mQ_TabLan"
    int tagFonte = 0;  // the Tag of its data source (1011 ...)
    QString tabela;    // the editable table ("tbTabLan")
    int tagTabela = 0; // the Tag of the editable table (2011 ...)
    QString sql;       // the fixed query; values bound from `params`
    QVariantMap params;
    // The fields that put the editable table on the mirror's row (the
    // table's leading index fields); kCampoLinhaAuto stands for the row id.
    QStringList chave;
    // Read again after a post or delete on the editable table.
    bool segueGravacoes = false;
};

// The thirteen mirrors, in the order of their Tags.
const QList<DefinicaoEspelho> &DefinicoesEspelhos();
// The mirror of a data-source Tag or of an editable table's Tag; null
// when there is none.
const DefinicaoEspelho *EspelhoPorTagFonte(int tagFonte);
const DefinicaoEspelho *EspelhoPorTagTabela(int tagTabela);

// What the tables frame enables after a definition table's mirror moved.
// The frame applies it only while it shows that table's tab.
struct ControlosDefinicao {
    int tag = 0; // the mirror's data-source Tag (1015 ... 1020)
    // 1015-1018: the four account lists and their picker buttons, and the
    // previous-year check box, when the row's total type is "C" (on the
    // cash flows, 1016, also "A" and "F");
    // 1020: the lists and buttons when the row's A3_Quadro is neither
    // empty nor "A0122".
    bool listas = false;
    // 1015-1018: the previous-year panel or splitter (type "C" and the
    // row's previous-year flag set).
    bool painelAnoAnterior = false;
    // 1019: the lists of the current and of the previous year.
    bool listasAB = false;
    bool listasAA = false;
};

// The controls of mirror `tagFonte` for the values of its row: `tipoTotal`
// (the mirror's ..._Total), `diferenteAnoAnterior` (the table's
// ..._Diferente_1), `pedeAB`/`pedeAA` (A4_PedeAB, A4_PedeAA) and `quadro`
// (the table's A3_Quadro).
ControlosDefinicao ControlosParaLinha(int tagFonte, const QString &tipoTotal, bool diferenteAnoAnterior, bool pedeAB,
                                      bool pedeAA, const QString &quadro);

// The header above an automated-entry group's lines.
QString TextoCabecalhoDetalhesAuto(const QString &codigo, const QString &descricao);
