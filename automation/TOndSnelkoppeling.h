#pragma once

#include "TmShortcut.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class TRadioGroep;

// "Snelkoppeling automatische back-up maken": a desktop entry that starts an unattended backup of
// one set, on the desktop or in a group of the menu, for the user running the program.
class TOndSnelkoppeling : public QDialog
{
    Q_OBJECT

public:
    explicit TOndSnelkoppeling(QWidget* ouder);

    static void Toon(QWidget* ouder);

    void PlaatsClick();
    void MaakKnopClick();
    void TerugKnopClick();

    QLineEdit* Naam = nullptr;
    TRadioGroep* Plaats = nullptr;
    QLineEdit* StartGroep = nullptr;
    QComboBox* BackUpSet = nullptr;
    QPushButton* MaakKnop = nullptr;
    QPushButton* TerugKnop = nullptr;
    TmShortcut Snelkoppeling;

private:
    bool FormKeyUp(int toets);
};
