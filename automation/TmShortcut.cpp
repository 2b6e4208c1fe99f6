/*
 * Builds a freedesktop desktop entry for a program and stores it in the folders that the chosen
 * destination stands for. The caller fills the public fields and picks the destination; Execute
 * then lists the target folders, has Inhoud render the text once and writes that same text to each
 * folder. Icon and entry go to disk through the same two helpers, one that makes folders and one
 * that replaces a file. Those helpers report failure as false with the reason in errno, so nothing
 * that can change errno may come between a failed helper and the code that reads it.
 */
#include "TmShortcut.h"

#include "common/Berichten.h"
#include "platform/Bestanden.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kPictogram = QStringLiteral(":/pictogram/KVQBackUp.png");

// Escapes of a string value; applied last, over the quoting of Exec.
QString Tekstwaarde(const QString& tekst)
{
    QString uit;
    for (qsizetype i = 0; i < tekst.size(); ++i) {
        const QChar c = tekst.at(i);
        // Backslashes are doubled here even when ExecArgument put them there, because a reader
        // undoes the string escapes first and the Exec quoting second. A "$" in an argument is
        // "\$" after ExecArgument and "\\$" in the file.
        if (c == QLatin1Char('\\'))
            uit += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            uit += QStringLiteral("\\n");
        else if (c == QLatin1Char('\t'))
            uit += QStringLiteral("\\t");
        else if (c == QLatin1Char('\r'))
            uit += QStringLiteral("\\r");
        else if (c == QLatin1Char(' ') && i == 0)
            uit += QStringLiteral("\\s");
        else
            uit += c;
    }
    return uit;
}

// Every argument in double quotes, so no reserved character needs a rule of its own.
QString ExecArgument(const QString& argument)
{
    QString uit = QStringLiteral("\"");
    for (const QChar c : argument) {
        // These four keep a special meaning inside double quotes and take a backslash; "%" starts
        // a field code in Exec and is doubled instead. Either way the extra character goes first
        // and the character itself follows below, so 50% becomes "50%%" within its quotes.
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            uit += QLatin1Char('\\');
        else if (c == QLatin1Char('%'))
            uit += QLatin1Char('%');
        uit += c;
    }
    return uit + QLatin1Char('"');
}

QString DataThuis()
{
    // An unset and an empty variable both read as empty here. The XDG rules have a relative path
    // ignored, so that also falls back to the folder under home.
    const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return QDir::cleanPath(xdg);
    return QDir::homePath() + QStringLiteral("/.local/share");
}

