#pragma once

#include <chrono>

// Paces the progress a worker reports within one large file: at most one report per 100 ms, so
// the panel moves while the blocks themselves stay cheap.
class TMeldKlok
{
public:
    // True when a report is due now (and the next one waits from here).
    bool Tijd()
    {
        const auto nu = std::chrono::steady_clock::now();
        if (nu - m_laatst < std::chrono::milliseconds(100))
            return false;
        m_laatst = nu;
        return true;
    }

private:
    std::chrono::steady_clock::time_point m_laatst;
};
