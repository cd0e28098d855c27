#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

// What a query-driven report dialog asks to print: the report's name
// (its layout), the query file's name when it differs, the query's
// parameters and the dialog's own variables, in the order they are set.
// A text variable is a QString (handed over quoted), a number an integer,
// a flag a bool.
struct PedidoMapa {
    QString nomeMapa;
    QString nomeQuery; // empty: the report's name
    bool doublePass = false;
    // The progress window of the query is up from its start, not only
    // when it takes more than a moment.
    bool esperar = false;
    // The chart (0 general, 1 analytic, 2 cost centres) whose lookup data
    // set follows the query's "Conta" while the report is shown; -1 none.
    int planoDetalhe = -1;
    QList<QPair<QString, QVariant>> parametros;
    QList<QPair<QString, QVariant>> variaveis;

    QString query() const { return nomeQuery.isEmpty() ? nomeMapa : nomeQuery; }
};

class QWidget;
struct ContextoMapa;

// Prints a query-driven report: the layout must exist (outside developer
// mode) and so must the query file; the query runs with its parameters,
// then the runner prepares the layout, the dialog's variables follow
// under " Opções deste mapa" and the preview opens. False when it stopped
// (the user has been told why) or the user cancelled the query.
bool ImprimirMapaConsulta(const PedidoMapa &pedido, const ContextoMapa &contexto, QWidget *owner = nullptr);
