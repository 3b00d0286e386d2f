#include "recruitment/windows/big_picture.h"

#include "forms/base/entry_form.h"
#include "forms/base/form_seams.h"
#include "forms/base/list_form.h"
#include "forms/base/named_widgets.h"
#include "forms/base/picture_check.h"
#include "forms/base/search_form.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"
#include "forms/report/report_print.h"
#include "foundation/statements.h"
#include "foundation/sys_para.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <memory>

TfrmBigPicture::TfrmBigPicture(QWidget* parent) : TfrmBaseForm(parent)
{
    SetCaption(QStringLiteral("浏览大图"));
    resize(800, 600);
    scrImage = NewNamed<QScrollArea>(QStringLiteral("scrImage"), this);
    BigImage = NewNamed<QLabel>(QStringLiteral("BigImage"));
    BigImage->setAlignment(Qt::AlignCenter);
    scrImage->setWidget(BigImage);
    scrImage->setAlignment(Qt::AlignCenter);
    FormLayout()->addWidget(scrImage, 1);
    auto* bar = new QHBoxLayout;
    rad1 = NewNamed<QRadioButton>(QStringLiteral("rad1"), QStringLiteral("自适应大小"), this);
    rad2 = NewNamed<QRadioButton>(QStringLiteral("rad2"), QStringLiteral("原始大小"), this);
    rad1->setChecked(true);
    btnClose = NewButton(QStringLiteral("btnClose"), QStringLiteral("关闭(&C)"), this);
    bar->addWidget(rad1);
    bar->addWidget(rad2);
    bar->addStretch(1);
    bar->addWidget(btnClose);
    FormLayout()->addLayout(bar);
    connect(rad1, &QRadioButton::toggled, this, [this] { rad2Click(); });
    connect(rad2, &QRadioButton::toggled, this, [this] { rad2Click(); });
    connect(btnClose, &QPushButton::clicked, this, [this] { Close(); });
}

bool TfrmBigPicture::SetPicture(const QByteArray& bytes)
{
    delete m_pixmap;
    m_pixmap = new QPixmap;
    const bool ok = m_pixmap->loadFromData(bytes);
    fit();
    return ok;
}

bool TfrmBigPicture::Stretched() const { return rad1->isChecked(); }

void TfrmBigPicture::rad2Click() { fit(); }

void TfrmBigPicture::resizeEvent(QResizeEvent* event)
{
    TfrmBaseForm::resizeEvent(event);
    fit();
}

