#pragma once
#include "forms/base/base_form.h"
#include "forms/base/field_binding.h"

#include <QByteArray>
#include <QHash>
#include <QVariant>
#include <functional>
#include <initializer_list>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class TfrmEntryForm;
class TfrmListForm;
class TfrmSearchForm;
class TDataGrid;

// The picture viewer ("浏览大图"): stretched to the window (自适应大小) or
// at its own size (原始大小).
class TfrmBigPicture : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TfrmBigPicture(QWidget* parent = nullptr);

    QScrollArea* scrImage = nullptr;
    QLabel* BigImage = nullptr;
    QRadioButton *rad1 = nullptr, *rad2 = nullptr;
    QPushButton* btnClose = nullptr;

    // Shows the bytes as a picture; false when they are none the program can show.
    bool SetPicture(const QByteArray& bytes);
    bool Stretched() const;

public Q_SLOTS:
    void rad2Click();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fit();
    QPixmap* m_pixmap = nullptr;
};

// Opens the viewer on a stored picture; an empty picture shows nothing.
void ShowBigPicture(QWidget* parent, const QByteArray& bytes);

// The detail panel under a supplier or company grid: the current row's
// fields (read-only) and its two pictures, read by the row's ID when it
// becomes current (the lists do not read pictures). A double click on a
// picture opens it in the viewer.
class TPictureDetail : public QWidget
{
    Q_OBJECT
public:
    struct Field {
        const char* column;
        const char* caption;
    };
    using TPictureReader = std::function<QByteArray(const QVariant& id, int which)>;
    TPictureDetail(TDataGrid* grid, std::initializer_list<Field> fields, const QStringList& pictureCaptions,
                   TPictureReader reader, QWidget* parent);

    QLabel *cxDBImage1 = nullptr, *cxDBImage2 = nullptr;
    QLineEdit* Line(const QString& column) const { return m_lines.value(column.toLower()); }
    // Shows the grid's current row again.
    void Refresh();
    // The double click on picture 1 or 2.
    void PictureDblClick(int which);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TDataGrid* m_grid;
    TPictureReader m_reader;
    QHash<QString, QLineEdit*> m_lines;
};

// The two pictures (1 营业执照, 2 许可证) of the supplier and the
// recruiting-company dialogs, on their page "图片": a path with its ellipsis
// and the preview each. A chosen file is kept until the save stores it.
class TLicencePictures
{
public:
    QLineEdit *edtImage1 = nullptr, *edtImage2 = nullptr;
    // A picture path (1 or 2): a file passing the picture check is taken and previewed.
    void ChoosePicture(int which, const QString& path);
    // The ellipsis of a picture path: asks for a bitmap file.
    void AskPicture(int which);

protected:
    // The dialog's fields followed by the page's, for the description of
    // `form`; after it, TakePictureEditors.
    std::vector<TFieldDesc> WithPictureFields(TfrmEntryForm* form, std::vector<TFieldDesc> fields);
    void TakePictureEditors();
    // The chosen pictures (empty: keep the stored one), and forgetting them.
    QByteArray Chosen(int which) const { return m_chosen[which == 2 ? 1 : 0]; }
    void ForgetChosen();

private:
    TfrmEntryForm* m_form = nullptr;
    QByteArray m_chosen[2];
};

// Runs the list's statement again and goes back to the record number the
// list had when it still has that many rows.
void RequeryKeepingRecNo(TfrmListForm* list);

// The printing of the recruitment query windows (打印 and 打印预览 alike):
// the result is read again and previewed with the layout named by the
// window's caption, CorpName set where the layout declares it. Nothing
// happens before the first search.
void PrintQueryResult(TfrmSearchForm* window);
