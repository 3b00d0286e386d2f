#pragma once
#include <QObject>

// Tells the open person list that persons were saved, so that it reads its
// rows again (the entry dialogs emit it; the list keeps its row number).
class TPersonNotifier : public QObject
{
    Q_OBJECT
public:
    static TPersonNotifier& Instance();
Q_SIGNALS:
    void personsSaved();
};
