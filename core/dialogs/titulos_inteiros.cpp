#include "core/dialogs/titulos_inteiros.h"

#include <QApplication>
#include <QFont>
#include <QHeaderView>
#include <QPointer>
#include <QStyle>

namespace
{

const char *const kLigado = "TitulosInteirosLigado";

// The widest line of a title, the mnemonic aside.
int larguraTitulo(const QFontMetrics &fm, const QString &titulo)
{
    int largura = 0;
    for (const QString &linha : titulo.split(QLatin1Char('\n')))
        largura = std::max(largura, fm.horizontalAdvance(linha));
    return largura;
}

// The font a title is painted in: the model's for the column, else the
// header's. The style paints it bold while its column is highlighted,
// which is whenever a row of the grid is selected.
QFont letraDoTitulo(const QHeaderView *cabecalho, int seccao)
{
    const QVariant daColuna = cabecalho->model()->headerData(seccao, cabecalho->orientation(), Qt::FontRole);
    QFont letra = daColuna.canConvert<QFont>() ? daColuna.value<QFont>().resolve(cabecalho->font()) : cabecalho->font();
    if (cabecalho->highlightSections())
        letra.setBold(true);
    return letra;
}

class FiltroTitulos : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *alvo, QEvent *evento) override
    {
        switch (evento->type()) {
        case QEvent::Show:
        case QEvent::FontChange:
        case QEvent::StyleChange:
            break;
        default:
            return false;
        }
        auto *cabecalho = qobject_cast<QHeaderView *>(alvo);
        if (!cabecalho || cabecalho->orientation() != Qt::Horizontal)
            return false;
        if (!cabecalho->property(kLigado).toBool()) {
            cabecalho->setProperty(kLigado, true);
            // Columns added or titled later are looked at again.
            const QPointer<QHeaderView> c(cabecalho);
            const auto depois = [c] {
                if (c)
                    AjustarTitulosInteiros(c);
            };
            connect(cabecalho, &QHeaderView::sectionCountChanged, cabecalho, depois, Qt::QueuedConnection);
            connect(cabecalho, &QHeaderView::geometriesChanged, cabecalho, depois, Qt::QueuedConnection);
            // A hidden column is passed over: it is looked at when shown,
            // which gives it its size back from nothing.
            connect(
                cabecalho, &QHeaderView::sectionResized, cabecalho,
                [depois](int, int antes, int agora) {
                    if (antes == 0 && agora > 0)
                        depois();
                },
                Qt::QueuedConnection);
        }
        AjustarTitulosInteiros(cabecalho);
        return false;
    }
};

QPointer<FiltroTitulos> &instalado()
{
    static QPointer<FiltroTitulos> filtro;
    return filtro;
}

} // namespace

void AjustarTitulosInteiros(QHeaderView *cabecalho)
{
    if (!cabecalho || !cabecalho->model())
        return;
    // The style's margins and the theme's padding and border on each side.
    const int margem = 2 * cabecalho->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, cabecalho) + 6;
    const int ultima = cabecalho->count() - 1;
    for (int i = 0; i <= ultima; ++i) {
        if (cabecalho->isSectionHidden(i) || (i == ultima && cabecalho->stretchLastSection()))
            continue;
        const QString titulo = cabecalho->model()->headerData(i, cabecalho->orientation()).toString();
        if (titulo.isEmpty())
            continue;
        const int precisa = larguraTitulo(QFontMetrics(letraDoTitulo(cabecalho, i)), titulo) + margem;
        if (cabecalho->sectionSize(i) < precisa && cabecalho->sectionResizeMode(i) == QHeaderView::Interactive)
            cabecalho->resizeSection(i, precisa);
    }
}

void InstalarTitulosInteiros()
{
    if (instalado() || !qApp)
        return;
    instalado() = new FiltroTitulos(qApp);
    qApp->installEventFilter(instalado());
}

void RetirarTitulosInteiros()
{
    delete instalado();
}