// Makes the folder and its missing parents owner-only; errno tells why it failed.
bool MaakMappen(const QString& map)
{
    QString pad;
    // Each part is put behind a "/", so map has to be an absolute path: a relative one would be
    // built from the root of the file system.
    for (const QString& deel : map.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        pad += QLatin1Char('/') + deel;
        const QByteArray natief = QFile::encodeName(pad);
        // EEXIST passes for whatever already has the name, also a plain file, and an existing
        // folder keeps its mode. The stat after the loop settles whether the end result is a
        // folder; it follows links, so a link to a folder will do.
        if (::mkdir(natief.constData(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(map).constData(), &st) != 0)
        return false;
    if (!S_ISDIR(st.st_mode)) {
        // stat succeeded, so errno has to be set by hand for the caller to have a reason to show.
        errno = ENOTDIR;
        return false;
    }
    return true;
}

// Written beside and renamed over the old one, so a failure never leaves half an entry; the
// execute bit makes desktops start it.
bool SchrijfVervangend(const QString& doel, const QByteArray& inhoud)
{
    // The temporary file sits in the target's own folder because rename cannot move a file to
    // another file system.
    const QString map = QFileInfo(doel).absolutePath();
    // mkostemp fills in the X's in this buffer, which afterwards holds the real name for the
    // rename and the unlink.
    QByteArray tijdelijk = QFile::encodeName(map + QStringLiteral("/.KVQBackUp-XXXXXX"));
    const int fd = ::mkostemp(tijdelijk.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    qsizetype geschreven = 0;
    bool gelukt = true;
    while (gelukt && geschreven < inhoud.size()) {
        // write may take only part of the data, so the loop goes on from what was stored; an
        // interrupted call is simply repeated.
        const ssize_t n = ::write(fd, inhoud.constData() + geschreven, size_t(inhoud.size() - geschreven));
        if (n < 0 && errno == EINTR)
            continue;
        gelukt = n > 0;
        geschreven += n > 0 ? n : 0;
    }
    // mkostemp makes the file 0600, so the mode is set before the rename and the entry appears
    // under its own name already executable. The fsync puts the data on disk before the name
    // points to it.
    gelukt = gelukt && ::fchmod(fd, 0700) == 0 && ::fsync(fd) == 0;
    // Kept aside because close and unlink may overwrite errno; the first failure is the one
    // reported.
    int fout = errno;
    // The descriptor is closed after a failure too, but an error of close counts only when nothing
    // went wrong before it.
    if (::close(fd) != 0 && gelukt) {
        gelukt = false;
        fout = errno;
    }
    if (gelukt && ::rename(tijdelijk.constData(), QFile::encodeName(doel).constData()) != 0) {
        gelukt = false;
        fout = errno;
    }
    if (!gelukt) {
        ::unlink(tijdelijk.constData());
        errno = fout;
    }
    return gelukt;
}

} // namespace

void TmShortcut::ZetDestination(TShortcutDest destination)
{
    if ((destination == TShortcutDest::sdFolder || destination == TShortcutDest::sdAll) &&
        ShortcutFolder.isEmpty()) {
        ToonWaarschuwing(QStringLiteral("You must specify a folder for the shortcut !"));
        destination = TShortcutDest::sdDeskTop;
    }
    m_destination = destination;
}

QString TmShortcut::BureaubladMap()
{
    const QString programma = QStandardPaths::findExecutable(QStringLiteral("xdg-user-dir"));
    if (!programma.isEmpty()) {
        QProcess vraag;
        vraag.start(programma, {QStringLiteral("DESKTOP")});
        // Blocks the caller for at most 10 seconds. A missing tool, a timeout, a failed run or an
        // answer that is not an absolute path all lead to "Desktop" under home.
        if (vraag.waitForFinished(10000) && vraag.exitStatus() == QProcess::NormalExit &&
            vraag.exitCode() == 0) {
            const QString map = QString::fromLocal8Bit(vraag.readAllStandardOutput()).trimmed();
            if (QDir::isAbsolutePath(map))
                return QDir::cleanPath(map);
        }
    }
    return QDir::homePath() + QStringLiteral("/Desktop");
}

QString TmShortcut::StartMenuMap()
{
    return DataThuis() + QStringLiteral("/applications");
}

QString TmShortcut::pictogram() const
{
    // Only the last suffix is dropped: for /opt/kvq/kvq.bin the file looked for is
    // /opt/kvq/kvq.png.
    const QFileInfo programma(FullExePath);
    const QString naast =
        programma.absolutePath() + QLatin1Char('/') + programma.completeBaseName() + QStringLiteral(".png");
    if (QFileInfo(naast).isFile())
        return naast;
    // A program without its icon beside it gets the one it carries, in the user's icon folder.
    const QString map = DataThuis() + QStringLiteral("/icons/hicolor/256x256/apps");
    const QString pad = map + QStringLiteral("/KVQBackUp.png");
    QFile bron(kPictogram);
    if (!bron.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray inhoud = bron.readAll();
    QFile bestaand(pad);
    // An icon that already has the same contents is left alone, so repeated runs do not rewrite
    // it.
    if (bestaand.open(QIODevice::ReadOnly) && bestaand.readAll() == inhoud)
        return pad;
    // Failing here is not fatal: an empty path makes Inhoud leave out the Icon line, and the
    // shortcut is still written.
    if (!MaakMappen(map) || !SchrijfVervangend(pad, inhoud))
        return QString();
    return pad;
}

QString TmShortcut::Inhoud(const QString& pictogram) const
{
    QString exec = ExecArgument(FullExePath);
    for (const QString& argument : ExeParameters)
        exec += QLatin1Char(' ') + ExecArgument(argument);
    QString tekst = QStringLiteral("[Desktop Entry]\nType=Application\nVersion=1.0\n");
    tekst += QStringLiteral("Name=") + Tekstwaarde(ShortcutCaption) + QLatin1Char('\n');
    tekst += QStringLiteral("Exec=") + Tekstwaarde(exec) + QLatin1Char('\n');
    tekst += QStringLiteral("Path=") + Tekstwaarde(QFileInfo(FullExePath).absolutePath()) + QLatin1Char('\n');
    if (!pictogram.isEmpty())
        tekst += QStringLiteral("Icon=") + Tekstwaarde(pictogram) + QLatin1Char('\n');
    tekst += QStringLiteral("Terminal=false\nCategories=Utility;Archiving;\n");
    return tekst;
}

bool TmShortcut::Execute()
{
    Geschreven.clear();
    const bool bureaublad =
        m_destination == TShortcutDest::sdDeskTop || m_destination == TShortcutDest::sdAll;
    const bool startMenu =
        m_destination == TShortcutDest::sdStartMenu || m_destination == TShortcutDest::sdAll;
    const bool groep = m_destination == TShortcutDest::sdFolder || m_destination == TShortcutDest::sdAll;
    struct Doel
    {
        QString map;
        // False for the desktop: that folder is not created, so when it is missing the write fails
        // and the user is told.
        bool maken;
    };
    QList<Doel> doelen;
    if (bureaublad)
        doelen.append({BureaubladMap(), false});
    if (startMenu)
        doelen.append({StartMenuMap(), true});
    if (groep)
        doelen.append({StartMenuMap() + QLatin1Char('/') + ShortcutFolder, true});

    // Rendered once before the loop, and pictogram may already store the icon file at this point.
    const QByteArray inhoud = Inhoud(pictogram()).toUtf8();
    bool gelukt = true;
    for (const Doel& doel : doelen) {
        const QString pad = doel.map + QLatin1Char('/') + ShortcutCaption + QStringLiteral(".desktop");
        QString reden;
        // A group named "." or ".." would put the entry beside the menu instead of in it.
        if (doel.maken && doel.map != StartMenuMap() &&
            (ShortcutFolder == QStringLiteral(".") || ShortcutFolder == QStringLiteral("..")))
            reden = QStringLiteral("de naam van de groep is ongeldig");
        else if ((doel.maken && !MaakMappen(doel.map)) || !SchrijfVervangend(pad, inhoud))
            reden = Platform::FoutTekst(errno);
        // An empty reason means the entry was written. A failed folder does not stop the others,
        // so Geschreven can hold paths although the answer is false.
        if (!reden.isEmpty()) {
            ToonFout(QStringLiteral("De snelkoppeling kan niet worden opgeslagen in ") + doel.map +
                     QStringLiteral(": ") + reden + QLatin1Char('.'));
            gelukt = false;
            continue;
        }
        Geschreven.append(pad);
    }
    return gelukt;
}
