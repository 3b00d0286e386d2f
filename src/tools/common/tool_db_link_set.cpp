/*
 * Tries out the connection described by the dialog's edits under a connection name of its own,
 * closes it again and reports the outcome in a message box.
 */
#include "tools/common/tool_db_link_set.h"

#include "foundation/data_module.h"
#include "foundation/message_box.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

void TFrmToolDBLinkSet::btnLinkTestClick()
{
    const QString kind = cmbDBType->currentText();
    const QString mode = rad_1->isChecked()   ? QStringLiteral("1")
                         : rad_2->isChecked() ? QStringLiteral("2")
                         : rad_3->isChecked() ? QStringLiteral("3")
                                              : QString();
    const QString cs = BuildConnectionString(edtServerName->text(), edtDB->text(), edtUser->text(), edtPass->text(),
                                             kind, mode);
    QString err;
    const ConnectionSpec target = ConnectionSpec::fromString(cs);
    bool ok = false;
    // SQLite creates a missing file on opening, so without this check a mistyped path would pass
    // the test.
    if (target.driver == QLatin1String("QSQLITE") && !QFileInfo(target.database).isFile()) {
        err = QStringLiteral("数据库文件“%1”不存在").arg(target.database);
    } else {
        const QString conn = QStringLiteral("corvane_tool_linktest");
        ok = OpenConnection(conn, cs, edtTimeOut->value(), &err);
        if (ok) {
            {
                // The handle gets its own block because removeDatabase expects no QSqlDatabase
                // object of that connection to remain. The false argument keeps the lookup from
                // opening it again.
                QSqlDatabase db = QSqlDatabase::database(conn, false);
                db.close();
            }
            QSqlDatabase::removeDatabase(conn);
        }
    }
    if (ok)
        MsgBox(QStringLiteral("连接成功！"), QStringLiteral("系统提示"), MB_OK | MB_ICONINFORMATION);
    else
        MsgBox(QStringLiteral("数据库连接错误！\n") + err + QStringLiteral("\n请更改连接参数后重试！"),
               QStringLiteral("系统提示"), MB_OK | MB_ICONSTOP);
}
