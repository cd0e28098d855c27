#pragma once

#include <QString>

#include <stdexcept>

namespace ui
{
class Progress;
}

// A copy that could not be made; the text says which file and why.
class FileCopyError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Copies `source` over `target` in blocks, moving the progress from 0 up
// to the source's size (or, counting down, from the size down to 0).
// The copy is written under a temporary name in the target's folder and
// takes the target's name only when complete (a link at that name is
// replaced, never written through): on any failure the
// temporary is removed, an existing target is left as it was, and
// FileCopyError is thrown. Returns true.
bool CopiarFicheiroComProgresso(const QString &source, const QString &target, ui::Progress &progress, bool countDown);
