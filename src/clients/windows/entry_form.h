#pragma once
#include "forms/base/mainten_form.h"

#include <QSet>

class QCheckBox;

// The entry window of a register or list: the described fields, the box
// "添加后继续" (shown only when adding), "保 存(&S)" and "关 闭(&C)". A save
// that fails keeps the window open with its contents; a successful insert
// with the box ticked empties the fields for the next entry (those named in
// FKeepOnContinue stay) and stays open; any other successful save closes it.
class TfrmEntryForm : public TfrmMaintenForm
{
    Q_OBJECT
public:
    explicit TfrmEntryForm(QWidget* parent = nullptr);

    QCheckBox* chkContinue = nullptr;
    QLineEdit* edtID = nullptr;   // the key of the row being edited; empty when adding

    // Loads the row whose key is in edtID and hides "添加后继续".
    virtual void LoadRecord();
    // Empties the fields for the next entry.
    virtual void ClearEntry();
    bool Editing() const;

    void bbSaveClick() override;

protected:
    // Columns kept by ClearEntry (the context of the next entry).
    QSet<QString> FKeepOnContinue;
    // The first field that takes the cursor after ClearEntry.
    QString FFirstField;
    // Describes the fields; the key field is the table's "ID" (edtID).
    void DescribeEntry(const QString& table, std::vector<TFieldDesc> fields);
    bool m_adding = true;   // opened for adding (LoadRecord: for editing)
};
