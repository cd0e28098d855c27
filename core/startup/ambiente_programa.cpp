#include "core/startup/ambiente_programa.h"

#include "core/database/table_error_handlers.h"
#include "core/dialogs/enter_muda_foco.h"
#include "core/dialogs/titulos_inteiros.h"
#include "core/main_window/tecla_ajuda.h"
#include "platform/ui/application.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

namespace
{

void usarEstilo(const QString &nome)
{
    if (QStyle *estilo = QStyleFactory::create(nome))
        QApplication::setStyle(estilo);
}

} // namespace

AmbientePrograma::AmbientePrograma() : m_estiloAnterior(QApplication::style()->name())
{
    // Whatever a window, a timer or a dialog fails to do is told once and
    // the program goes on.
    ui::setErrorHandler([](std::exception_ptr erro) { MostrarErro(erro); });
    // The themes are drawn on Fusion, whatever the desktop's own style.
    if (m_estiloAnterior.compare(QStringLiteral("Fusion"), Qt::CaseInsensitive) != 0)
        usarEstilo(QStringLiteral("Fusion"));
    InstalarEnterMudaFoco();
    InstalarTitulosInteiros();
    InstalarTeclaAjuda();
}

AmbientePrograma::~AmbientePrograma()
{
    RetirarTeclaAjuda();
    RetirarTitulosInteiros();
    RetirarEnterMudaFoco();
    if (QApplication::style()->name().compare(m_estiloAnterior, Qt::CaseInsensitive) != 0)
        usarEstilo(m_estiloAnterior);
    ui::setErrorHandler({});
}
