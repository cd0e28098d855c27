#include "core/helpers/file_check.h"

#include "platform/ui/interaction.h"

#include <QFileInfo>

bool FicheiroExisteOuAvisa(const QString &path, QWidget *owner)
{
    const QFileInfo info(path);
    if (info.isFile())
        return true;
    ui::MessageRequest request;
    request.owner = owner;
    request.text = QStringLiteral("O ficheiro \"%1\" não foi encontrado").arg(info.fileName());
    request.type = ui::MessageType::Warning;
    request.buttons = ui::Button::Ok;
    ui::interaction().message(request);
    return false;
}
