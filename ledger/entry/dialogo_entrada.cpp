#include "ledger/entry/dialogo_entrada.h"

#include "core/database/tdm.h"
#include "core/id/tid.h"
#include "ledger/charts/form_lancamentos_sel_conta.h"
#include "ledger/entry/campo_dia.h"
#include "ledger/entry/frame_lancamentos_contexto.h"
#include "ledger/journal/valor_digitado.h"
#include "platform/db/statement.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>

namespace entrada
{

QLabel *TituloDialogo(const QString &texto, QWidget *pai)
{
    auto *titulo = new QLabel(texto, pai);
    QFont f = titulo->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    titulo->setFont(f);
    return titulo;
}

QLineEdit *CampoComSelector(const char *nome, int tamanho, const QString &dica, std::function<void()> abrir,
                            QWidget *pai)
{
    auto *campo = new QLineEdit(pai);
    campo->setObjectName(QLatin1String(nome));
    campo->setMaxLength(tamanho);
    QAction *botao = campo->addAction(QApplication::style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                      QLineEdit::TrailingPosition);
    botao->setToolTip(dica);
    QObject::connect(botao, &QAction::triggered, campo, std::move(abrir));
    return campo;
}

void IrParaCampo(QWidget *campo, bool anterior)
{
    if (!campo)
        return;
    campo->setFocus(anterior ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    // A field that takes the focus by Tab has its text selected already;
    // one that had it keeps what the user selected until this.
    if (auto *linha = qobject_cast<QLineEdit *>(campo)) {
        const qsizetype tamanho = linha->text().size();
        if (tamanho > 0 && (linha->selectionStart() != 0 || linha->selectionLength() != tamanho))
            linha->selectAll();
    } else if (auto *numero = qobject_cast<QAbstractSpinBox *>(campo))
        numero->selectAll();
}

std::optional<EscolhaSelector> EscolherNoSelector(int aba, const QString &procura, int modoOrdem)
{
    if (!FormLancamentosSelConta)
        return std::nullopt;
    TFormLancamentosSelConta &p = *FormLancamentosSelConta;
    p.SpTBXTabControlLancaSelConta->setCurrentIndex(aba);
    if (modoOrdem != 0)
        p.ModoOrdem = modoOrdem;
    p.Procura = procura;
    p.Mostrar();
    if (p.Procura == procura)
        return std::nullopt;
    return EscolhaSelector{p.Procura, p.AnaSeleccionada, p.CusSeleccionado, p.CodigoSeleccionado};
}

int AbaDoSelector(int tag)
{
    return tag == 4 ? 1 : tag == 6 ? 4 : tag == 7 ? 2 : tag == 8 ? 3 : 0;
}

bool CodigoDeMovimento(const QString &descricao)
{
    const auto digito = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    return descricao.size() == 2 && digito(descricao[0]) && digito(descricao[1]);
}

std::optional<QString> DescricaoDoCodigo(int codigo)
{
    db::Statement q(DM->DatabaseComum.database(),
                    QStringLiteral("SELECT LanDescri FROM Tab_Lanca WHERE LanCodigo = :c LIMIT 1"));
    q.bind(":c", codigo);
    if (!q.step())
        return std::nullopt;
    return q.asString(0);
}

LinhaLancamento LinhaDosCampos(const CamposDaLinha &c, int codigo)
{
    LinhaLancamento l;
    l.MovCon = c.EditGer->text();
    l.MovAna = c.EditAna->text();
    l.MovCus = c.EditCus->text();
    l.MovMes = MesActual();
    l.MovDia = c.EditDat->Dia();
    l.MovDiario = c.EditDia->currentIndex() >= 0 ? c.EditDia->currentData().toInt() : 0;
    l.MovNint = c.EditInt->value();
    l.MovDes = c.EditDes->text();
    l.MovDesCod = codigo;
    l.MovValor = LerValorDigitado(c.EditVal->text()).value_or(Money());
    l.Lado = ladoDoTexto(c.EditDC->currentText());
    l.MovDataLan = ID ? ID->DataTrabalho.date() : QDate::currentDate();
    return l;
}

} // namespace entrada
