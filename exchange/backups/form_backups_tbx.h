#pragma once

#include "core/helpers/instancia_unica.h"
#include "exchange/backups/copias_seguranca.h"
#include "platform/ui/interaction.h"

#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QWidget;
class TRadioGroup;

// Backups: the archive of the open company-year's file or of the common
// file, beside the program or on another drive (a mounted volume), with a
// dated copy, and the restore of a file from such an archive. Created
// once; shown modally through Mostrar().
class TfmBackupsTBX : public QDialog
{
    Q_OBJECT

public:
    explicit TfmBackupsTBX(QWidget *parent = nullptr);

    // The pages offered; both true again after every close.
    bool PodeCopiar = true;
    bool PodeRepor = true;

    QTabWidget *NxPageControl1 = nullptr;
    QWidget *TabSheetCopiar = nullptr;
    QWidget *TabSheetRepor = nullptr;
    QLabel *NxGroupHeaderSegurancas = nullptr;
    TRadioGroup *RadioGroupCopyWhat = nullptr;
    TRadioGroup *RadioGroupCopyTo = nullptr;
    QComboBox *ComboBoxCopiarDrive = nullptr;
    QLabel *LabelBakupCurFile = nullptr;
    QProgressBar *SpProgressBarBackup = nullptr;
    QPushButton *BtnBackup1 = nullptr;
    QPushButton *BtnBackup2 = nullptr;
    TRadioGroup *RadioGroupRestoreWhat = nullptr;
    TRadioGroup *RadioGroupRestoreFrom = nullptr;
    QComboBox *ComboBoxReporDrive = nullptr;
    QLabel *LabelRestoreCurFile = nullptr;
    QProgressBar *SpProgressBarRestore = nullptr;
    QPushButton *BtnRestore1 = nullptr;
    QPushButton *BtnRestore2 = nullptr;

    int Mostrar();
    void FormShow();
    void NxPageControl1Change();
    void RadioChange();
    // False when nothing was written.
    bool Copiar();
    bool Repor();
    void Sair();

    const CaminhosCopia &Caminhos() const { return m_caminhos; }

protected:
    void reject() override;

private:
    bool NaPaginaCopiar() const;
    FicheirosCopia Escolha(TRadioGroup *grupo) const;
    QString UnidadeEscolhida(QComboBox *caixa) const;
    void PreencherUnidades(QComboBox *caixa);
    void Ocupado(bool ocupado, bool copiar);
    bool ProgressoArquivo(QProgressBar *barra, int percentagem);
    void Avisar(const QString &texto, ui::MessageType tipo);

    int m_firma = 0;
    int m_ano = 0;
    CaminhosCopia m_caminhos;
    bool m_ocupado = false;
    InstanciaUnica<TfmBackupsTBX> m_instancia;
};

extern TfmBackupsTBX *fmBackupsTBX;
