#pragma once

#include <QMainWindow>

class QAction;
class QMenu;

// The main window. The first window the start-up creates; closing it ends
// the program.
class TForm1 : public QMainWindow
{
    Q_OBJECT

public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    QMenu *SpTBXSubmenuUtil = nullptr; // "&Utilidades"
    QAction *SpTBXSeparatorUtilAvan = nullptr;
    QMenu *SpTBXSubmenuUtilAvan = nullptr; // "Avançado", hidden by the start-up

private:
    void FormCreate();
};

// The main window; null outside its lifetime.
extern TForm1 *Form1;
