#include "core/database/program_paths.h"

#include "core/id/tid.h"

#include <QDir>

QString ResolverPastaDeDefinicao(const QString &value, const QString &programFolder)
{
    QString path = value;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.startsWith(QLatin1Char('/')))
        return path;
    if (path.size() >= 2 && path.at(1) == QLatin1Char(':') && path.at(0).isLetter())
        return path;
    return programFolder + QLatin1Char('/') + path;
}

QString NaPastaDoPrograma(const QString &path)
{
    if (path.isEmpty() || QDir::isAbsolutePath(path))
        return path;
    const QString base = ID ? ID->PastaPrograma : QDir::currentPath();
    return QDir(base).filePath(path);
}

QString FicheiroFirmaAno(int firma, int ano)
{
    return QString::asprintf("UserDB/%.3d/SNC_Firma%.3d_%.4d.abs", firma, firma, ano);
}
