#pragma once

#include <QObject>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;
class QWidget;
class TRadioGroep;

// The page "Back-up terugzetten": where the backup to restore is, its password, where its files
// go, and the tree of what it holds. The window only wires it in.
class TRestorePagina : public QObject
{
    Q_OBJECT

public:
    // Lays out the page's controls on pagina.
    explicit TRestorePagina(QWidget* pagina);

    // The page became the active page: each visit starts with an empty local location.
    void PaginaActief();
    // The option rule of the location group.
    void RestoreLocatieClick();
    // Opens the local backup named in RPlaatsBackup.
    void RPlaatsBackupExit();
    // Focus on the chosen location, as after a run.
    void FocusLocatie();

    TRadioGroep* RestoreLocatie = nullptr;
    QFrame* RLokaalPanel = nullptr;
    QLineEdit* RPlaatsBackup = nullptr;
    QLabel* BackUpDatum = nullptr;
    QLineEdit* RWachtwoord = nullptr;
    QWidget* ROrigineel = nullptr;
    QWidget* RAnder = nullptr;
    QLineEdit* PlaatsRestore = nullptr;
    QCheckBox* ROverschrijf = nullptr;
    QTreeView* RestoreBoom = nullptr;
    QPushButton* RestoreStart = nullptr;
};