void TfrmBigPicture::fit()
{
    if (!m_pixmap || m_pixmap->isNull()) {
        BigImage->clear();
        return;
    }
    scrImage->setWidgetResizable(Stretched());
    if (Stretched()) {
        const QSize room = scrImage->viewport()->size();
        BigImage->setPixmap(m_pixmap->scaled(room, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    } else {
        BigImage->setPixmap(*m_pixmap);
        BigImage->adjustSize();
    }
}

void ShowBigPicture(QWidget* parent, const QByteArray& bytes)
{
    std::unique_ptr<TfrmBigPicture> viewer(NewForm<TfrmBigPicture>(parent));
    if (bytes.isEmpty())
        return;
    viewer->SetPicture(bytes);   // a picture the program cannot decode shows empty
    ExecDialog(viewer.get());
}

TPictureDetail::TPictureDetail(TDataGrid* grid, std::initializer_list<Field> fields, const QStringList& pictureCaptions,
                               TPictureReader reader, QWidget* parent)
    : QWidget(parent), m_grid(grid), m_reader(std::move(reader))
{
    setObjectName(QStringLiteral("pnlDetail"));
    auto* row = new QHBoxLayout(this);
    auto* form = new QGridLayout;
    int i = 0;
    for (const Field& f : fields) {
        auto* edit = NewNamed<QLineEdit>(QStringLiteral("dbe") + QLatin1String(f.column), this);
        edit->setReadOnly(true);
        form->addWidget(new QLabel(QString::fromUtf8(f.caption), this), i, 0);
        form->addWidget(edit, i, 1);
        m_lines.insert(QString::fromLatin1(f.column).toLower(), edit);
        ++i;
    }
    form->setRowStretch(i, 1);
    row->addLayout(form, 1);
    QLabel** pictures[] = {&cxDBImage1, &cxDBImage2};
    for (int p = 0; p < 2; ++p) {
        auto* box = new QVBoxLayout;
        box->addWidget(new QLabel(pictureCaptions.value(p), this));
        auto* label = NewNamed<QLabel>(QStringLiteral("cxDBImage%1").arg(p + 1), this);
        label->setFixedSize(200, 150);
        label->setFrameShape(QFrame::Box);
        label->setAlignment(Qt::AlignCenter);
        label->installEventFilter(this);
        box->addWidget(label, 1);
        row->addLayout(box);
        *pictures[p] = label;
    }
    connect(grid, &TDataGrid::currentRowChanged, this, [this] { Refresh(); });
    connect(grid->DataSet(), &TQueryDataSet::opened, this, [this] { Refresh(); });
}

void TPictureDetail::Refresh()
{
    TQueryDataSet* ds = m_grid->DataSet();
    const int current = m_grid->CurrentRow();
    const int row = ds->Active() && current >= 0 && current < ds->LoadedCount() ? current : -1;
    for (auto it = m_lines.cbegin(); it != m_lines.cend(); ++it)
        it.value()->setText(row >= 0 ? VariantToText(ds->Value(row, it.key())) : QString());
    const QVariant id = row >= 0 ? ds->Value(row, QStringLiteral("ID")) : QVariant();
    QLabel* labels[] = {cxDBImage1, cxDBImage2};
    for (int p = 0; p < 2; ++p) {
        QPixmap pm;
        // a stored picture the program cannot decode shows empty
        const QByteArray bytes = row >= 0 ? m_reader(id, p + 1) : QByteArray();
        if (!bytes.isEmpty() && pm.loadFromData(bytes))
            labels[p]->setPixmap(pm.scaled(labels[p]->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        else
            labels[p]->clear();
    }
}

void TPictureDetail::PictureDblClick(int which)
{
    TQueryDataSet* ds = m_grid->DataSet();
    if (!ds->Active() || ds->IsEmpty())
        return;
    const int row = qMax(0, m_grid->CurrentRow());
    ShowBigPicture(this, m_reader(ds->Value(row, QStringLiteral("ID")), which));
}

bool TPictureDetail::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick && (watched == cxDBImage1 || watched == cxDBImage2)) {
        PictureDblClick(watched == cxDBImage1 ? 1 : 2);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void RequeryKeepingRecNo(TfrmListForm* list)
{
    if (!list || !list->ADOQuery->Active())
        return;
    const int recNo = list->cxGrid->CurrentRow();
    list->ADOQuery->Requery();
    if (recNo >= 0 && list->ADOQuery->EnsureRow(recNo))
        list->cxGrid->SetCurrentRow(recNo);
}

void PrintQueryResult(TfrmSearchForm* window)
{
    if (!window->ADOQuery->Active() || !window->ADOQuery->Requery())
        return;
    TGridReport& g = GridReport();
    g.Load(window->Caption());
    g.SetDataSet(window->ADOQuery);
    if (g.HasVariable(QStringLiteral("CorpName")))
        g.SetTextVariable(QStringLiteral("CorpName"), GetSysPara(QStringLiteral("CorpName"), QString()));
    g.ShowReport(window);
}

// ---- the two pictures of a dialog -------------------------------------------------------

std::vector<TFieldDesc> TLicencePictures::WithPictureFields(TfrmEntryForm* form, std::vector<TFieldDesc> fields)
{
    m_form = form;
    using namespace fd;
    const QString pictures = QStringLiteral("图片");
    fields.insert(fields.end(),
           {Text("Image1Path", "edtImage1", "营业执照").ReadOnly().Unstored().On(pictures).With(
                {.control = "btnImage1", .caption = "...", .clicked = [this] { AskPicture(1); }}),
            TFieldDesc{.column = "Photo1", .control = "Image1", .kind = TEditorKind::Picture, .stored = false}.On(pictures),
            Text("Image2Path", "edtImage2", "许可证").ReadOnly().Unstored().On(pictures).With(
                {.control = "btnImage2", .caption = "...", .clicked = [this] { AskPicture(2); }}),
            TFieldDesc{.column = "Photo2", .control = "Image2", .kind = TEditorKind::Picture, .stored = false}.On(pictures)});
    return fields;
}

void TLicencePictures::TakePictureEditors()
{
    edtImage1 = m_form->Editor<QLineEdit>(QStringLiteral("edtImage1"));
    edtImage2 = m_form->Editor<QLineEdit>(QStringLiteral("edtImage2"));
}

void TLicencePictures::ChoosePicture(int which, const QString& path)
{
    QByteArray bytes;
    if (path.isEmpty() || !AcceptPictureFile(path, &bytes))
        return;
    const int i = which == 2 ? 1 : 0;
    m_chosen[i] = bytes;
    (i ? edtImage2 : edtImage1)->setText(path);
    m_form->Fields()->SetValue(i ? QStringLiteral("Photo2") : QStringLiteral("Photo1"), bytes);
}

void TLicencePictures::AskPicture(int which)
{
    ChoosePicture(which, PromptOpenFileName(m_form, QStringLiteral("位图文件(*.BMP)|*.BMP|所有文件(*.*)|*.*")));
}

void TLicencePictures::ForgetChosen()
{
    m_chosen[0].clear();
    m_chosen[1].clear();
}
