#pragma once

#include <QDialog>

#include <optional>

class QListWidget;
class QPushButton;

// "Open een back-up set": the sorted list of the sets in DataPad\BackUpSets.
class TOpenSet : public QDialog
{
    Q_OBJECT

public:
    explicit TOpenSet(QWidget* hoofdvenster);

    // Shows the dialog; the test seam answers instead: a name selects that item and presses OK,
    // an empty text presses "Annuleer".
    int Toon();
    static std::optional<QString>& VolgendeKeuze();

    // The selected set, empty when none.
    QString GekozenSet() const;

    QListWidget* BackUpSets = nullptr;
    QPushButton* OKKnop = nullptr;
    QPushButton* AnnuleerKnop = nullptr;

private:
};
