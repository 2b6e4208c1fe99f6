#pragma once

#include "ui/TBezigPanel.h"

class QLabel;

// "Back-up wordt teruggezet": the busy panel of a restore run.
class TRestorePanel : public TBezigPanel
{
    Q_OBJECT

public:
    explicit TRestorePanel(QWidget* venster);

    QLabel* RFTotaal = nullptr;
    QLabel* RFGedaan = nullptr;
    QLabel* RFNietGedaan = nullptr;
    QLabel* RStart = nullptr;
    QLabel* LREind = nullptr;
    QLabel* REind = nullptr;
    QLabel* RVoortgang = nullptr;
};
