#pragma once

#include "platform/db/error.h"
#include "platform/ui/interaction.h"

#include <QString>

#include <exception>

// The shared handling of the errors of the editable tables: what the user
// is told when deleting, editing or posting a record fails, and what the
// data set does next.
//
// The texts keep their "\r\n" line breaks as the program writes them;
// the message window shows them as line breaks.

enum class DataSetOperation { Delete, Edit, Post };

enum class DataAction {
    Abort,        // the operation is cancelled without a further message
    Retry,        // the operation is tried again
    RefreshAbort, // the data set is read again, then the operation is cancelled
    RefreshRetry, // the data set is read again, then the operation is tried again
};

struct DataErrorReaction {
    QString text;
    ui::MessageType type = ui::MessageType::Error;
    ui::Buttons buttons = ui::Button::Ok;
    QString caption;
    // After OK, or after Yes when the message asks; No always aborts.
    DataAction action = DataAction::Abort;
    // The error's own message, shown in the plain message window rather
    // than through Mensagem.
    bool ownMessage = false;
};

// What to tell and do for an error of `kind` met by `operation` on the
// data set named `dataSet` ("tbPlaGer", "tbUsers", ...). `errorMessage`
// is the error's own text, used when no row of the table applies.
DataErrorReaction ReacaoAoErroDeDados(DataSetOperation operation, db::Error::Kind kind, const QString &dataSet,
                                      const QString &errorMessage);

// The action once the user answered `answer`.
DataAction AccaoDaResposta(const DataErrorReaction &reaction, ui::ModalResult answer);

// Shows the reaction's message and returns the action to take.
DataAction TratarErroDeDados(DataSetOperation operation, const db::Error &error, const QString &dataSet);

// Errors of writing to a file that is read only (held exclusively by
// another program, or on read-only media) that nobody handled: explained
// to the user through Mensagem. True when `error` was one and has been
// shown; false for any other error, which the caller reports as usual.
bool MostrarErroSoDeLeitura(const std::exception &error);

// The one report of an error that ended what a handler, a timer or a
// dialog started (the application's error handler, ui::setErrorHandler):
// the read-only explanation when it is one, else the error's own text
// through Mensagem.
void MostrarErro(const std::exception &error);
void MostrarErro(std::exception_ptr error);

inline constexpr const char *kTextoSoDeLeitura =
    "O ficheiro ou registo que está a tentar aceder é só de leitura:\r\n\r\n1) Está outro utilizador ou processo a "
    "aceder ao ficheiro em\r\n     modo exclusivo (por exemplo, manutenção de ficheiros).";
