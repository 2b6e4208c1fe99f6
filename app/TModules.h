#pragma once

#include "common/TInstellingen.h"

// The data module: created first at start-up and alive until the program ends. It holds the
// settings store and, with the remote and mail subsystems, the FTP and mail operations.
class TModules
{
public:
    TModules();
    virtual ~TModules() = default;

    TInstellingen KVQProgs;
};
