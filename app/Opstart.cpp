#include "Opstart.h"

#include "common/AlgemeneFuncties.h"
#include "platform/Omgeving.h"
#include "platform/Stations.h"

#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

QString LeesTeOpenenSet(const QStringList& parameters)
{
    if (parameters.isEmpty())
        return {};
    QString parameter = parameters.first();
    if (parameter.isEmpty())
        return {};
    if (parameter.size() >= 2 && parameter.startsWith(QLatin1Char('"')) &&
        parameter.endsWith(QLatin1Char('"')))
        parameter = parameter.mid(1, parameter.size() - 2);
    if (!parameter.startsWith(QLatin1Char('/')))
        return {};
    return parameter.mid(1);
}

bool LeesControle(QStringList& parameters)
{
    if (parameters.isEmpty() || parameters.first() != QLatin1String("--controleer"))
        return false;
    parameters.removeFirst();
    return true;
}

QString TijdelijkeBasis()
{
    QString basis = OmgevingsVariabele(QStringLiteral("TEMP"));
    if (basis.isEmpty())
        basis = OmgevingsVariabele(QStringLiteral("TMP"));
    if (!basis.isEmpty())
        basis = Platform::NaarIntern(basis);
    if (basis.isEmpty())
        basis = SpecialeMap(Platform::CSIDL_COMMON_APPDATA) + QStringLiteral("\\KVQ Halvik BV");
    if (!basis.endsWith(QLatin1Char('\\')))
        basis += QLatin1Char('\\');
    return basis;
}

namespace {

int g_signaalPijp[2] = {-1, -1};

void signaalOntvangen(int signaal)
{
    // Only what is safe in a signal handler: one byte into the pipe.
    const int fout = errno;
    const char teken = static_cast<char>(signaal);
    [[maybe_unused]] const ssize_t n = ::write(g_signaalPijp[1], &teken, 1);
    errno = fout;
}

} // namespace

void VangBeeindiging(std::function<void(int)> wat)
{
    if (::pipe2(g_signaalPijp, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto* melder = new QSocketNotifier(g_signaalPijp[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(melder, &QSocketNotifier::activated, melder, [wat = std::move(wat)] {
        char teken = 0;
        while (::read(g_signaalPijp[0], &teken, 1) == 1)
            wat(static_cast<unsigned char>(teken));
    });
    struct sigaction actie
    {
    };
    actie.sa_handler = signaalOntvangen;
    sigemptyset(&actie.sa_mask);
    actie.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &actie, nullptr);
    ::sigaction(SIGINT, &actie, nullptr);
}
