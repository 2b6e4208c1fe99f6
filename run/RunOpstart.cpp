/*
 * Sets up the process-wide state for a run and turns termination signals into ordinary calls.
 * BereidPadenVoor comes first, as it fixes PrgPad, DataPad and the base in TempPad.
 * BereidTijdelijkeMapVoor extends TempPad, and RuimTijdelijkeMapOp recognises its folder by that
 * ending. LeesFTPGegevens fills the credentials that FTPKeuze tests. VangBeeindiging stands apart:
 * its handler writes the signal number to a pipe, and a notifier on the event loop reads it and
 * calls the stored function.
 */
#include "RunOpstart.h"

#include "common/AlgemeneFuncties.h"
#include "common/KVQVars.h"
#include "common/TInstellingen.h"
#include "common/Versleuteling.h"
#include "platform/Bestanden.h"
#include "platform/IniBestand.h"
#include "platform/Omgeving.h"
#include "platform/Stations.h"
#include "platform/zip/TZipComponent.h"

#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RunOpstart {

QString TijdelijkeBasis()
{
    QString basis = OmgevingsVariabele(QStringLiteral("TEMP"));
    if (basis.isEmpty())
        basis = OmgevingsVariabele(QStringLiteral("TMP"));
    if (!basis.isEmpty())
        basis = Platform::NaarIntern(basis);
    // Also covers a variable whose conversion came out empty.
    if (basis.isEmpty())
        basis = SpecialeMap(Platform::CSIDL_COMMON_APPDATA) + QStringLiteral("\\KVQ Halvik BV");
    if (!basis.endsWith(QLatin1Char('\\')))
        basis += QLatin1Char('\\');
    return basis;
}

bool BereidPadenVoor(TInstellingen& instellingen)
{
    // The settings folder exists from here on, so the data folder beneath it can be made one level
    // at a time.
    Platform::MaakMappenPrive(TInstellingen::MapNatief());
    ResetGedeeldeStaat();
    PrgPad = Platform::NaarIntern(QCoreApplication::applicationDirPath());
    // A drive root such as "C:\" has three characters and keeps its backslash; "C:\KVQ\" becomes
    // "C:\KVQ".
    if (PrgPad.endsWith(QLatin1Char('\\')) && PrgPad.size() > 3)
        PrgPad.chop(1);
    RegistreerInFirewall(QStringLiteral("KVQ Back-up"), QCoreApplication::applicationFilePath());
    TempPad = TijdelijkeBasis();

    if (Platform::MapBestaat(PrgPad + QStringLiteral("\\BackUpSets")))
        DataPad = PrgPad;
    else
        DataPad = instellingen.LeesTekst(kSectieBackUp, QStringLiteral("DataRootDirectory"),
                                         SpecialeMap(Platform::CSIDL_COMMON_APPDATA) +
                                             QStringLiteral("\\KVQ Halvik BV\\KVQ Back-up"));
    if (DataPad.endsWith(QLatin1Char('\\')))
        DataPad.chop(1);
    if (!DataPad.isEmpty() && !Platform::MapBestaat(DataPad))
        Platform::MaakMapPrive(DataPad);
    if (!DataPad.isEmpty() && !Platform::MapBestaat(DataPad + QStringLiteral("\\BackUpSets")))
        Platform::MaakMapPrive(DataPad + QStringLiteral("\\BackUpSets"));

    // A new installation (no version written yet) starts with what protects the data that leaves
    // the office; an existing one keeps what it had until the user chooses.
    if (instellingen.LeesTekst(kSectieBackUp, QStringLiteral("Versie"), QString()).isEmpty()) {
        // Only empty keys are filled, so a choice already present survives.
        for (const QString& sleutel : {kSleutelFTPVersleuteling, kSleutelEMailVersleuteling})
            if (instellingen.LeesTekst(kSectieAlgemeen, sleutel, QString()).isEmpty())
                instellingen.SchrijfTekst(kSectieAlgemeen, sleutel, kVersleutelingVerplicht);
        if (!instellingen.SleutelBestaat(kSectieBackUp, kSleutelArchiefVersleuteling))
            ZetArchiefVersleutelingAES(true);
    }
    // A library without AES stops only an installation that asks for it.
    const bool zip = TZipComponent::Load(ArchiefVersleutelingAES());
    instellingen.SchrijfTekst(kSectieBackUp, QStringLiteral("PrgRootDirectory"), PrgPad);
    instellingen.SchrijfTekst(kSectieBackUp, QStringLiteral("DataRootDirectory"), DataPad);
    // Has to follow the test for a new installation above: written earlier, Versie would no longer
    // be empty and the defaults would not be set.
    instellingen.SchrijfTekst(kSectieBackUp, QStringLiteral("Versie"), kVersie);
    return zip;
}

