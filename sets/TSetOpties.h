#pragma once

#include <QString>

// The options of the backup page that a set stores, as plain values.
struct TSetOpties
{
    QString plaats;
    int locatie = 0; // 0 local folder, 1 FTP store
    bool comprimeren = true;
    int niveau = 9;
    bool snelleModus = true;
    int snelleModusSoort = 0; // 0 date and time, 1 archive flag
    bool verwijderRest = false;
    bool beveilig = false;
    QString wachtwoord;

    bool operator==(const TSetOpties&) const = default;
};
