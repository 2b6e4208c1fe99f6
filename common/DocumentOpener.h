#pragma once

#include <QString>

#include <functional>

// Opens a document with the desktop's handler (StartBestand, not waiting) and answers its code:
// 0 = opened, 2 = not found, 31 = no handler. A test records the path instead of opening it.
std::function<int(const QString&)>& DocumentOpener();
