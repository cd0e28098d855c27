#pragma once

#include "ledger/journal/linha_lancamento.h"
#include "ledger/journal/validar_linha.h"

#include <QLineEdit>
#include <QString>

#include <functional>
#include <optional>

class CampoDia;
class QComboBox;
class QLabel;
class QSpinBox;
class QWidget;

// Pieces shared by the entry screen and its dialogs.
namespace entrada
{

// The bold, larger title at the top of an entry dialog.
QLabel *TituloDialogo(const QString &texto, QWidget *pai);

// A text field of at most `tamanho` characters with the picker's button
// at its end, hinted `dica`; the button runs `abrir`.
QLineEdit *CampoComSelector(const char *nome, int tamanho, const QString &dica, std::function<void()> abrir,
                            QWidget *pai = nullptr);

// Moves the focus to an entry field as Tab does (Shift+Tab with
// `anterior`), with its text selected so that typing replaces it; also
// when the field has the focus already.
void IrParaCampo(QWidget *campo, bool anterior = false);

// What the account picker returned.
struct EscolhaSelector {
    QString Procura;
    QString AnaSeleccionada;    // tab 1
    QString CusSeleccionado;    // tab 1
    int CodigoSeleccionado = 0; // tab 4
};
// Opens the picker on `aba` (1 general accounts, 2 analytic accounts,
// 3 cost centres, 4 movement codes) looking for `procura`, ordered by
// `modoOrdem` on tab 1 when it is not 0; the choice when the user chose
// something other than `procura`, else nullopt.
std::optional<EscolhaSelector> EscolherNoSelector(int aba, const QString &procura, int modoOrdem = 0);

// The field of the picker button of Tag 4, 6, 7 or 8 on a form with the
// entry fields under their usual names; null for another Tag.
template <class Formulario> QLineEdit *CampoDoSelector(const Formulario &f, int tag)
{
    return tag == 4 ? f.EditGer : tag == 6 ? f.EditDes : tag == 7 ? f.EditAna : tag == 8 ? f.EditCus : nullptr;
}
// The picker's tab for the button of a Tag; 0 for none.
int AbaDoSelector(int tag);
// The picker of the button of `tag` on such a form, looking for what its
// field holds; the choice as EscolherNoSelector gives it.
template <class Formulario> std::optional<EscolhaSelector> EscolherParaCampo(const Formulario &f, int tag)
{
    const QLineEdit *campo = CampoDoSelector(f, tag);
    return campo ? EscolherNoSelector(AbaDoSelector(tag), campo->text()) : std::nullopt;
}

// A description of exactly two digits names a movement code.
bool CodigoDeMovimento(const QString &descricao);
// The description of a movement code of the common file; nullopt when
// there is no such code.
std::optional<QString> DescricaoDoCodigo(int codigo);

// The nine entry fields of a line.
struct CamposDaLinha {
    const CampoDia *EditDat;
    const QSpinBox *EditInt;
    const QComboBox *EditDia;
    const QLineEdit *EditGer;
    const QLineEdit *EditVal;
    const QLineEdit *EditDes;
    const QLineEdit *EditAna;
    const QLineEdit *EditCus;
    const QComboBox *EditDC;
};
// The line the fields hold, of the working period and dated with the
// working date, carrying the movement code `codigo` (0: none). A value
// that reads as no amount is 0: the forms refuse it before they post.
LinhaLancamento LinhaDosCampos(const CamposDaLinha &campos, int codigo);
// The same on any form that carries the entry fields under their usual
// names.
template <class Formulario> LinhaLancamento LinhaDosCampos(const Formulario &f, int codigo)
{
    return LinhaDosCampos(
        CamposDaLinha{f.EditDat, f.EditInt, f.EditDia, f.EditGer, f.EditVal, f.EditDes, f.EditAna, f.EditCus, f.EditDC},
        codigo);
}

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
