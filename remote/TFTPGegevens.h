#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class TModules;

// "Gegevens FTP server KVQ Halvik B.V.": the login name and password for the maker's FTP
// server. OK stores them and makes them the current credentials (both filled, else both empty);
// "Controleer gegevens" tries a login with them and then puts the earlier credentials back.
class TFTPGegevens : public QDialog
{
public:
    TFTPGegevens(QWidget* ouder, TModules& modules);

    // Shows the dialog modally; true when it ended with OK. The caller then applies ZetFTPKeuze.
    static bool Toon(QWidget* ouder, TModules& modules);

    void OKKnopClick();
    void CheckKnopClick();

private:
    void zetKnoppen(bool aan);

    TModules& m_modules;
    QLineEdit* m_login = nullptr;
    QLineEdit* m_wachtwoord = nullptr;
    QPushButton* m_checkKnop = nullptr;
    QPushButton* m_okKnop = nullptr;
    QPushButton* m_annuleerKnop = nullptr;
};
