#pragma once

#include "SelectieBoomIconen.h"
#include "TCheckBoom.h"
#include "TSetOpties.h"

#include <QObject>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QTreeView;
class QWidget;
class TCheckBoomModel;
class TKiesDirectory;
class TRadioGroep;

// The controls of the page "Back-up maken" that the set commands and option rules work on.
struct TBackUpBediening
{
    QWidget* venster = nullptr;
    QTreeView* BackUpBoom = nullptr;
    QPushButton* VerversBackUpBoom = nullptr;
    QLabel* BackUpSet = nullptr;
    QPushButton* BackUpNieuw = nullptr;
    QPushButton* BackUpOpen = nullptr;
    QPushButton* BackUpSave = nullptr;
    QPushButton* BackUpDelete = nullptr;
    QCheckBox* BackupAutoSave = nullptr;
    TRadioGroep* BackUpLocatie = nullptr;
    QWidget* BLokaalPanel = nullptr;
    QLineEdit* BackUpPlaats = nullptr;
    QCheckBox* Comprimeren = nullptr;
    QSlider* CompressieNiveau = nullptr;
    QCheckBox* SnelleModus = nullptr;
    TRadioGroep* SnelleModusSoort = nullptr;
    QCheckBox* VerwijderRest = nullptr;
    QCheckBox* BBeveilig = nullptr;
    QLineEdit* BWachtwoord = nullptr;
    QPushButton* BackUpStart = nullptr;
};

// The selection tree, the set commands and the option rules of the backup page. The window owns
// it and hands it its controls; the tree is a model the backup run reads, never the widget.
class TBackUpPagina : public QObject
{
    Q_OBJECT

public:
    TBackUpPagina(const TBackUpBediening& bediening, TKiesDirectory* kiesDirectory, bool& stilOpslaan,
                  QObject* ouder = nullptr);
    // Lays out the page's controls on pagina; the window fills in venster.
    static TBackUpBediening Bouw(QWidget* pagina);
    ~TBackUpPagina() override;

    TCheckBoom& Boom() { return m_boom; }
    TCheckBoomModel* Model() const { return m_model; }
    const TBackUpBediening& Bediening() const { return m_b; }
    TSetOpties Opties() const;
    void ZetOpties(const TSetOpties& opties);

    // The set of the command line is being started: the run is unattended.
    bool Automatisch() const { return m_automatisch; }
    // Starts the backup of what the page holds as an unattended run: nothing is saved, refusals
    // become problem lines and the report is mailed.
    void StartAutomatisch();
    // Called after an unattended open read its set; the backup start completes it.
    void ZetStartBackUp(std::function<void()> start) { m_startBackUp = std::move(start); }

    void VulSchijvenBoom();
    void BackUpBoomExpanding(const QModelIndex& index);
    void BackUpBoomCollapsing(const QModelIndex& index);

    void BackUpNieuwClick();
    // teOpenenSet: the set of the command line, taken without a dialog in an unattended run.
    // True when a set was read without error.
    bool BackUpOpenClick(const QString& teOpenenSet = QString());
    bool BackUpSaveClick();
    void BackUpDeleteClick();
    void BackupAutoSaveClick();
    // The automatic save at the start of a backup.
    void AutomatischOpslaan();

    void BackUpLocatieClick();
    void ComprimerenClick();
    void SnelleModusClick();
    void BBeveiligClick();
    void BackUpPlaatsButtonClick();

private:
    void setGekozen(const QString& naam);
    void focusLocatie();
    void toonGelezenSelectie(const TCheckKnoop* knoop);

    TBackUpBediening m_b;
    TKiesDirectory* m_kiesDirectory;
    bool& m_stilOpslaan;
    TCheckBoom m_boom;
    TCheckBoomModel* m_model = nullptr;
    SelectieBoomIconen m_iconen;
    std::function<void()> m_startBackUp;
    // The chosen set's file may be overwritten by the automatic save only once it was read
    // successfully or saved: a set that failed to read must not be replaced by an empty one.
    bool m_setBetrouwbaar = false;
    // The set of the command line is open for an unattended run: nothing was edited, so nothing is
    // saved.
    bool m_automatisch = false;
};
