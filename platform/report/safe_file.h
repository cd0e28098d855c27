#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QIODevice;
class QWidget;

namespace report
{

enum class Overwrite { Ask, Allow };

// Asks whether an existing file may be replaced (through the interaction
// seam). True when the file does not exist or the user answers Yes.
bool confirmOverwrite(const QString &path, QWidget *owner = nullptr);

// Writes `bytes` to a temporary file in the target's folder and renames it
// over the target only when every byte was written, so a failure never
// leaves a truncated file nor loses the old one. A link at the target's
// name is replaced by the file, never written through (files::ReplacingFile). False when the file
// exists and the user does not want it replaced; throws report::Error when
// the file cannot be written.
bool writeFileSafely(const QString &path, const QByteArray &bytes, Overwrite overwrite = Overwrite::Ask,
                     QWidget *owner = nullptr);

// Writes a file as `write` produces it, into a temporary file in the
// target's folder renamed over the target (a link there included) only
// when `write` returns and every byte reached the disk: an exception from `write` (an error,
// Cancelled) or a failed write leaves neither a partial file nor a lost
// old one. Does not ask before replacing; throws report::Error when the
// file cannot be written, and passes on what `write` throws.
void writeFileStreaming(const QString &path, const std::function<void(QIODevice &)> &write);

} // namespace report
