#pragma once

#include <QList>
#include <QString>

// One item of a structure file: a folder with its content, or a stored file with its size on the
// server. The top node (empty name) stands for the store folder itself.
struct TStructuurKnoop
{
    QString Naam;
    bool IsMap = true;
    qint64 Grootte = 0;
    QList<TStructuurKnoop> Kinderen;
};
