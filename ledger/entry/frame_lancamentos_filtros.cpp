// The journal views, the internal-number search and the filters they put
// on the journal cursor.
#include "core/database/tdm.h"
#include "core/helpers/ui_helpers.h"
#include "core/main_window/radio_group.h"
#include "ledger/entry/frame_lancamentos.h"
#include "ledger/entry/frame_lancamentos_contexto.h"
#include "ledger/journal/filtro_lancamentos.h"
#include "platform/db/cursor.h"
#include "platform/db/statement.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace entrada;

namespace
{

enum Vista { Todos = 0, Mes = 1, Diario = 2, Errados = 3 };
enum Procura { Procurar = 0, Filtrar = 1, Limpar = 2, Nada = 3 };

void aplicar(const FiltroLancamentos &filtro)
{
    DM->tbPlaMov.setFilter(filtro.sql, filtro.params);
}

// Only digits and Backspace are typed into the number; Enter runs the
// search.
class TeclasDoNumero : public QObject
{
public:
    TeclasDoNumero(TFrameLancamentos *frame) : QObject(frame), m_frame(frame) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *tecla = static_cast<QKeyEvent *>(event);
        if (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) {
            Protegido([this] { m_frame->EditTextToLocateEnter(); });
            return true;
        }
        const QString texto = tecla->text();
        if (texto.isEmpty() || tecla->key() == Qt::Key_Backspace || tecla->key() == Qt::Key_Tab ||
            tecla->key() == Qt::Key_Backtab)
            return false;
        for (const QChar c : texto)
            if (!c.isDigit() || c.unicode() > '9')
                return true;
        return false;
    }

private:
    TFrameLancamentos *m_frame;
};

} // namespace

QWidget *TFrameLancamentos::criarFiltros()
{
    // The two groups side by side, each as wide as its captions.
    auto *caixa = new QWidget;
    auto *layout = new QHBoxLayout(caixa);
    layout->setContentsMargins(0, 0, 0, 0);
    SpTBXRadioGroupOpcoes = new TRadioGroup(
        QStringLiteral(" Opções "),
        {QStringLiteral("Ver todos os Documentos"), QStringLiteral("Ver só o Mês seleccionado"),
         QStringLiteral("Ver só o Diário seleccionado"), QStringLiteral("Ver só os Documentos errados")},
        0, caixa);
    SpTBXRadioGroupOpcoes->setObjectName(QStringLiteral("SpTBXRadioGroupOpcoes"));
    SpTBXRadioGroupOpcoes->SetItemIndex(Todos);
    SpTBXRadioGroupProcurar = new TRadioGroup(
        QStringLiteral(" Nº Interno "),
        {QStringLiteral("Procurar"), QStringLiteral("Filtrar"), QStringLiteral("Limpar"), QStringLiteral("-")}, 0,
        caixa);
    SpTBXRadioGroupProcurar->setObjectName(QStringLiteral("SpTBXRadioGroupProcurar"));
    SpTBXRadioGroupProcurar->SetItemIndex(Procurar);
    EditTextToLocate = new QLineEdit(caixa);
    EditTextToLocate->setObjectName(QStringLiteral("EditTextToLocate"));
    EditTextToLocate->installEventFilter(new TeclasDoNumero(this));
    SpTBXRadioGroupProcurar->layout()->addWidget(EditTextToLocate);
    for (const TRadioGroup *grupo : {SpTBXRadioGroupOpcoes, SpTBXRadioGroupProcurar})
        for (int i = 0; i < grupo->Count(); ++i)
            grupo->Item(i)->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Nine digits fit in the width of the captions.
    EditTextToLocate->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    layout->addWidget(SpTBXRadioGroupOpcoes, 0, Qt::AlignTop);
    layout->addWidget(SpTBXRadioGroupProcurar, 0, Qt::AlignTop);

    // A click runs the choice even on the item already chosen; the
    // program's own changes of the choice run nothing.
    for (int i = 0; i < SpTBXRadioGroupOpcoes->Count(); ++i)
        connect(SpTBXRadioGroupOpcoes->Item(i), &QRadioButton::clicked, this,
                [this, i] { Protegido([&] { SpTBXRadioGroupOpcoesClick(i); }); });
    for (int i = 0; i < SpTBXRadioGroupProcurar->Count(); ++i)
        connect(SpTBXRadioGroupProcurar->Item(i), &QRadioButton::clicked, this,
                [this, i] { Protegido([&] { SpTBXRadioGroupProcurarClick(i); }); });
    connect(EditDia, &QComboBox::currentIndexChanged, this, [this] { Protegido([&] { EditDiaPropertiesChange(); }); });
    return caixa;
}

