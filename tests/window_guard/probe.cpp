// Built with the flags of a logic library, this file must not compile: it
// includes a header of Qt Widgets, one of Qt Print Support and one of each
// window library.
#include <QDialog>
#include <QPrintDialog>

#include "core/main_window/form1.h"
#include "exchange/developer/form_develop.h"
#include "exchange/predecessor/dialogo_poc2snc.h"
#include "ledger/entry/campo_dia.h"
#include "platform/report/report_preview.h"
#include "reports/tables/grelha_tabela.h"
