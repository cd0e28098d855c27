#include "platform/ui/interaction.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QSoundEffect>
#include <QUrl>

namespace ui {

namespace {

std::unique_ptr<Interaction> &installed()
{
    static std::unique_ptr<Interaction> current;
    return current;
}

DesktopInteraction &desktop()
{
    static DesktopInteraction instance;
    return instance;
}

struct ButtonMap {
    Button button;
    QMessageBox::StandardButton standard;
    ModalResult result;
};

constexpr ButtonMap kButtons[] = {
    {Button::Yes, QMessageBox::Yes, ModalResult::Yes},
    {Button::No, QMessageBox::No, ModalResult::No},
    {Button::Ok, QMessageBox::Ok, ModalResult::Ok},
    {Button::Cancel, QMessageBox::Cancel, ModalResult::Cancel},
    {Button::Abort, QMessageBox::Abort, ModalResult::Abort},
    {Button::Retry, QMessageBox::Retry, ModalResult::Retry},
    {Button::Ignore, QMessageBox::Ignore, ModalResult::Ignore},
    {Button::All, QMessageBox::YesToAll, ModalResult::All},
    {Button::NoToAll, QMessageBox::NoToAll, ModalResult::NoToAll},
    {Button::YesToAll, QMessageBox::YesToAll, ModalResult::YesToAll},
};

QMessageBox::Icon iconFor(MessageType type)
{
    switch (type) {
    case MessageType::Warning: return QMessageBox::Warning;
    case MessageType::Error: return QMessageBox::Critical;
    case MessageType::Information: return QMessageBox::Information;
    case MessageType::Confirmation: return QMessageBox::Question;
    case MessageType::Custom: return QMessageBox::NoIcon;
    }
    return QMessageBox::NoIcon;
}

QSoundEffect *effect(const QString &resource)
{
    // One effect per sound, loaded once; with no audio device Qt simply
    // plays nothing.
    static QHash<QString, QSoundEffect *> effects;
    auto it = effects.find(resource);
    if (it != effects.end())
        return *it;
    auto *e = new QSoundEffect(qApp);
    e->setSource(QUrl(resource));
    effects.insert(resource, e);
    return e;
}

} // namespace

QString standardCaption(MessageType type)
{
    switch (type) {
    case MessageType::Warning: return QStringLiteral("Aviso");
    case MessageType::Error: return QStringLiteral("Erro");
    case MessageType::Information: return QStringLiteral("Informação");
    case MessageType::Confirmation: return QStringLiteral("Confirmação");
    case MessageType::Custom: return QString();
    }
    return QString();
}

Interaction &interaction()
{
    auto &current = installed();
    return current ? *current : desktop();
}

std::unique_ptr<Interaction> installInteraction(std::unique_ptr<Interaction> replacement)
{
    auto previous = std::move(installed());
    installed() = std::move(replacement);
    return previous;
}

ModalResult DesktopInteraction::message(const MessageRequest &request)
{
    // Texts keep the CR LF pairs the program writes; a message box wants
    // plain line feeds.
    QString text = request.text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QMessageBox box(iconFor(request.type),
                    request.caption.isEmpty() ? standardCaption(request.type) : request.caption, text,
                    QMessageBox::NoButton, request.owner);
    // Messages are plain text, and often name what users typed (a company,
    // a description): nothing in them is read as markup.
    box.setTextFormat(Qt::PlainText);
    for (const auto &b : kButtons)
        if (request.buttons.testFlag(b.button)) {
            QPushButton *pb = box.addButton(b.standard);
            if (request.defaultButton == b.button)
                box.setDefaultButton(pb);
        }
    if (request.buttons == Button::None)
        box.addButton(QMessageBox::Ok);
    box.exec();
    const auto clicked = box.standardButton(box.clickedButton());
    for (const auto &b : kButtons)
        if (b.standard == clicked && request.buttons.testFlag(b.button))
            return b.result;
    return clicked == QMessageBox::Ok ? ModalResult::Ok : ModalResult::Cancel;
}

QString DesktopInteraction::chooseFile(const FileRequest &request)
{
    switch (request.kind) {
    case FileRequest::Kind::Open:
        return QFileDialog::getOpenFileName(request.owner, request.caption, request.directory, request.filter);
    case FileRequest::Kind::Save:
        // Whoever saves asks before replacing a file, through this seam.
        return QFileDialog::getSaveFileName(request.owner, request.caption, request.directory, request.filter,
                                            nullptr, QFileDialog::DontConfirmOverwrite);
    case FileRequest::Kind::Folder:
        return QFileDialog::getExistingDirectory(request.owner, request.caption, request.directory);
    }
    return QString();
}

int DesktopInteraction::showModal(QDialog &dialog)
{
    return dialog.exec();
}

void DesktopInteraction::play(Sound sound)
{
    switch (sound) {
    case Sound::Ok:
        effect(QStringLiteral("qrc:/sounds/sound_ok.wav"))->play();
        break;
    case Sound::Error:
        effect(QStringLiteral("qrc:/sounds/sound_error.wav"))->play();
        break;
    case Sound::Alert:
    case Sound::BeepError:
    case Sound::BeepWarning:
    case Sound::BeepInformation:
    case Sound::BeepDefault:
        QApplication::beep();
        break;
    }
}

QWidget *activeWindow()
{
    return QApplication::activeWindow();
}

void activateWindow(QWidget *window)
{
    if (window)
        window->activateWindow();
}

} // namespace ui
