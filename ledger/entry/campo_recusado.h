#pragma once

class QWidget;

namespace entrada
{

// Refuses what an entry field holds: the error sound, the focus and the
// whole text selected so that typing replaces it, and the field marked
// in the error colour until its contents change, for the desktops whose
// sound is off.
void RecusarCampo(QWidget *campo);

// Whether the field still carries the mark of a refusal.
bool CampoRecusado(const QWidget *campo);

} // namespace entrada
