#pragma once

#include "common/TInstellingen.h"
#include "remote/TFTPModule.h"

// The data module: created first at start-up and alive until the program ends. It holds the
// settings store and the one FTP connection of the program with its operations.
class TModules : public TFTPModule
{
public:
    TModules();

    TInstellingen KVQProgs;
};
