#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The about box: the program's title, version and publication date, the
// maker's copyright and web site. Created for each showing.
class TFormAbout : public QDialog
{
    Q_OBJECT

public:
    explicit TFormAbout(QWidget *parent = nullptr);

    QLabel *LabelFullName = nullptr;
    QLabel *LabelVersion = nullptr;
    QLabel *LabelVerDate = nullptr;
    QLabel *LabelCopyright = nullptr;
    QLabel *LabelCopyDate = nullptr;
    QLabel *LabelInternet = nullptr;
    QPushButton *BtnFechar = nullptr;

    void FormShow();
    void CloseAboutBox();

protected:
    void showEvent(QShowEvent *event) override;
};

// Creates the about box owned by `dono`, shows it modally and frees it.
int MostrarAcerca(QWidget *dono);

// Makes the help menu's about item show the box over the main window.
void RegistarAcerca();
