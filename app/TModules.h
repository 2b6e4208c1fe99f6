#pragma once

#include "common/TInstellingen.h"
#include "remote/TFTPModule.h"

#include <QStringList>

// The data module: created first at start-up and alive until the program ends. It holds the
// settings store and the one FTP connection of the program with its operations.
class TModules : public TFTPModule
{
public:
    TModules();

    TInstellingen KVQProgs;

    // Mails the report lines to the recipients of the mail settings; true only when accepted.
    bool VerzendLogMail(const QStringList& tekst);
};
