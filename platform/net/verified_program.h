#pragma once

#include "platform/net/signature.h"

#include <QString>

namespace net
{

// A downloaded program made ready to start: the file is checked against
// its signature file as it is copied, piece by piece, into a new
// executable file of a private folder (readable only by the user), so
// that the copy holds exactly the checked bytes and no file is held whole
// in memory. The caller starts that copy, so what runs is what was
// verified even if the file on disk is replaced in between. A copy that
// fails the check is removed; a good one replaces the earlier copies in
// the folder (a running program keeps its own).
struct PreparedProgram {
    SignatureCheck check = SignatureCheck::Unreadable;
    QString path;      // the private copy; empty unless check is Valid and it was written
    QString errorText; // why the copy could not be written

    bool ready() const { return check == SignatureCheck::Valid && !path.isEmpty(); }
};

PreparedProgram prepareVerifiedProgram(const QString &program, const QByteArray &publicKey,
                                       const QString &privateFolder);

} // namespace net
