#pragma once

#include <QString>

// The accounts, descriptions and customer prefixes of the sales import,
// section "Integração Pelko" of the settings store, with their defaults.
struct DefinicoesVendas {
    bool usarPastaTemp = false;
    QString pasta; // the source folder when the temporary folder is not used

    QString ivaRed = QStringLiteral("243111");
    QString ivaInt = QStringLiteral("243112");
    QString ivaNor = QStringLiteral("243113");
    QString ivaDev = QStringLiteral("24341");
    QString venRed = QStringLiteral("71111");
    QString venInt = QStringLiteral("71112");
    QString venNor = QStringLiteral("71113");
    QString venIse = QStringLiteral("71114");
    QString venCEE = QStringLiteral("71124");
    QString venOut = QStringLiteral("71134");
    QString devRed = QStringLiteral("71711");
    QString devInt = QStringLiteral("71712");
    QString devNor = QStringLiteral("71713");
    QString devIse = QStringLiteral("71714");
    QString desFat = QStringLiteral("Fatura");
    QString desVD = QStringLiteral("Venda a Dinheiro");
    QString desVB = QStringLiteral("Venda ao Balcão");
    QString desRec = QStringLiteral("Recibo");
    QString desNC = QStringLiteral("Nota de Crédito");
    QString preFat = QStringLiteral("21111");
    QString preVD = QStringLiteral("21111");
    QString preRec = QStringLiteral("21111");
    QString preNC = QStringLiteral("21111");
    QString preCEE = QStringLiteral("21112");
    QString preOut = QStringLiteral("21113");
    QString genVD = QStringLiteral("111");
    QString genVB = QStringLiteral("111");
    QString genRec = QStringLiteral("111");
    int padLeft = 6; // "Número mínimo de dígitos"

    // Every key read, a missing one with its default.
    static DefinicoesVendas Ler();
    bool Gravar() const;
    // Deletes the keys of the section that the program no longer uses.
    static void ApagarChavesObsoletas();
};