bool TFrameLancamentos::FiltroActivo() const
{
    return (SpTBXRadioGroupOpcoes && SpTBXRadioGroupOpcoes->ItemIndex() > Todos) || m_filtroNumero ||
           btnFiltrar->isChecked();
}

void TFrameLancamentos::RetirarFiltro()
{
    DM->tbPlaMov.clearFilter();
    m_filtroNumero = false;
    btnFiltrar->setChecked(false);
}

void TFrameLancamentos::SpTBXRadioGroupOpcoesClick(int indice)
{
    SpTBXRadioGroupOpcoes->SetItemIndex(indice);
    RetirarFiltro();
    SpTBXRadioGroupProcurar->SetItemIndex(Procurar);
    EditTextToLocate->clear();
    switch (indice) {
    case Mes:
        aplicar(FiltroMes(MesActual()));
        break;
    case Diario:
        aplicar(FiltroDiario(EditDia->currentIndex() >= 0 ? EditDia->currentData().toInt() : 0));
        break;
    case Errados:
        aplicar(FiltroErros());
        break;
    default:
        break;
    }
    FocarGrelhaLancamentos();
}

void TFrameLancamentos::seguirPeriodo(int mes, bool ficheiroAberto)
{
    if (ficheiroAberto) {
        // Another year, or another company: no view, search or filter of
        // the one before stays on its journal, nor its error search.
        SpeedButtonErroAnterior->setEnabled(false);
        SpeedButtonErroSeguinte->setEnabled(false);
        SpTBXRadioGroupOpcoes->SetItemIndex(Todos);
        SpTBXRadioGroupProcurar->SetItemIndex(Procurar);
        EditTextToLocate->clear();
        RetirarFiltro();
        return;
    }
    // The month view shows the period now open.
    if (SpTBXRadioGroupOpcoes->ItemIndex() == Mes)
        aplicar(FiltroMes(mes));
}

void TFrameLancamentos::EditDiaPropertiesChange()
{
    if (SpTBXRadioGroupOpcoes && SpTBXRadioGroupOpcoes->ItemIndex() == Diario && EditDia->currentIndex() >= 0)
        aplicar(FiltroDiario(EditDia->currentData().toInt()));
}

void TFrameLancamentos::SpTBXRadioGroupProcurarClick(int indice)
{
    SpTBXRadioGroupProcurar->SetItemIndex(indice);
    db::Cursor &d = DM->tbPlaMov;
    const QString texto = EditTextToLocate->text();
    switch (indice) {
    case Procurar: {
        if (FiltroActivo()) {
            RetirarFiltro();
            SpTBXRadioGroupOpcoes->SetItemIndex(Todos);
        }
        if (!texto.isEmpty() && d.isOpen()) {
            const qint64 nint = texto.toLongLong();
            if (d.locate({QStringLiteral("MovNint")}, {nint})) {
                SomOk();
            } else {
                SomErro();
                // The line with the nearest number at or above it.
                db::Statement q(Firma(), QStringLiteral("SELECT rowid FROM PLA_MOV WHERE MovNint >= :nint "
                                                        "ORDER BY MovNint, MovMes, rowid LIMIT 1"));
                q.bind(":nint", nint);
                if (q.step())
                    d.gotoBookmark(q.asInteger(0));
                else
                    d.last();
            }
        }
        EditTextToLocate->setFocus();
        break;
    }
    case Filtrar:
        RetirarFiltro();
        if (!texto.isEmpty()) {
            aplicar(FiltroNumero(texto.toLongLong()));
            m_filtroNumero = true;
        }
        SpTBXRadioGroupOpcoes->SetItemIndex(Todos);
        EditTextToLocate->setFocus();
        break;
    case Limpar:
        SpTBXRadioGroupOpcoes->SetItemIndex(Todos);
        SpTBXRadioGroupProcurar->SetItemIndex(Procurar);
        EditTextToLocate->clear();
        RetirarFiltro();
        FocarGrelhaLancamentos();
        break;
    default:
        break;
    }
}

void TFrameLancamentos::EditTextToLocateEnter()
{
    const int escolhido = SpTBXRadioGroupProcurar->ItemIndex();
    if (escolhido == Procurar && EditTextToLocate->text().isEmpty()) {
        FocarGrelhaLancamentos();
        return;
    }
    EditTextToLocate->selectAll();
    SpTBXRadioGroupProcurarClick(escolhido);
}
