#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class TFTPModule;

// "Gegevens FTP server KVQ Halvik B.V.": the login name and password for the maker's FTP
// server. OK stores them and makes them the current credentials (both filled, else both empty);
// "Controleer gegevens" tries a login with them and then puts the earlier credentials back.
class TFTPGegevens : public QDialog
{
    Q_OBJECT

public:
    TFTPGegevens(QWidget* ouder, TFTPModule& ftp);

    // Shows the dialog modally; true when it ended with OK. The caller then applies ZetFTPKeuze.
    static bool Toon(QWidget* ouder, TFTPModule& ftp);

    void OKKnopClick();
    void CheckKnopClick();

private:
    void zetKnoppen(bool aan);

    TFTPModule& m_ftp;
    QLineEdit* m_login = nullptr;
    QLineEdit* m_wachtwoord = nullptr;
    QCheckBox* m_versleuteld = nullptr;
    QPushButton* m_checkKnop = nullptr;
    QPushButton* m_okKnop = nullptr;
    QPushButton* m_annuleerKnop = nullptr;
};
