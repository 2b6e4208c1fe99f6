#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTimeEdit;

// "Back-up taak plannen": a weekly unattended backup of one set as a line of the user's crontab,
// or its removal. The account must be the user running the program; the password field is never
// read: cron runs the task whether or not the user is logged on.
class TTaakPlanner : public QDialog
{
    Q_OBJECT

public:
    explicit TTaakPlanner(QWidget* ouder);

    static void Toon(QWidget* ouder);

    void MaakKnopClick();
    void VerwijderKnopClick();
    void TerugKnopClick();

    QComboBox* BackUpSet = nullptr;
    QCheckBox* Maandag = nullptr;
    QCheckBox* Dinsdag = nullptr;
    QCheckBox* Woensdag = nullptr;
    QCheckBox* Donderdag = nullptr;
    QCheckBox* Vrijdag = nullptr;
    QCheckBox* Zaterdag = nullptr;
    QCheckBox* Zondag = nullptr;
    QTimeEdit* StartTijd = nullptr;
    QLineEdit* Gebruiker = nullptr;
    QLineEdit* Wachtwoord = nullptr;
    QPushButton* MaakKnop = nullptr;
    QPushButton* VerwijderKnop = nullptr;
    QPushButton* TerugKnop = nullptr;

private:
    bool FormKeyUp(int toets);
    int dagMasker() const;
};
