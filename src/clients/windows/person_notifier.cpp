/*
 * Holds the one notifier the windows share, built on first use.
 */
#include "clients/windows/person_notifier.h"

TPersonNotifier& TPersonNotifier::Instance()
{
    static TPersonNotifier notifier;
    return notifier;
}
