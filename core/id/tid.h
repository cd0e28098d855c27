#pragma once

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QPointer>
#include <QString>

#include <memory>

class IniFile;
class QWidget;

// Report page margins in millimetres: top and bottom 0 to 50, left and
// right 0 to 20 (the margin dialog's ranges; a setting outside them reads
// as the default 10).
inline constexpr int MargemMaximaVertical = 50;
inline constexpr int MargemMaximaHorizontal = 20;

// The identity object: what the program is (code, title, version, build),
// where everything lies, the working date, the logged user, and the view,
// theme, report and backup settings. It owns the settings store and loads
// and saves the four sections that belong to it. Created first by the
// start-up and freed when the event loop has ended.
class TID
{
public:
    // Section codes of LerConfiguracao and GravarConfiguracao.
    enum Seccao { SecTodas = 0, SecSistema = 10, SecSegurancas = 20, SecMapas = 30 };

    // Builds the object: folders, current directory, developer mode and
    // settings. An empty programFolder means the executable's folder.
    static std::unique_ptr<TID> Create(const QString &code, int build, const QString &version,
                                       const QString &programFolder = QString());
    // Returns to the starting folder and frees the settings store.
    ~TID();

    TID(const TID &) = delete;
    TID &operator=(const TID &) = delete;

    // Loads the sections of the given code (0 all, and then "Programa" is
    // brought up to date too); a section whose first key is missing is
    // written whole with the values read. False when a write failed.
    bool LerConfiguracao(int seccao);
    // Writes the sections of the given code. False when a write failed.
    bool GravarConfiguracao(int seccao);

    // Makes the program folder the current directory again.
    void IrParaPastaPrograma() const;
    // The path of a desktop folder by the codes the program uses: 1 common
    // application data, 2 local application data, 3 programs, 4 shared
    // documents, 10 the base of the per-user local folders, 11 system
    // programs, 20 the temporary folder, any other the user's documents
    // (the home folder when the desktop has none the user can write).
    // Empty when the desktop does not know the folder.
    static QString PastaEspecial(int codigo);
    // The two steps of construction that choose local folders when the
    // program lies on a network drive (or one of unknown type); elsewhere
    // the temporary folder is the program's Temp, made when it can be.
    void CopiarAjudaLocal();
    void EscolherPastaTemp();
    // The program's Temp folder (PastaTemp), made when missing; throws
    // files::Error, naming it and saying what to do, when it cannot be.
    QString PrepararPastaTemp() const;

    // The drive type of a mount point by its file system: 0 unknown,
    // 3 fixed, 4 remote (network), 5 optical, 6 memory.
    static int TipoDiscoDoSistema(bool valid, const QByteArray &fileSystemType);
    // "dd/MM/yyyy" from a build number written yyyymmdd.
    static QString PublicacaoDoBuild(int build);

    // Fields, in the order of the identity object.
    QPointer<QWidget> JanelaPrincipal;
    bool ModoDevelop = false;
    QDateTime DataTrabalho;
    QString CodigoPrograma;
    QString NomePrograma;
    QString Versao;
    int Build = 0;
    QString Publicacao;
    QString VersaoMaior;
    QString PastaPrograma;
    QString PastaTemp;
    QString PastaDados;
    QString PastaFicheiros;
    QString PastaSistema;
    QString PastaInicial;
    QString FicheiroAjuda;
    QString DiscoPrograma;
    int TipoDisco = 0;
    QString NomeUtilizador;
    int NumeroUtilizador = 0;
    QString ChaveUtilizador; // kept empty: no key material stays in memory after the login
    int Posto = 0;
    bool Supervisor = false;
    bool VersaoRede = true;
    bool MostrarAbas = true;
    bool MostrarMenuLateral = true;
    bool MostrarBarraFerramentas = true;
    int TemaActivo = 13;
    int EstiloMapas = 0;
    int MargemSuperior = 10;
    int MargemEsquerda = 10;
    int MargemDireita = 10;
    int MargemInferior = 10;
    QDate DataUltimaCopia{2000, 1, 1};
    QDate DataUltimaReposicao{2000, 1, 1};
    int ManterCopiasDias = 744;
    int LembrarCopiasDias = 30;
    int CopiarPorDefeito = 0;
    int DiscoPorDefeito = 0;
    QString PastaDocumentos;
    QString NomeComputador;
    QString UtilizadorWindows;
    QString PastaTempSistema;
    QString DiscoWindows;
    QString NomeTema;
    QColor CorPaginas;
    QColor CorPaineis;
    QColor CorPaineis2;
    QColor CorBorda;
    QColor CorRealce;
    QColor CorGrelhaFixa;

private:
    TID(const QString &code, int build, const QString &version, const QString &programFolder);

    std::unique_ptr<IniFile> m_configuracao;
};

// The one identity object of the program; null outside its lifetime.
extern TID *ID;

// The folder a file dialog proposes: the one it remembers from its last
// run while that still exists, else the user's documents folder (the home
// folder without one).
QString PastaParaPropor(const QString &lembrada);
// The folder an export proposes for the file it writes: the one it
// remembers while the user can still write it, else the user's documents
// folder, else the home folder; never one the user cannot write, such as
// the program's.
QString PastaParaGravar(const QString &lembrada);
// The settings store owned by the identity object; null outside its lifetime.
extern IniFile *FicheiroConfiguracao;
