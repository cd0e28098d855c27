#pragma once

#include "reports/dialogs/pedido_mapa.h"
#include "reports/runner/contexto_mapa.h"

#include <QString>

class QWidget;

// What the report windows print in when they are handed no context: the
// program's. The report runner itself reads no window; these read the
// main window, the identity object, the application module and the
// database module for it.

// The program's context: the main window's company-year and period, the
// identity object's settings and user, the application module's developer
// toggles, the wait popup, and the database module's connections and
// chart cursors.
ContextoMapa ContextoMapaDoPrograma();

// Developer toggles of the report-style menu, as the program's context
// reads them.
bool ModoEditarMapa();
bool ModoMostrarResultados();

// The report runner's routines (report_runner.h, pedido_mapa.h) in the
// program's context.
bool PrepareReport(const QString &templateFile, bool doublePass, bool applyMargins);
bool ShowReport(bool prepare);
void MapasOnClose();
void DropMapasTables();
bool ImprimirMapaConsulta(const PedidoMapa &pedido, QWidget *owner = nullptr);

// Makes the bank frame print its reconciliation through the report
// runner, in the program's context.
void RegistarImpressaoBancos();
