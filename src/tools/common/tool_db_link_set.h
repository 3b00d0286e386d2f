#pragma once
#include "forms/db_link_set.h"

// The export tools' connection dialog: the program's dialog with a test
// that only looks: it connects to the database the edits name (a local
// file must exist; the server's database must exist, in every login mode)
// and never makes one.
class TFrmToolDBLinkSet : public TFrmDBLinkSet
{
    Q_OBJECT
public:
    using TFrmDBLinkSet::TFrmDBLinkSet;
    void btnLinkTestClick() override;
};
