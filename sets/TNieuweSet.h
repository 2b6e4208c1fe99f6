#pragma once

#include <QDialog>

#include <optional>

class QLineEdit;
class QPushButton;

// "Nieuwe back-up set": asks the name of a new set and refuses an empty, existing or invalid one.
class TNieuweSet : public QDialog
{
    Q_OBJECT

public:
    explicit TNieuweSet(QWidget* hoofdvenster);

    // Shows the dialog; with a name given through the test seam, that name is entered and OK
    // pressed instead (a refused name then counts as cancelled).
    int Toon();
    static std::optional<QString>& VolgendeNaam();

    void OKKnopClick();

    QLineEdit* BackUpNaam = nullptr;
    QPushButton* OKKnop = nullptr;
    QPushButton* AnnuleerKnop = nullptr;

private:
};
