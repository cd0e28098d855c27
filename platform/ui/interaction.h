#pragma once

#include <QFlags>
#include <QString>
#include <QStringList>

#include <memory>

class QDialog;
class QWidget;

// The interaction seam. Every modal exchange with the user (message
// boxes, questions, file and folder choosers, modal dialogs) and every
// sound goes through the one installed Interaction. The program installs
// the desktop one; tests install a scripted responder that answers from
// a queue and records what was shown and heard, so no test ever blocks
// on a modal window.
namespace ui {

enum class MessageType { Warning, Error, Information, Confirmation, Custom };

enum class Button {
    None = 0,
    Yes = 0x1,
    No = 0x2,
    Ok = 0x4,
    Cancel = 0x8,
    Abort = 0x10,
    Retry = 0x20,
    Ignore = 0x40,
    All = 0x80,
    NoToAll = 0x100,
    YesToAll = 0x200,
};
Q_DECLARE_FLAGS(Buttons, Button)

// The answer of a modal exchange; the names follow the usual dialog
// results. `None` is what a window closed without a choice gives.
enum class ModalResult { None, Ok, Cancel, Abort, Retry, Ignore, Yes, No, All, NoToAll, YesToAll };

enum class Sound {
    Ok,          // the program's own "SOUND_OK"
    Error,       // the program's own "SOUND_ERROR"
    Alert,       // the desktop's default sound
    BeepError,   // message beeps by dialog type
    BeepWarning,
    BeepInformation,
    BeepDefault,
};

// One message as it was shown, for the record kept by test responders.
struct MessageRequest {
    QWidget *owner = nullptr;
    QString text;
    MessageType type = MessageType::Information;
    Buttons buttons = Button::Ok;
    QString caption;                       // empty: the type's standard caption
    Button defaultButton = Button::None;
    bool system = false;                   // a plain system message box
};

struct FileRequest {
    enum class Kind { Open, Save, Folder } kind = Kind::Open;
    QWidget *owner = nullptr;
    QString caption;
    QString directory;
    QString filter;  // "Description (*.ext)" lines joined by ";;"
};

class Interaction {
public:
    virtual ~Interaction() = default;

    virtual ModalResult message(const MessageRequest &request) = 0;
    // Empty text when the user cancels.
    virtual QString chooseFile(const FileRequest &request) = 0;
    // Shows a dialog modally and returns its result code (QDialog::Accepted
    // or Rejected, or a custom code the dialog sets).
    virtual int showModal(QDialog &dialog) = 0;
    virtual void play(Sound sound) = 0;
};

// The installed interaction. Until something is installed, the desktop
// interaction is used.
Interaction &interaction();

// Installs `replacement` and returns the previous one; pass nullptr to go
// back to the desktop interaction.
std::unique_ptr<Interaction> installInteraction(std::unique_ptr<Interaction> replacement);

// The desktop implementation: Qt message boxes and file dialogs, the
// program's WAV sounds played with Qt Multimedia (silent without an audio
// device).
class DesktopInteraction final : public Interaction {
public:
    ModalResult message(const MessageRequest &request) override;
    QString chooseFile(const FileRequest &request) override;
    int showModal(QDialog &dialog) override;
    void play(Sound sound) override;
};

QString standardCaption(MessageType type);

// The window that has the focus, as the owner of a message; null when
// none has it. Declared here so that code without widgets can name it.
QWidget *activeWindow();
// Brings `window` to the front with the focus; nothing for null.
void activateWindow(QWidget *window);

} // namespace ui

Q_DECLARE_OPERATORS_FOR_FLAGS(ui::Buttons)
