#pragma once

#include <QFrame>

// The small form shown while a server backup is being fetched for the restore page: the
// program's name as a picture and "Ophalen gegevens van FTP server...", centred on its owner.
class TFTPRestoreCheck : public QFrame
{
    Q_OBJECT

public:
    explicit TFTPRestoreCheck(QWidget* eigenaar);

    // Shows the form centred on its owner and lets it be drawn.
    void Toon();
};
