/*
 * Answers questions about the user's environment: variables, special folders, the settings file,
 * and whether there is a screen. The settings path is built in layers on the common application
 * data folder, so a change in how that folder is chosen moves the settings file too. Nothing here
 * creates a folder.
 */
#include "Omgeving.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

QString OmgevingsVariabele(const QString& naam)
{
    // Such a name cannot belong to a variable; it gives an empty string, as an unset one does.
    if (naam.isEmpty() || naam.contains(QLatin1Char('=')))
        return {};
    return qEnvironmentVariable(naam.toLocal8Bit().constData());
}

static QString zonderSlotStreep(QString pad)
{
    // The size check keeps the root "/" from becoming empty.
    while (pad.size() > 1 && pad.endsWith(QLatin1Char('/')))
        pad.chop(1);
    return pad;
}

static QString gemeenschappelijkeAppData()
{
    // Tests and unusual installations point the programs at another folder.
    const QString vast = qEnvironmentVariable("KVQ_COMMON_APPDATA");
    if (!vast.isEmpty())
        return zonderSlotStreep(QDir::cleanPath(vast));
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative path would depend on the working directory, so it is passed over for the folder
    // under home.
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return zonderSlotStreep(QDir::cleanPath(xdg));
    return QDir::homePath() + QStringLiteral("/.config");
}

QString SpecialeMapNatief(int nummer)
{
    switch (nummer) {
    case CSIDL_COMMON_APPDATA:
        return gemeenschappelijkeAppData();
    case CSIDL_DESKTOP:
    case CSIDL_DESKTOPDIRECTORY:
    case CSIDL_COMMON_DESKTOPDIRECTORY: {
        const QString bureaublad = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        return bureaublad.isEmpty() ? QString() : zonderSlotStreep(bureaublad);
    }
    case CSIDL_PROGRAMS:
    case CSIDL_STARTMENU:
    case CSIDL_COMMON_STARTMENU:
    case CSIDL_COMMON_PROGRAMS: {
        const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        // Without the check for empty, an unknown location would turn into "/applications" at the
        // root.
        return data.isEmpty() ? QString() : zonderSlotStreep(data) + QStringLiteral("/applications");
    }
    default:
        return {};
    }
}

QString BedrijfsMapNatief()
{
    return gemeenschappelijkeAppData() + QStringLiteral("/KVQ Halvik BV");
}

QString InstellingenBestandNatief()
{
    return BedrijfsMapNatief() + QStringLiteral("/KVQProgs.ini");
}

bool HeeftScherm()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    // An explicit platform choice outweighs the display variables. Only the start is compared,
    // because options may follow the name.
    if (!platform.isEmpty())
        return !platform.startsWith("offscreen") && !platform.startsWith("minimal");
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

bool RuntimeMapGeldig(const QString& map)
{
    struct stat st
    {
    };
    // lstat does not follow a symbolic link, so a link to a suitable folder is refused below.
    if (map.isEmpty() || ::lstat(QFile::encodeName(map).constData(), &st) != 0)
        return false;
    // The mode must match exactly: 0750 fails, and so does 01700 with its sticky bit.
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 07777) == 0700;
}

} // namespace Platform
