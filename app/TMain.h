#pragma once

#include "backup/TBackUpVenster.h"
#include "restore/TRestoreVenster.h"

#include <QWidget>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QTabWidget;
class TBackUpBesturing;
class TBackUpPagina;
class TBackUpPanel;
class TKiesDirectory;
class TModules;
class TRestoreBesturing;
class TRestorePagina;
class TRestorePanel;
class TToonBericht;

// The program's main window, a frame: three option pages, the two busy panels that replace them
// while a run is busy, and the navy status bar with "Einde" and "Menu". The pages and the runs
// live in their own rooms; the window wires them in and keeps the navigation.
class TMain : public QWidget, private TBackUpVenster, private TRestoreVenster
{
    Q_OBJECT

public:
    TMain(TModules& modules, const QString& teOpenenSet, QWidget* ouder = nullptr);
    ~TMain() override;

    TToonBericht* ToonBericht() const { return m_toonBericht; }
    TKiesDirectory* KiesDirectory() const { return m_kiesDirectory; }
    TBackUpPagina* BackUpPagina() const { return m_backUpPagina; }
    TRestorePagina* RestorePagina() const { return m_restorePagina; }
    TBackUpBesturing* BackUpBesturing() const { return m_backUp; }
    TRestoreBesturing* RestoreBesturing() const { return m_restore; }

    // The first paint could not prepare what the program needs: it closes.
    bool Fout() const { return m_fout; }
    // The set of the command line is checked ("--controleer") instead of backed up.
    void ZetControle(bool controle) { m_controle = controle; }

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
    void SnelkoppelingKnopClick();
    void TaakPlannerKnopClick();
    // The choice of cipher for new archives, written to the settings at once.
    void VersleutelingChange(int index);
    bool FormKeyUp(int toets);
    // "Stoppen" of a busy panel: asks, then stops the run after its current file.
    void StopKnopClick();
    // SIGTERM or SIGINT: a running worker stops as by "Stoppen" and the program ends after the
    // run's end with a non-zero status; without one it ends at once.
    void Beeindig(int signaal);
    void ZetFTPKeuze();
    // "Maak back-up": the automatic save of the chosen set, then the run.
    void BackUpStartClick();

    // Runs the first-paint work once (normally from the first show).
    void EerstePaint();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The window as the backup run sees it.
    TBackUpKeuze Keuze() const override;
    void ZetControleBezig(bool bezig) override;
    void ToonBezigPanel() override { ToonBezigPanel(true); }
    void RunKlaar() override { RunKlaar(1); }
    void ZetZandloper(bool aan) override;
    TBackUpPaneel& Paneel() override;
    void Sluit() override { close(); }

    // The window as the restore run sees it.
    TRestoreKeuze RestoreKeuze() const override;
    void ZetRestoreControleBezig(bool bezig) override;
    void RestoreGeweigerd() override;
    void ToonRestorePanel() override;
    void RestoreKlaar() override { RunKlaar(2); }
    void ZetRestoreZandloper(bool aan) override { ZetZandloper(aan); }
    TRestorePaneel& RestorePaneel() override;

    void bouwInformatiePagina();
    // Shows the settings' cipher: set up at the start, and changeable by hand in the file.
    void toonVersleuteling();
    void MaakHoofdvenster();
    // Checks the store of the set of the command line; true when the check started.
    bool startControle();

    TModules& m_modules;
    QString m_teOpenenSet;
    bool m_fout = false;
    bool m_eersteKeer = true;
    bool m_stilOpslaan = false;
    bool m_tijdelijkKlaar = false;
    int m_signaal = 0;
    bool m_controle = false;

    TToonBericht* m_toonBericht = nullptr;
    TKiesDirectory* m_kiesDirectory = nullptr;
    TBackUpPagina* m_backUpPagina = nullptr;
    TRestorePagina* m_restorePagina = nullptr;
    TBackUpBesturing* m_backUp = nullptr;
    TRestoreBesturing* m_restore = nullptr;

    QTabWidget* OptiePanel = nullptr;
    QWidget* BackUpTab = nullptr;
    QWidget* RestoreTab = nullptr;
    QWidget* Informatie = nullptr;
    TBackUpPanel* BBezigPanel = nullptr;
    TRestorePanel* RBezigPanel = nullptr;
    QPushButton* TerugKnop = nullptr;
    QPushButton* MenuKnop = nullptr;
    QLabel* VersieLabel = nullptr;
    QLabel* CopyrightLabel = nullptr;
    QPushButton* InfoKnop = nullptr;
    QPushButton* FTPGegevensKnop = nullptr;
    QPushButton* SnelkoppelingKnop = nullptr;
    QPushButton* TaakPlannerKnop = nullptr;
    QPushButton* EMailInstKnop = nullptr;
    QComboBox* Versleuteling = nullptr;
};
