/*
 * Two windows that write the database to a file and read it back. Both follow the same course:
 * refuse a second run or a non-administrator, settle the file and options, run the store's
 * function with a progress callback, then report and reset the controls. The work runs inside the
 * click handler, so the callback lets pending events through to keep the window painted. Those
 * events can include further clicks, which is why m_running guards each start.
 */
#include "system/windows/data_backup.h"

#include "forms/base/form_seams.h"
#include "forms/base/field_binding.h"
#include "forms/base/named_widgets.h"
#include "foundation/message_box.h"
#include "system/logic/security_store.h"
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QBoxLayout>
#include "system/logic/backup_store.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QRadioButton>

namespace {
// Called from the progress callbacks, as the bar and label would not repaint while the click
// handler is still busy. It also delivers user input, so code calling it must be ready for its own
// buttons being pressed again.
void letMessagesRun() { QCoreApplication::processEvents(); }
}  // namespace

TDataBackupForm::TDataBackupForm(QWidget* parent) : TfrmBaseForm(parent)
{
    SetCaption(QStringLiteral("数据备份"));
    FormLayout()->addWidget(new QLabel(QStringLiteral("请选择备份路径："), this));
    auto* options = new QWidget(this);
    // Used here to lay out controls, with an empty table name and no row loaded or saved through
    // it. The column names merely label the fields.
    auto* fields = new TFieldBinding(QString(),
                                     {{.column = "Directory", .control = "edtDirectory",
                                       .button = {.control = "BitBtn1", .caption = "...", .clicked = [this] { BitBtn1Click(); }}},
                                      {.column = "Sys", .control = "chkSys", .kind = TEditorKind::Check, .caption = "导出系统表"},
                                      {.column = "SingleTable", .control = "chkSingleTable", .kind = TEditorKind::Check,
                                       .caption = "指定表名"},
                                      {.column = "TableName", .control = "edtTableName", .beside = true}},
                                     this);
    fields->Build(nullptr, options, {{.columns = 1}});
    FormLayout()->addWidget(options);
    edtDirectory = fields->Editor<QLineEdit>(QStringLiteral("edtDirectory"));
    BitBtn1 = fields->Button(QStringLiteral("edtDirectory"));
    chkSys = fields->Editor<QCheckBox>(QStringLiteral("chkSys"));
    // System tables are included unless the operator clears the box.
    chkSys->setChecked(true);
    chkSingleTable = fields->Editor<QCheckBox>(QStringLiteral("chkSingleTable"));
    edtTableName = fields->Editor<QLineEdit>(QStringLiteral("edtTableName"));
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    // Hidden until a backup starts, and hidden again when it ends.
    ProgressBar->hide();
    FormLayout()->addWidget(ProgressBar);
    lblText = new QLabel(this);
    lblText->setObjectName(QStringLiteral("lblText"));
    FormLayout()->addWidget(lblText);
    auto* buttons = new QHBoxLayout;
    btnBackUp = NewButton(QStringLiteral("btnBackUp"), QStringLiteral("备份"), this);
    BitBtn2 = NewButton(QStringLiteral("BitBtn2"), QStringLiteral("关闭"), this);
    buttons->addStretch();
    buttons->addWidget(btnBackUp);
    buttons->addWidget(BitBtn2);
    FormLayout()->addLayout(buttons);
    connect(btnBackUp, &QPushButton::clicked, this, [this] { btnBackUpClick(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { reject(); });
}

void TDataBackupForm::BitBtn1Click()
{
    QString path = PromptSaveFileName(this, QStringLiteral("压缩文件(*.cab) (*.cab)"));
    // An empty path means the choice was cancelled; the path already entered is kept.
    if (path.isEmpty())
        return;
    // A path without a dot gets the extension: D:/db becomes D:/db.cab, while D:/db.bak keeps its
    // own ending.
    if (!path.endsWith(QLatin1String(".cab"), Qt::CaseInsensitive) && !path.contains(QLatin1Char('.')))
        path += QStringLiteral(".cab");
    edtDirectory->setText(path);
}

void TDataBackupForm::btnBackUpClick()
{
    // m_running is tested first, so a click delivered during a run returns quietly without the
    // rights message.
    if (m_running || RefusedToNonAdministrator())
        return;
    if (edtDirectory->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("请选择路径！路径不能为空。"), QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
        return;
    }
    BackupOptions options;
    options.systemTables = chkSys->isChecked();
    // singleTable stays unset while the box is clear. A ticked box with a blank name has to pass
    // something different, or it would look the same as no choice; the single space keeps the two
    // cases apart.
    if (chkSingleTable->isChecked()) {
        options.singleTable = edtTableName->text().trimmed();
        if (options.singleTable.isEmpty())
            options.singleTable = QStringLiteral(" ");   // names no table
    }
    // Set before the call, because the callback may deliver another click on the button while
    // BackupDatabase is working.
    m_running = true;
    ProgressBar->setValue(0);
    ProgressBar->show();
    QString error;
    const bool ok = BackupDatabase(
        edtDirectory->text().trimmed(), options,
        [this](const QString& table, int number, int count) {
            // The maximum goes first: QProgressBar ignores a value outside its range. For table
            // 120 of 150, a bar still at its default maximum of 100 would not take the 120. As the
            // callback touches widgets, it must be called in the GUI thread.
            ProgressBar->setMaximum(count);
            ProgressBar->setValue(number);
            lblText->setText(QStringLiteral("正在备份") + table + QStringLiteral(".cab"));
            letMessagesRun();
        },
        &error);
    if (ok) {
        lblText->setText(QStringLiteral("备份完成！"));
        MsgBox(QStringLiteral("备份完成!"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
    } else {
        MsgBox(QStringLiteral("备份数据时发生错误，错误信息：") + error, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
    }
    // Reached after success and failure alike, once the message box is closed. Clearing m_running
    // is essential: left set, it would make later clicks on the backup button do nothing.
    lblText->clear();
    ProgressBar->setValue(0);
    ProgressBar->hide();
    m_running = false;
}

TImportDataForm::TImportDataForm(QWidget* parent) : TfrmBaseForm(parent)
{
    SetCaption(QStringLiteral("数据导入"));
    auto* modes = new QHBoxLayout;
    Rad_1 = new QRadioButton(QStringLiteral("覆盖数据"), this);
    Rad_1->setObjectName(QStringLiteral("Rad_1"));
    Rad_1->setChecked(true);
    // Both buttons have the same parent, so Qt makes them exclusive: choosing append clears
    // overwrite, the choice preset above.
    Rad_2 = new QRadioButton(QStringLiteral("追加数据"), this);
    Rad_2->setObjectName(QStringLiteral("Rad_2"));
    modes->addWidget(Rad_1);
    modes->addWidget(Rad_2);
    FormLayout()->addLayout(modes);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->hide();
    FormLayout()->addWidget(ProgressBar1);
    lblText = new QLabel(this);
    lblText->setObjectName(QStringLiteral("lblText"));
    FormLayout()->addWidget(lblText);
    auto* buttons = new QHBoxLayout;
    btnImportData = NewButton(QStringLiteral("btnImportData"), QStringLiteral("导 入(&I)"), this);
    TeThemeButton1 = NewButton(QStringLiteral("TeThemeButton1"), QStringLiteral("关 闭(&X)"), this);
    buttons->addStretch();
    buttons->addWidget(btnImportData);
    buttons->addWidget(TeThemeButton1);
    FormLayout()->addLayout(buttons);
    connect(btnImportData, &QPushButton::clicked, this, [this] { btnImportDataClick(); });
    connect(TeThemeButton1, &QPushButton::clicked, this, [this] { reject(); });
}

void TImportDataForm::btnImportDataClick()
{
    if (m_running || RefusedToNonAdministrator())
        return;
    // The rights are checked before the file is asked for, and cancelling the choice ends here
    // with nothing changed.
    const QString path = PromptOpenFileName(this, QStringLiteral("数据压缩文件（*.CAB） (*.CAB *.cab)"));
    if (path.isEmpty())
        return;
    // Read once, so the question the operator answers and the mode given to RestoreDatabase cannot
    // differ.
    const bool replace = Rad_1->isChecked();
    const QString question = replace ? QStringLiteral("数据导入后将会把已有数据覆盖，\n是否继续操作？")
                                     : QStringLiteral("数据导入后将会在现有数据上追加，\n系统没有判断是否重复，\n是否继续操作？");
    // Anything but Yes stops the import, so No and Cancel have the same effect. Up to this point
    // no data has been touched.
    if (MsgBox(question, QStringLiteral("警告"), MB_YESNOCANCEL) != IDYES)
        return;
    m_running = true;
    // The button is greyed as well as guarded by m_running, so the operator can see that an import
    // is under way.
    btnImportData->setEnabled(false);
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    QString error;
    QStringList leftOut;
    const bool ok = RestoreDatabase(
        path, replace ? RestoreMode::Replace : RestoreMode::Append,
        [this](const QString& table, int number, int count) {
            // As in the backup, the range is set before the value so that a number above the old
            // maximum is not ignored.
            ProgressBar1->setMaximum(count);
            ProgressBar1->setValue(number);
            lblText->setText(QStringLiteral("正在恢复") + table + QStringLiteral(".xml"));
            letMessagesRun();
        },
        &error, &leftOut);
    if (ok) {
        lblText->setText(QStringLiteral("导入完成！"));
        QString done = QStringLiteral("数据导入完成！");
        // An import can succeed and still have skipped something. The names in leftOut are added
        // to the success message, one per line, so the operator learns what the current database
        // had no place for. On failure the error text is shown without this list.
        if (!leftOut.isEmpty())
            done += QStringLiteral("\n当前数据库没有以下表或列，未导入：\n") + leftOut.join(QLatin1Char('\n'));
        MsgBox(done, QStringLiteral("信息"), MB_OK | MB_ICONINFORMATION);
    } else {
        MsgBox(QStringLiteral("导入数据时发生错误，错误信息：") + error, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
    }
    // Undoes the preparations on both outcomes, so another import can be started from the same
    // window. A return added between the start of the run and here would have to do the same.
    btnImportData->setEnabled(true);
    lblText->clear();
    ProgressBar1->setValue(0);
    ProgressBar1->hide();
    m_running = false;
}
