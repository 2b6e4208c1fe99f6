/*
 * Reads the start parameters: LeesControle first takes its switch off the front of the list,
 * because LeesTeOpenenSet looks at the first parameter alone and would find no set name in the
 * switch.
 */
#include "Opstart.h"

QString LeesTeOpenenSet(const QStringList& parameters)
{
    if (parameters.isEmpty())
        return {};
    QString parameter = parameters.first();
    if (parameter.isEmpty())
        return {};
    // The length test keeps a lone quote from counting as opening and closing quote at once.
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
