#pragma once

#include "sets/TCheckBoom.h"

#include <QObject>

class QCheckBox;
class QModelIndex;
class TCheckBoomModel;
class TFTPModule;
class TKiesDirectory;
struct TBackUpData;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeView;
class QWidget;
class TRadioGroep;

// The page "Back-up terugzetten": where the backup to restore is, its password, where its files
// go, and the tree of what it holds. Opening a backup fills backup (the restore run's record) and
// the tree. The window only wires it in.
class TRestorePagina : public QObject
{
    Q_OBJECT

public:
    // Lays out the page's controls on pagina. ftp is the program's connection, used by the server
    // open only.
    TRestorePagina(QWidget* pagina, TBackUpData& backup, TKiesDirectory* kiesDirectory, TFTPModule& ftp);
    ~TRestorePagina() override;

    TCheckBoom& Boom() { return m_boom; }
    TCheckBoomModel* Model() const { return m_model; }
    // The location whose content the tree shows.
    const QString& GeladenLocatie() const { return m_geladenLocatie; }

    // The page became the active page: each visit starts with an empty local location.
    void PaginaActief();
    // The option rule of the location group.
    void RestoreLocatieClick();
    // Opens the local backup named in RPlaatsBackup unless it is the one shown.
    void RPlaatsBackupExit();
    // Opens the backup on the FTP server behind a small busy form; true on success.
    bool HaalBackupInfoOp();
    void RPlaatsBackupButtonClick();
    void RAnderClick();
    void PlaatsRestoreButtonClick();
    void RestoreBoomExpanding(const QModelIndex& index);
    void RestoreBoomCollapsing(const QModelIndex& index);
    // Focus on the chosen location, as after a run.
    void FocusLocatie();

    TRadioGroep* RestoreLocatie = nullptr;
    QFrame* RLokaalPanel = nullptr;
    QLineEdit* RPlaatsBackup = nullptr;
    QLabel* BackUpDatum = nullptr;
    QLineEdit* RWachtwoord = nullptr;
    QRadioButton* ROrigineel = nullptr;
    QRadioButton* RAnder = nullptr;
    QLineEdit* PlaatsRestore = nullptr;
    QCheckBox* ROverschrijf = nullptr;
    QTreeView* RestoreBoom = nullptr;
    QPushButton* RestoreStart = nullptr;
    // "Controleer back-up": checks the open backup instead of restoring it.
    QPushButton* RControleer = nullptr;

private:
    // The controls after an open attempt.
    void zetBediening(bool geopend);
    void zetIcoon(TCheckKnoop* knoop, bool open);
    // The top node and the chain down to the store's entries stand open.
    void klapOpen();

    TBackUpData& m_backup;
    TKiesDirectory* m_kiesDirectory;
    TFTPModule& m_ftp;
    TCheckBoom m_boom;
    TCheckBoomModel* m_model = nullptr;
    QString m_geladenLocatie;
    // Set while the page builds the tree, so its own expansions load nothing.
    bool m_bouwt = false;
};
