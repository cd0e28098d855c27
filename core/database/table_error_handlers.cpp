#include "core/database/table_error_handlers.h"

#include "core/helpers/mensagens.h"

namespace
{

const QString kCaptionFicheiroBloqueado = QStringLiteral(" Erro: Ficheiro bloqueado");
const QString kCaptionDesactualizado = QStringLiteral(" Erro: Registo desactualizado");

DataErrorReaction question(const QString &text, const QString &caption)
{
    return {text, ui::MessageType::Warning, ui::Button::Yes | ui::Button::No, caption, DataAction::Retry, false};
}

DataErrorReaction warning(const QString &text, DataAction action)
{
    return {text, ui::MessageType::Warning, ui::Button::Ok, kCaptionDesactualizado, action, false};
}

QString textoRepetido(const QString &dataSet)
{
    if (dataSet == QLatin1String("tbPlaGer"))
        return QStringLiteral("Já existe uma conta com esse número. Por favor \r\nintroduza uma conta válida.");
    if (dataSet == QLatin1String("tbUsers"))
        return QStringLiteral("Já existe um utilizador com esse nome. Por favor \r\nintroduza um nome válido.");
    return QStringLiteral(
        "Já existe um registo com esse código. Por favor \r\nintroduza um código válido e tente novamente.");
}

} // namespace

// SQLite has no record locks: a record held by another program shows as
// a locked file, so the rows of a locked record never apply here.
DataErrorReaction ReacaoAoErroDeDados(DataSetOperation operation, db::Error::Kind kind, const QString &dataSet,
                                      const QString &errorMessage)
{
    using Kind = db::Error::Kind;
    switch (operation) {
    case DataSetOperation::Delete:
        if (kind == Kind::FileLocked)
            return question(QStringLiteral("O ficheiro está bloqueado por outro utilizador.\r\n\r\nDeseja tentar "
                                           "apagar o registo novamente ?"),
                            kCaptionFicheiroBloqueado);
        if (kind == Kind::RecordDeleted)
            return warning(QStringLiteral("O registo que está a tentar apagar foi apagado por outro "
                                          "utilizador.\r\n\r\nO ficheiro irá agora ser actualizado."),
                           DataAction::RefreshAbort);
        if (kind == Kind::RecordChanged)
            return warning(QStringLiteral("O registo que está a tentar apagar foi modificado por outro "
                                          "utilizador.\r\n\r\nO ficheiro irá agora ser actualizado.\r\n\r\nSe ainda "
                                          "desejar apagar o registo, tente novamente."),
                           DataAction::RefreshAbort);
        break;
    case DataSetOperation::Edit:
        if (kind == Kind::FileLocked)
            return question(QStringLiteral("O ficheiro está bloqueado por outro utilizador.\r\n\r\nDeseja tentar "
                                           "editar o registo novamente ?"),
                            kCaptionFicheiroBloqueado);
        // A record that is gone cannot be edited again: after the refresh
        // the data set stands on another record, and editing that one
        // would put the user's changes on the wrong record.
        if (kind == Kind::RecordDeleted)
            return warning(QStringLiteral("O registo que está a tentar editar foi apagado por outro "
                                          "utilizador.\r\n\r\nO ficheiro irá agora ser actualizado."),
                           DataAction::RefreshAbort);
        if (kind == Kind::RecordChanged)
            return warning(QStringLiteral("O registo que está a tentar editar foi modificado por outro "
                                          "utilizador.\r\n\r\nO ficheiro irá agora ser actualizado."),
                           DataAction::RefreshRetry);
        break;
    case DataSetOperation::Post:
        if (kind == Kind::DuplicateKey)
            return {textoRepetido(dataSet), ui::MessageType::Error,
                    ui::Button::Ok,         QStringLiteral(" Erro: Código repetido"),
                    DataAction::Abort,      false};
        if (kind == Kind::FileLocked)
            return question(QStringLiteral("O ficheiro encontra-se bloqueado. \r\n\r\nDeseja tentar a operação "
                                           "novamente ?"),
                            kCaptionFicheiroBloqueado);
        break;
    }
    return {errorMessage, ui::MessageType::Error, ui::Button::Ok, QString(), DataAction::Abort, true};
}

DataAction AccaoDaResposta(const DataErrorReaction &reaction, ui::ModalResult answer)
{
    if (reaction.buttons.testFlag(ui::Button::Yes))
        return answer == ui::ModalResult::Yes ? reaction.action : DataAction::Abort;
    return reaction.action;
}

DataAction TratarErroDeDados(DataSetOperation operation, const db::Error &error, const QString &dataSet)
{
    const DataErrorReaction reaction = ReacaoAoErroDeDados(operation, error.kind(), dataSet, error.message());
    ui::ModalResult answer;
    if (reaction.ownMessage) {
        ui::MessageRequest request;
        request.text = reaction.text;
        request.type = reaction.type;
        request.buttons = reaction.buttons;
        answer = ui::interaction().message(request);
    } else {
        answer = Mensagem(reaction.text, reaction.type, reaction.buttons, reaction.caption);
    }
    return AccaoDaResposta(reaction, answer);
}

bool MostrarErroSoDeLeitura(const std::exception &error)
{
    const auto *dbError = dynamic_cast<const db::Error *>(&error);
    if (!dbError || dbError->kind() != db::Error::Kind::ReadOnly)
        return false;
    Mensagem(QString::fromUtf8(kTextoSoDeLeitura), ui::MessageType::Warning, ui::Button::Ok,
             QLatin1Char(' ') + dbError->message());
    return true;
}

void MostrarErro(const std::exception &error)
{
    if (MostrarErroSoDeLeitura(error))
        return;
    const auto *dbError = dynamic_cast<const db::Error *>(&error);
    Mensagem(dbError ? dbError->message() : QString::fromUtf8(error.what()), ui::MessageType::Error, ui::Button::Ok);
}

void MostrarErro(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        MostrarErro(e);
    } catch (...) {
        Mensagem(QStringLiteral("Ocorreu um erro inesperado."), ui::MessageType::Error, ui::Button::Ok);
    }
}
