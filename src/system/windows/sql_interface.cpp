/*
 * Runs SQL typed by an administrator and shows the outcome. A text that IsConsoleQuery() accepts
 * fills the result grid; any other text is split into statements that run as one batch after a
 * confirmation. The grid's model is refilled by each query and can be exported from the context
 * menu. Two further buttons fetch a statement from the stored list into the editor or open a
 * dialog to store the present text.
 */
#include "system/windows/sql_interface.h"

#include "forms/base/form_seams.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/grid_services.h"
#include "system/logic/security_store.h"
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QAction>
#include <QBoxLayout>
#include "system/logic/sql_console_store.h"
#include "system/windows/sql_string.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTableView>
#include <memory>

TFrmSQLInterface::TFrmSQLInterface(QWidget* parent) : TfrmBaseForm(parent)
{
    SetCaption(QStringLiteral("数据库接口"));
    resize(800, 560);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    auto* box = new QGroupBox(QStringLiteral("输入SQL语句"), splitter);
    auto* upper = new QHBoxLayout(box);
    Memo1 = new QPlainTextEdit(box);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    upper->addWidget(Memo1, 1);
    auto* buttons = new QVBoxLayout;
    btnExec = NewButton(QStringLiteral("btnExec"), QStringLiteral("执行"), box);
    btnLoad = NewButton(QStringLiteral("btnLoad"), QStringLiteral("调入"), box);
    btnSave = NewButton(QStringLiteral("btnSave"), QStringLiteral("存储"), box);
    BitBtn6 = NewButton(QStringLiteral("BitBtn6"), QStringLiteral("关闭"), box);
    for (QPushButton* b : {btnExec, btnLoad, btnSave, BitBtn6})
        buttons->addWidget(b);
    buttons->addStretch();
    upper->addLayout(buttons);
    Results = new QStandardItemModel(this);
    cxGrid1 = new QTableView(splitter);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setModel(Results);
    cxGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With this policy the actions added to the grid make up its context menu, so N1 needs no menu
    // of its own.
    cxGrid1->setContextMenuPolicy(Qt::ActionsContextMenu);
    N1 = new QAction(QStringLiteral("导出...(&E)"), cxGrid1);
    N1->setObjectName(QStringLiteral("N1"));
    cxGrid1->addAction(N1);
    // Exports whatever the model holds at the time of the click, that is the rows of the last
    // query.
    connect(N1, &QAction::triggered, this, [this] { ExportModel(Results, this); });
    FormLayout()->addWidget(splitter, 1);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    FormLayout()->addWidget(StatusBar1);
    connect(btnExec, &QPushButton::clicked, this, [this] { btnExecClick(); });
    connect(btnLoad, &QPushButton::clicked, this, [this] { btnLoadClick(); });
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    connect(BitBtn6, &QPushButton::clicked, this, [this] { reject(); });
}

// The administrator check comes first, before the text is even read. Both branches return early on
// failure or cancel, so the closing message appears only after success.
void TFrmSQLInterface::btnExecClick()
{
    if (RefusedToNonAdministrator())
        return;
    const QString text = Memo1->toPlainText();
    if (text.trimmed().isEmpty())
        return;
    StatusBar1->clearMessage();
    if (IsConsoleQuery(text)) {
        // Cleared before the run, so a failing query leaves an empty grid and not the rows of an
        // earlier one. The batch branch does not touch the grid.
        Results->clear();
        const ConsoleOutcome r = RunConsoleQuery(text);
        if (!r.ok) {
            MsgBox(QStringLiteral("语句执行错误：") + r.error, QStringLiteral("错误！"), MB_OK | MB_ICONSTOP);
            return;
        }
        // The size is set first, because header labels and header data need existing columns.
        Results->setColumnCount(int(r.columns.size()));
        Results->setHorizontalHeaderLabels(r.columns);
        Results->setRowCount(int(r.rows.size()));
        for (int i = 0; i < r.rows.size(); ++i)
            for (int c = 0; c < r.rows.at(i).size(); ++c)
                Results->setItem(i, c, new QStandardItem(VariantToText(r.rows.at(i).at(c))));
        // A column whose values are numbers is exported as numbers.
        for (int c = 0; c < int(r.columns.size()); ++c) {
            // The first value that is not null decides for the whole column: null, 12, 7 makes it
            // a number column, while a column with nothing but nulls, or no rows, stays text.
            bool number = false;
            for (const auto& row : r.rows) {
                const QVariant& v = row.value(c);
                if (v.isNull())
                    continue;
                const int t = v.metaType().id();
                number = t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::Double
                    || t == QMetaType::UInt || t == QMetaType::ULongLong;
                break;
            }
            // The flag is kept in the header under Qt::UserRole, where it does not affect the
            // caption.
            Results->setHeaderData(c, Qt::Horizontal, number, Qt::UserRole);
        }
        StatusBar1->showMessage(QStringLiteral("查询记录数：") + QString::number(r.rows.size()));
    } else {
        // A text that yields no statements ends here without a message.
        const QStringList statements = SplitConsoleStatements(text);
        if (statements.isEmpty())
            return;
        // Names the number of statements, so the user sees how the text was split before anything
        // is run.
        if (MsgBox(QStringLiteral("将在一个事务中执行 %1 条语句，确定要执行吗？").arg(statements.size()),
                   QStringLiteral("提示"), MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
            return;
        const ConsoleOutcome r = RunConsoleBatch(statements);
        if (!r.ok) {
            QString shown = QStringLiteral("语句执行错误：") + r.error;
            // Adds the statement that failed, when it is known, since the error text alone may not
            // tell which one of the batch it was.
            if (!r.failedStatement.isEmpty())
                shown += QLatin1Char(':') + r.failedStatement.trimmed();
            MsgBox(shown, QStringLiteral("错误！"), MB_OK | MB_ICONSTOP);
            return;
        }
    }
    MsgBox(QStringLiteral("语句执行完毕"), QStringLiteral("提示！"), MB_OK | MB_ICONINFORMATION);
}

void TFrmSQLInterface::btnLoadClick()
{
    // The unique_ptr deletes the dialog at the end of the method; as a child of this window it
    // would otherwise live as long as the window does.
    std::unique_ptr<TFrmSQLString> list(NewForm<TFrmSQLString>(this));
    list->bbSelect->setVisible(true);
    if (ExecDialog(list.get()) == QDialog::Accepted) {
        const QString sql = list->CurrentSql();
        // Tests for null and not for empty: a null string means no statement to take over, and the
        // text in the editor is kept.
        if (!sql.isNull())
            Memo1->setPlainText(sql);
    }
}

// Opens the dialog for a new stored statement with the editor's text filled in. The editor keeps
// its text whether the dialog is accepted or cancelled.
void TFrmSQLInterface::btnSaveClick()
{
    std::unique_ptr<TFrmSQLStringMainten> dlg(NewForm<TFrmSQLStringMainten>(this));
    dlg->SetCaption(QStringLiteral("新增SQL语句"));
    dlg->edtSQL->setPlainText(Memo1->toPlainText());
    ExecDialog(dlg.get());
}
