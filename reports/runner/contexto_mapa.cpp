#include "reports/runner/contexto_mapa.h"

#include <QDir>

QString ContextoMapa::ficheiro(const QString &relativo) const
{
    if (relativo.isEmpty() || QDir::isAbsolutePath(relativo))
        return relativo;
    return QDir(pastaPrograma.isEmpty() ? QDir::currentPath() : pastaPrograma).filePath(relativo);
}
