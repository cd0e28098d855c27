#pragma once

#include "platform/db/cursor_model.h"

#include <QColor>
#include <QList>
#include <QString>

#include <array>
#include <optional>

// The nine definition tables of the statements as the tables frame edits
// them: which tab and page shows each, its list, its four account lists
// (and the previous year's), its buttons and its statement.

// The row look a definition list gives its rows.
enum class CoresDefinicao { Nenhuma, BalCon, Fluxos, DemFun, BalA04, DemA03 };

struct DefinicaoPagina {
    QString nome;       // "IvaMes": the page's handlers are IvaMesBtnClick, ...
    QString titulo;     // "IVA Periódico"
    int aba = 0;        // the frame's tab (4 to 8)
    int pagina = -1;    // the page of the statements or annual-return tab; -1 none
    int tagEspelho = 0; // the mirror's data-source Tag (1013 ...)
    QList<db::CursorColumn> colunas;
    QString campoTipo;   // the type column, in a light grey font
    QString campoCodigo; // shown before the description; empty for none
    QString campoDescricao;
    std::array<QString, 4> listas;            // lists 1 to 4 of the current year
    std::array<QString, 4> listasAnoAnterior; // lists 5 to 8; empty when the table has none
    QString campoDiferente;                   // the previous-year flag; empty for none
    QString grupoSomar;                       // captions of the two pairs of lists
    QString grupoSubtrair;
    QString tituloDevedor; // captions of the debit and the credit list of a pair
    QString tituloCredor;
    int botoesEscolher = 2;         // "Escolher conta" beside lists 1..n
    bool subtrairBloqueado = false; // lists 3 and 4 locked until "Permitir o acesso ..." is ticked
    QString dialogoMapa;            // the statement's dialog ("TFormMapaIvaMes")
    int tagImprimirTabela = 0;      // 401, 501, 801; 0 none
    int alturaDetalhes = 210;
    int tagAjuda = 0;
    bool detalhesDeInicio = false; // the details show when the page is made
    CoresDefinicao cores = CoresDefinicao::Nenhuma;

    bool temAnoAnterior() const { return !campoDiferente.isEmpty(); }
};

// The nine pages, in the order of their tabs and pages.
const QList<DefinicaoPagina> &DefinicoesPaginas();
const DefinicaoPagina *DefinicaoPorNome(const QString &nome);

// The look of a row of a definition list: font, text colour and
// background (nothing keeps the list's own). `janela` and `textoJanela`
// are the window's background and text colours.
struct AspectoLinhaDefinicao {
    bool negrito = false;
    bool italico = false;
    std::optional<QColor> letra;
    std::optional<QColor> fundo;
};
AspectoLinhaDefinicao AspectoDaLinha(CoresDefinicao cores, const QString &total, const QString &quadro,
                                     const QColor &janela, const QColor &textoJanela);

// The shaded background of the total rows.
inline const QColor kFundoTotais{248, 244, 240};
