#pragma once

#include "backup/BackUpRapport.h"
#include "backup/TBackUpWaarnemer.h"
#include "backup/TBackupThreadData.h"

#include <QWidget>

#include <memory>

#include <functional>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSlider;
class QTabWidget;
class QTreeView;
class TBackUpPagina;
class TBackUpThread;
class TBackUpWerk;
class TFTPStartStappen;
class TKiesDirectory;
class TModules;
class TRadioGroep;
class TToonBericht;

// The program's main window: three option pages, the two busy panels that replace them while a
// run is busy, and the navy status bar with "Einde" and "Menu".
class TMain : public QWidget, public TBackUpWaarnemer
{
public:
    TMain(TModules& modules, const QString& teOpenenSet, QWidget* ouder = nullptr);
    ~TMain() override;

    TModules& Modules() { return m_modules; }
    TToonBericht* ToonBericht() const { return m_toonBericht; }
    TKiesDirectory* KiesDirectory() const { return m_kiesDirectory; }
    QString KiesMap(const QString& startMap);

    // Start-up state.
    bool Fout = false;
    bool EersteKeer = true;
    bool StilOpslaan = false;
    QString TeOpenenSet;
    bool ZonderScherm = false;

    // Navigation for the runs: a run starts (pages hidden, "Einde" disabled), a run ended
    // (tag 1 backup, 2 restore: "Einde" enabled, "Menu" shown, the panel keeps the results).
    void ToonBezigPanel(bool backup);
    void RunKlaar(int tag);
    bool RunBezig() const;

    // Handlers.
    void TerugKnopClick();
    void MenuKnopClick();
    void OptiePanelChange(int index);
    void InfoKnopClick();
    void FTPGegevensKnopClick();
    void EMailInstKnopClick();
    bool FormKeyUp(int toets);
    void ZetFTPKeuze();
    // The option rules of the location groups; the restore subsystem fills in its own.
    void BackUpLocatieClick();
    void RestoreLocatieClick();
    void RPlaatsBackupExit();
    // Opens the set of the command line for an unattended run; true when a run started.
    bool OpenSetVoorAutomatischeRun();
    // "Maak back-up": the automatic save of the chosen set, then StartBackUp.
    void BackUpStartClick();
    // The start checks; when they pass, the busy panel and the worker. Unattended, a refusal
    // becomes the failure panel (and the report mail) instead of a message.
    void StartBackUp();
    // The reconciliation with a store already at the destination; false: no run.
    bool ControleerBestaandeBackUp();
    // End of the worker, on the window thread: final figures, mail, sound, end of the program.
    void BackUpKlaar();

    // The run data of the current (or last) backup run.
    const TBackupThreadData& RunData() const { return m_run; }
    TBackUpThread* Werker() const { return m_werker; }
    // The server side of a run to the FTP store; without it such a run is refused.
    void ZetFTPStartStappen(TFTPStartStappen* stappen) { m_ftpStart = stappen; }
    // Plays the sound of an outcome; a test records the name instead.
    static std::function<void(const QString&)>& GeluidSpeler();
    // Exit status of a run without a display: 0 only when the run had no problems.
    int EindStatus() const { return m_eindStatus; }

    // The worker's notifications, delivered on the window thread while the worker waits.
    void ToonBezig(const TBackUpWerk& werker) override;
    void ToonTotaal(const TBackUpWerk& werker) override;
    void ToonVoortgangCompressie(const TBackUpWerk& werker) override;
    void ToonVoortgangKopie(const TBackUpWerk& werker) override;
    void ToonNietGedaan(const TBackUpWerk& werker) override;
    void ToonLog(const TBackUpWerk& werker) override;

    // The selection tree, the set commands and the option rules of the backup page.
    TBackUpPagina* BackUpPagina() const { return m_backUpPagina; }

    // Runs the first-paint work once (normally from the first show).
    void EerstePaint();

    // Controls, named as the window's layout names them.
    QTabWidget* OptiePanel = nullptr;
    QWidget* BackUpTab = nullptr;
    QWidget* RestoreTab = nullptr;
    QWidget* Informatie = nullptr;
    QFrame* BBezigPanel = nullptr;
    QFrame* RBezigPanel = nullptr;
    QFrame* StatusPanel = nullptr;
    QPushButton* TerugKnop = nullptr;
    QPushButton* MenuKnop = nullptr;

