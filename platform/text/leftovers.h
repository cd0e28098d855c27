#pragma once

#include <QString>
#include <QStringList>

namespace text
{

// Removes `path`, a file or a folder that the program made and left
// behind (a work folder of a stopped backup, a staging file), with all it
// holds, without following any symbolic link: what is at the path and in
// it is looked at with lstat, a link is removed as a link and whatever it
// points to is never touched. In a folder that others can write, a link
// can stand where a leftover of ours is expected; following it would
// empty any folder the user may write.
//
// Every link met is appended to `links` (its path), so that the caller can
// name it. True when nothing is left at the path (also when there was
// nothing); false when something could not be removed, which stays.
bool removeLeftover(const QString &path, QStringList *links = nullptr);

} // namespace text
