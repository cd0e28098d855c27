#pragma once

class QObject;
class QWidget;

// In the edit fields, combo boxes and spin boxes of the program's dialogs,
// Enter moves the focus to the next control as Tab does, and on a push or
// tool button it presses that button, as Space does. One event filter
// on the application does it for every one of them; Qt's standard dialogs
// keep their own keys. Installing it twice installs it once. A field whose
// property kEnterProprio is true handles Enter itself (it checks what was
// typed before the focus moves).
void InstalarEnterMudaFoco();
// Takes the filter away again.
void RetirarEnterMudaFoco();

inline constexpr const char *kEnterProprio = "EnterProprio";

// Gives Enter on `campo` to `filtro`, an event filter of the dialog that
// checks what was typed and moves the focus itself: the field is marked
// kEnterProprio, so that the application's filter, which runs first,
// leaves its Enter alone.
void EntregarEnter(QWidget *campo, QObject *filtro);
