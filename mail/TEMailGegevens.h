#pragma once

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// "Instellingen e-mail na automatische back-up": the settings with which the report of an
// unattended backup is mailed. Everything is written on OK only, after validation.
class TEMailGegevens : public QDialog
{
    Q_OBJECT

public:
    explicit TEMailGegevens(QWidget* ouder);

    // Shows the dialog modally; the caller has nothing to do afterwards.
    static void Toon(QWidget* ouder);

    void OKKnopClick();
    void EMailZendClick();
    void SMTPBevClick();
    void AdresLijstClick();
    void AdresLijstColumnClick(int kolom);
    void NieuwWijzigKnopClick(bool nieuw);
    void VerwijderKnopClick();

    int SorteerKolom() const { return m_sorteerKolom; }
    bool Oplopend() const { return m_oplopend; }

private:
    bool FormKeyUp(int toets);
    void sorteer();
    bool valideer();

    QCheckBox* m_emailZend = nullptr;
    QCheckBox* m_emailFout = nullptr;
    QLineEdit* m_smtpNaam = nullptr;
    QLineEdit* m_smtpAdrs = nullptr;
    QLineEdit* m_smtpHost = nullptr;
    QLineEdit* m_smtpPrt = nullptr;
    QCheckBox* m_smtpBev = nullptr;
    QCheckBox* m_versleuteld = nullptr;
    QWidget* m_aanmeldPanel = nullptr;
    QLineEdit* m_smtpLog = nullptr;
    QLineEdit* m_smtpPass = nullptr;
    QGroupBox* m_ontvangers = nullptr;
    QTreeWidget* m_adresLijst = nullptr;
    QLineEdit* m_emailNaam = nullptr;
    QLineEdit* m_emailAdres = nullptr;
    QPushButton* m_wijzigKnop = nullptr;
    QPushButton* m_verwijderKnop = nullptr;

    int m_sorteerKolom = 0;
    bool m_oplopend = true;
};
