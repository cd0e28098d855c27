#pragma once

#include "ledger/journal/validar_linha.h"

#include <QString>

class QLabel;
class QWidget;

// Pieces shared by the entry screen and its dialogs.
namespace entrada
{

// The bold, larger title at the top of an entry dialog.
QLabel *TituloDialogo(const QString &texto, QWidget *pai);

// The widget of a line field that validation names, on any form that
// carries the entry fields under their usual names; null for none.
template <class Formulario> QWidget *CampoDaLinha(const Formulario &f, CampoLinha campo)
{
    switch (campo) {
    case CampoLinha::Nenhum:
        return nullptr;
    case CampoLinha::EditDat:
        return f.EditDat;
    case CampoLinha::EditInt:
        return f.EditInt;
    case CampoLinha::EditDia:
        return f.EditDia;
    case CampoLinha::EditGer:
        return f.EditGer;
    case CampoLinha::EditVal:
        return f.EditVal;
    case CampoLinha::EditDes:
        return f.EditDes;
    case CampoLinha::EditAna:
        return f.EditAna;
    case CampoLinha::EditCus:
        return f.EditCus;
    case CampoLinha::EditDC:
        return f.EditDC;
    }
    return nullptr;
}

} // namespace entrada