bool BereidTijdelijkeMapVoor()
{
    const QString map = TempPad + QStringLiteral("KVQTmp");
    const QByteArray natief = QFile::encodeName(Platform::NaarNatief(map));
    struct stat st
    {
    };
    bool klaar = false;
    if (!natief.isEmpty() && ::lstat(natief.constData(), &st) == 0) {
        // A file, a link or another user's folder leaves klaar false and TempPad as it was.
        if (S_ISDIR(st.st_mode) && st.st_uid == ::geteuid()) {
            LeegMap(map, true);
            klaar = true;
        }
    } else {
        klaar = !natief.isEmpty() && Platform::MaakMapPrive(map);
    }
    if (klaar)
        TempPad += QStringLiteral("KVQTmp\\");
    return klaar;
}

void RuimTijdelijkeMapOp()
{
    // If the temporary folder could not be had, TempPad normally lacks this ending and nothing is
    // emptied.
    if (TempPad.endsWith(QStringLiteral("KVQTmp\\")) && Platform::MapBestaat(TempPad))
        LeegMap(TempPad, true);
}

void LeesFTPGegevens(TInstellingen& instellingen)
{
    FTPLoginNaam =
        DecodeerTekst(instellingen.LeesTekst(kSectieBackUp, QStringLiteral("FTPLogin"), QString()));
    FTPLoginWachtwoord =
        DecodeerTekst(instellingen.LeesTekst(kSectieBackUp, QStringLiteral("FTPPass"), QString()));
}

bool FTPKeuze()
{
    return !FTPLoginNaam.isEmpty() && !FTPLoginWachtwoord.isEmpty();
}

namespace {

// Read end, then write end; -1 until the first handler is installed. Once made, the pipe is kept
// and reused.
int g_signaalPijp[2] = {-1, -1};

void signaalOntvangen(int signaal)
{
    // Only what is safe in a signal handler: one byte into the pipe.
    const int fout = errno;
    const char teken = static_cast<char>(signaal);
    [[maybe_unused]] const ssize_t n = ::write(g_signaalPijp[1], &teken, 1);
    // write can change errno, which the interrupted code may be about to read.
    errno = fout;
}

} // namespace

// The notifier looks the function up here at each signal, so replacing it needs no new pipe or
// notifier.
std::function<void(int)>& Doel()
{
    static std::function<void(int)> doel;
    return doel;
}

void VangBeeindiging(std::function<void(int)> wat)
{
    struct sigaction actie
    {
    };
    sigemptyset(&actie.sa_mask);
    // Default handling returns before the function is cleared. The pipe and notifier stay for a
    // later call.
    if (!wat) {
        actie.sa_handler = SIG_DFL;
        ::sigaction(SIGTERM, &actie, nullptr);
        ::sigaction(SIGINT, &actie, nullptr);
        Doel() = nullptr;
        return;
    }
    Doel() = std::move(wat);
    if (g_signaalPijp[0] < 0) {
        // Non-blocking on both ends: a full pipe cannot hold up the handler, and the read loop
        // below ends when the pipe is empty. On failure no handler is installed by this call.
        if (::pipe2(g_signaalPijp, O_CLOEXEC | O_NONBLOCK) != 0)
            return;
        auto* melder =
            new QSocketNotifier(g_signaalPijp[0], QSocketNotifier::Read, QCoreApplication::instance());
        QObject::connect(melder, &QSocketNotifier::activated, melder, [] {
            char teken = 0;
            // Each byte is one signal: SIGTERM travels as 15 and arrives as 15. Bytes read while
            // no function is set are dropped.
            while (::read(g_signaalPijp[0], &teken, 1) == 1)
                if (Doel())
                    Doel()(static_cast<unsigned char>(teken));
        });
    }
    actie.sa_handler = signaalOntvangen;
    // System calls that can be restarted resume after the signal instead of failing with EINTR.
    actie.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &actie, nullptr);
    ::sigaction(SIGINT, &actie, nullptr);
}

} // namespace RunOpstart
