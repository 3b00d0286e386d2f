#pragma once
#include "forms/base/form_seams.h"
#include "forms/base/mainten_form.h"

#include <QLineEdit>
#include <QSet>
#include <functional>
#include <memory>

class QCheckBox;

// The entry window of a register or list: the described fields, the box
// "添加后继续" (shown only when adding), "保 存(&S)" and "关 闭(&C)". A save
// that fails keeps the window open with its contents; a successful insert
// with the box ticked empties the fields for the next entry (those named in
// FKeepOnContinue stay) and stays open; any other successful save closes it.
//
// Closing the window (关闭, the title bar or Esc) while its fields differ
// from what was shown or last saved asks "数据已修改，是否保存？": Yes saves
// and closes (a refused save keeps it open), No closes, Cancel stays.
//
// The window fits the screen: its pages scroll, long pages flow into columns,
// and it opens no larger than the screen's free area.
class TfrmEntryForm : public TfrmMaintenForm
{
    Q_OBJECT
public:
    explicit TfrmEntryForm(QWidget* parent = nullptr);

    QCheckBox* chkContinue = nullptr;
    QLineEdit* edtID = nullptr;   // the key of the row being edited; empty when adding

    // Shows or hides "添加后继续". The box sits in the toolbar, which shows its
    // widgets again whenever it lays itself out: it is shown and hidden
    // through its toolbar action, never through the box itself.
    void ShowContinue(bool on);

    // Loads the row whose key is in edtID and hides "添加后继续".
    virtual void LoadRecord();
    // Empties the fields for the next entry.
    virtual void ClearEntry();
    bool Editing() const;
    // The fields differ from what was shown, loaded or saved last.
    virtual bool Modified() const;

    void bbSaveClick() override;

protected:
    // Columns kept by ClearEntry (the context of the next entry).
    QSet<QString> FKeepOnContinue;
    // The first field that takes the cursor after ClearEntry.
    QString FFirstField;
    // Describes the fields; the key field is the table's "ID" (edtID).
    void DescribeEntry(const QString& table, std::vector<TFieldDesc> fields, std::vector<TPageDesc> pages = {});
    // Checks and stores the fields, then runs AfterSave; false: refused or
    // failed (the reason was shown).
    virtual bool SaveEntry();
    // The fields as they stand count as unmodified.
    void MarkUnmodified();
    void FormClose(TCloseAction& action) override;
    void showEvent(QShowEvent* event) override;
    bool m_adding = true;   // opened for adding (LoadRecord: for editing)

private:
    QAction* m_continueAction = nullptr;   // the toolbar's item of chkContinue
    TRecordValues m_shown;
    bool m_hasShown = false;
    bool m_fitted = false;
};

// Opens the entry window T of a list, modally, captioned as given: for adding
// when `key` is null, else for editing that row (its key in edtID, then
// LoadRecord). `prepare` gives the window what the list adds (its list,
// the chosen company) before it loads. Returns the dialog's result.
template <class T>
int OpenEntry(QWidget* list, const QString& caption, const QVariant& key = QVariant(),
              const std::function<void(T&)>& prepare = {})
{
    std::unique_ptr<T> form(NewForm<T>(list));
    form->SetCaption(caption);
    if (prepare)
        prepare(*form);
    if (!key.isNull()) {
        form->edtID->setText(key.toString());
        form->LoadRecord();
    }
    return ExecDialog(form.get());
}
