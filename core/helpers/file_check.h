#pragma once

#include <QString>

class QWidget;

// True when the file exists; otherwise the user is warned that it was not
// found (by its name, without the folder) and false is returned.
bool FicheiroExisteOuAvisa(const QString &path, QWidget *owner = nullptr);
