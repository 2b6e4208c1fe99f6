#pragma once

#include <QString>

#include <functional>

// Plays the sound of a run's outcome (SpeelGeluid); a test records the name instead.
std::function<void(const QString&)>& GeluidSpeler();
