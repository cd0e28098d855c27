#pragma once

#include <QLocale>

#include <memory>
#include <vector>

class QTranslator;

namespace ui
{

// Qt's own texts (file chooser, message-box buttons, print and page set-up
// dialogs) in Portuguese, and Portuguese dates and numbers wherever a
// widget formats them, for as long as the object lives. The European
// catalogue that Debian installs covers part of Qt; the Brazilian one
// answers the rest, its few Brazilian words put as Portugal writes them.
class PortugueseTranslations
{
public:
    PortugueseTranslations();
    ~PortugueseTranslations();
    PortugueseTranslations(const PortugueseTranslations &) = delete;
    PortugueseTranslations &operator=(const PortugueseTranslations &) = delete;

    // False when no catalogue of Qt was found (the package is missing):
    // Qt then speaks English.
    bool loaded() const { return !m_translators.empty(); }

private:
    std::vector<std::unique_ptr<QTranslator>> m_translators;
    QLocale m_previousLocale;
};

} // namespace ui
