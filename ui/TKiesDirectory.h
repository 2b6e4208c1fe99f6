#pragma once

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// "Kies een map": the program's folder chooser. The tree starts at "Deze computer" with the
// stations below it, and the user's home folder. Paths are in the internal form.
class TKiesDirectory : public QDialog
{
    Q_OBJECT

public:
    explicit TKiesDirectory(QWidget* hoofdvenster);

    // The chosen folder, or empty when the user cancelled or chose a virtual folder.
    QString KiesMap(const QString& startMap);

    // Test seam: the next KiesMap answers this without being shown.
    static void ZetVolgendeKeuze(const std::optional<QString>& keuze);

    // For tests and the dialog's own handlers.
    QString GeselecteerdPad() const;
    bool Selecteer(const QString& pad);
    void NieuwKnopClick();

private:
    void vulBoom();
    void laadKinderen(QTreeWidgetItem* item);
    void DirectoryBoxChange();
    QTreeWidgetItem* maakMapItem(QTreeWidgetItem* ouder, const QString& tekst, const QString& pad);

    QLabel* m_gekozenDir = nullptr;
    QPushButton* m_nieuwKnop = nullptr;
    QTreeWidget* m_directoryBox = nullptr;
    QWidget* m_hoofdvenster = nullptr;
};

// "Nieuwe map": the name of a new folder inside Pad (which ends with a backslash).
class TNieuweMapNaam : public QDialog
{
    Q_OBJECT

public:
    explicit TNieuweMapNaam(QWidget* ouder);

    QString Pad;
    QLineEdit* MapNaam = nullptr;

    void OKKnopClick();

private:
};