    QTreeView* BackUpBoom = nullptr;
    QPushButton* VerversBackUpBoom = nullptr;
    QLabel* BackUpSet = nullptr;
    QPushButton* BackUpNieuw = nullptr;
    QPushButton* BackUpOpen = nullptr;
    QPushButton* BackUpSave = nullptr;
    QPushButton* BackUpDelete = nullptr;
    QCheckBox* BackupAutoSave = nullptr;
    TRadioGroep* BackUpLocatie = nullptr;
    QFrame* BLokaalPanel = nullptr;
    QLineEdit* BackUpPlaats = nullptr;
    QCheckBox* Comprimeren = nullptr;
    QSlider* CompressieNiveau = nullptr;
    QCheckBox* SnelleModus = nullptr;
    TRadioGroep* SnelleModusSoort = nullptr;
    QCheckBox* VerwijderRest = nullptr;
    QCheckBox* BBeveilig = nullptr;
    QLineEdit* BWachtwoord = nullptr;
    QPushButton* BackUpStart = nullptr;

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

    QLabel* VersieLabel = nullptr;
    QLabel* CopyrightLabel = nullptr;
    QPushButton* InfoKnop = nullptr;
    QPushButton* FTPGegevensKnop = nullptr;
    QPushButton* SnelkoppelingKnop = nullptr;
    QPushButton* TaakPlannerKnop = nullptr;
    QPushButton* EMailInstKnop = nullptr;

    QLabel* BezigKop = nullptr;
    QLabel* BTotGrt = nullptr;
    QLabel* BAlGedaan = nullptr;
    QLabel* BNietGedaan = nullptr;
    QLabel* BFNietGedaan = nullptr;
    QLabel* BBackGrt = nullptr;
    QLabel* BCompressie = nullptr;
    QLabel* BStart = nullptr;
    QLabel* LEind = nullptr;
    QLabel* BEind = nullptr;
    QLabel* BVoortgang = nullptr;
    QProgressBar* BVoortgangBalk = nullptr;
    QPlainTextEdit* BLog = nullptr;

    QLabel* RBezigKop = nullptr;
    QLabel* RFTotaal = nullptr;
    QLabel* RFGedaan = nullptr;
    QLabel* RFNietGedaan = nullptr;
    QLabel* RStart = nullptr;
    QLabel* LREind = nullptr;
    QLabel* REind = nullptr;
    QLabel* RVoortgang = nullptr;
    QProgressBar* RVoortgangBalk = nullptr;
    QPlainTextEdit* RLog = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void bouwBackUpPagina();
    void bouwRestorePagina();
    void bouwInformatiePagina();
    void bouwBackUpBezigPanel();
    void bouwRestoreBezigPanel();
    void MaakHoofdvenster();
    bool bereidTijdelijkeMapVoor();
    void weiger(const QString& tekst, bool& ok);
    bool ftpStartControles();
    bool maakStoreMap(bool& ok);
    void beginBezigPanel(const QString& kop, const QDateTime& start, bool compressieOnbekend);
    void startWerker();
    void weigerOnbeheerd();
    BackUpRapport::TPanelTeksten panelTeksten() const;
    void toonVoortgang(const TBackUpWerk& werker, bool gecomprimeerd);
    void opVensterDraad(const std::function<void()>& stap);
    void schrijfRapport(const QStringList& regels) const;

    TModules& m_modules;
    TToonBericht* m_toonBericht = nullptr;
    TKiesDirectory* m_kiesDirectory = nullptr;
    TBackUpPagina* m_backUpPagina = nullptr;
    bool m_tijdelijkKlaar = false;

    TBackupThreadData m_run;
    TBackUpThread* m_werker = nullptr;
    TFTPStartStappen* m_ftpStart = nullptr;
    std::unique_ptr<TFTPStartStappen> m_eigenFtpStart;
    int m_getoondeDeelStand = 0;
    double m_voortgang = 0;
    bool m_zandloper = false;
    int m_eindStatus = 0;
};
