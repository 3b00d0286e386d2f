/*
 * Edits the database connection settings kept in the deployment ini file. The constructor builds
 * the controls, connects them and lets FormShow load the stored values; saving writes them back
 * under the same sections and keys, so the two methods have to change together. The connection
 * test works on what the fields hold at that moment, saved or not, over a named connection of its
 * own. With operating-system login it can also create a missing database before trying again.
 */
#include "forms/db_link_set.h"

#include "foundation/collation.h"
#include "foundation/data_module.h"
#include "foundation/ini_file.h"
#include "foundation/message_box.h"
#include "foundation/string_cipher.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QVBoxLayout>

TFrmDBLinkSet::TFrmDBLinkSet(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmDBLinkSet"));
    setWindowTitle(QStringLiteral("更改服务器配置"));
    auto* root = new QVBoxLayout(this);

    auto* top = new QFormLayout;
    cmbDBType = new QComboBox(this);
    cmbDBType->setObjectName(QStringLiteral("cmbDBType"));
    // The order matters: FormShow and cmbDBTypeClick work with the indexes (0 Access, 1 SQLServer,
    // 2 Oracle), and the texts themselves are written to the ini file.
    cmbDBType->addItems({QStringLiteral("Access"), QStringLiteral("SQLServer"), QStringLiteral("Oracle")});
    top->addRow(QStringLiteral("请选择数据库类型"), cmbDBType);
    auto* timeRow = new QHBoxLayout;
    edtTimeOut = new QSpinBox(this);
    edtTimeOut->setObjectName(QStringLiteral("edtTimeOut"));
    edtTimeOut->setRange(1, 600);
    edtTimeOut->setValue(20);
    timeRow->addWidget(edtTimeOut);
    timeRow->addWidget(new QLabel(QStringLiteral("秒"), this));
    timeRow->addStretch();
    top->addRow(QStringLiteral("连接超时："), timeRow);
    root->addLayout(top);

    auto* group1 = new QGroupBox(QStringLiteral("请选择系统连接数据库方式："), this);
    auto* g1 = new QVBoxLayout(group1);
    rad_1 = new QRadioButton(QStringLiteral("方式一： SQLServer验证 命名管道"), group1);
    rad_2 = new QRadioButton(QStringLiteral("方式二： SQLServer验证 TCP/ IP"), group1);
    rad_3 = new QRadioButton(QStringLiteral("方式三： Windows身份验证"), group1);
    rad_1->setObjectName(QStringLiteral("rad_1"));
    rad_2->setObjectName(QStringLiteral("rad_2"));
    rad_3->setObjectName(QStringLiteral("rad_3"));
    g1->addWidget(rad_1);
    g1->addWidget(rad_2);
    g1->addWidget(rad_3);
    root->addWidget(group1);

    auto* group2 = new QGroupBox(QStringLiteral("连接参数设置"), this);
    auto* g2 = new QFormLayout(group2);
    edtServerName = new QLineEdit(group2);
    edtServerName->setObjectName(QStringLiteral("edtServerName"));
    edtUser = new QLineEdit(group2);
    edtUser->setObjectName(QStringLiteral("edtUser"));
    edtPass = new QLineEdit(group2);
    edtPass->setObjectName(QStringLiteral("edtPass"));
    edtPass->setEchoMode(QLineEdit::Password);
    edtDB = new QLineEdit(group2);
    edtDB->setObjectName(QStringLiteral("edtDB"));
    labDb = new QLabel(QStringLiteral("数据库名："), group2);
    labDb->setObjectName(QStringLiteral("labDb"));
    g2->addRow(QStringLiteral("服务器名："), edtServerName);
    g2->addRow(QStringLiteral("数据库用户："), edtUser);
    g2->addRow(QStringLiteral("用户密码："), edtPass);
    g2->addRow(labDb, edtDB);
    root->addWidget(group2);

    auto* buttons = new QHBoxLayout;
    btnLinkTest = new QPushButton(QStringLiteral("连接测试"), this);
    btnLinkTest->setObjectName(QStringLiteral("btnLinkTest"));
    btnSave = new QPushButton(QStringLiteral("确定"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(btnLinkTest);
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);
    root->addLayout(buttons);

    // The activated signal reports only the user's own choice, so the setCurrentIndex in
    // cmbDBTypeClick does not call the handler again.
    connect(cmbDBType, qOverload<int>(&QComboBox::activated), this, [this] { cmbDBTypeClick(); });
    for (QRadioButton* r : {rad_1, rad_2, rad_3})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            // Changing the mode toggles two buttons, one off and one on; only the one switched on
            // updates the fields.
            if (on)
                rad_3Click();
        });
    connect(btnLinkTest, &QPushButton::clicked, this, [this] { btnLinkTestClick(); });
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    // Runs last, when the controls it fills exist. showEvent does not load again, so showing the
    // same dialog a second time keeps what was typed.
    FormShow();
}

void TFrmDBLinkSet::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
}

void TFrmDBLinkSet::FormShow()
{
    IniFile ini(DeployIniPath());
    const TEncrypOp cipher = SystemCipher();
    const QString kind = ini.ReadString(QStringLiteral("DataBaseType"), QStringLiteral("DataBaseType"), QStringLiteral("SQLServer"));
    const QString mode = ini.ReadString(QStringLiteral("ConnDB"), QStringLiteral("ConnDBType"), QStringLiteral("1"));
    const QString timeout = ini.ReadString(QStringLiteral("ConnDB"), QStringLiteral("ConnTimeOut"), QStringLiteral("30"));
    const QString dbName = ini.ReadString(QStringLiteral("DataBase"), QStringLiteral("DataBaseName"), QString());
    const QString user = ini.ReadString(QStringLiteral("DataBase"), QStringLiteral("User ID"), QString());
    QString pass = ini.ReadString(QStringLiteral("DataBase"), QStringLiteral("Password"), QString());
    // A missing or empty entry is left as it is; only stored text goes through the cipher.
    if (!pass.isEmpty())
        pass = cipher.DecryptStr(pass);
    const QString source = ini.ReadString(QStringLiteral("DataBase"), QStringLiteral("DataSource"), QString());

    // Any kind other than Access, compared without regard to case, selects SQLServer, a stored
    // "Oracle" included.
    cmbDBType->setCurrentIndex(kind.toUpper() == QLatin1String("ACCESS") ? 0 : 1);
    // A missing entry was read as "1"; a value other than "1" or "3" falls to the second mode.
    if (mode == QLatin1String("1"))
        rad_1->setChecked(true);
    else if (mode == QLatin1String("3"))
        rad_3->setChecked(true);
    else
        rad_2->setChecked(true);
    // Called directly because setChecked raises toggled only on a change; a button that was
    // already checked would leave the user and password fields as they were.
    rad_3Click();
    edtDB->setText(dbName);
    edtServerName->setText(source);
    edtUser->setText(user);
    edtPass->setText(pass);
    // Text that is no number, zero and negative values become 30. The spin box then holds the
    // value within 1 to 600, so a stored 900 shows as 600.
    edtTimeOut->setValue(timeout.toInt() > 0 ? timeout.toInt() : 30);
}

void TFrmDBLinkSet::cmbDBTypeClick()
{
    switch (cmbDBType->currentIndex()) {
    case 0:
        rad_1->setEnabled(false);
        rad_2->setEnabled(false);
        // With Access the database field takes a path, and no server name is asked for.
        labDb->setText(QStringLiteral("数据库路径："));
        edtServerName->setEnabled(false);
        break;
    case 1:
        rad_1->setEnabled(true);
        rad_2->setEnabled(true);
        labDb->setText(QStringLiteral("数据库名："));
        edtServerName->setEnabled(true);
        break;
    // Oracle can be picked from the list but is refused here, and the choice goes back to
    // SQLServer.
    default:
        MsgBox(QStringLiteral("当前系统暂时不支持此数据库类型！"), QStringLiteral("系统提示"), MB_OK | MB_ICONINFORMATION);
        cmbDBType->setCurrentIndex(1);
        break;
    }
}

void TFrmDBLinkSet::rad_3Click()
{
    // User and password belong to the two modes with a database login; operating-system login
    // greys them out.
    const bool enable = rad_1->isChecked() || rad_2->isChecked();
    edtUser->setEnabled(enable);
    edtPass->setEnabled(enable);
}

// Gives the mode as the ini file stores it, or an empty string when no button is checked, which
// btnSaveClick turns into "2".
QString TFrmDBLinkSet::checkedMode() const
{
    if (rad_1->isChecked())
        return QStringLiteral("1");
    if (rad_2->isChecked())
        return QStringLiteral("2");
    if (rad_3->isChecked())
        return QStringLiteral("3");
    return QString();
}

// Tries the entered settings first. Only when that fails under mode "3" with SQLServer does it
// connect to the maintenance database, create the wanted one if it is not listed, and try the
// entered settings again. Each path ends in one message box.
void TFrmDBLinkSet::btnLinkTestClick()
{
    const QString kind = cmbDBType->currentText();
    const QString mode = checkedMode();
    const int timeout = edtTimeOut->value();
    const QString conn = QStringLiteral("corvane_linktest");
    const auto errorBox = [](const QString& err) {
        MsgBox(QStringLiteral("数据库连接错误！\n") + err + QStringLiteral("\n请更改连接参数后重试！"),
               QStringLiteral("系统提示"), MB_OK | MB_ICONSTOP);
    };
    const auto closeTest = [&conn] {
        {
            // The handle has to be gone before removeDatabase, which Qt requires to run with no
            // open handle or query on the connection; hence the inner block. The false keeps
            // database() from opening the connection again.
            QSqlDatabase db = QSqlDatabase::database(conn, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(conn);
    };
    QString err;
    const QString cs = BuildConnectionString(edtServerName->text(), edtDB->text(), edtUser->text(), edtPass->text(),
                                             kind, mode);
    if (OpenConnection(conn, cs, timeout, &err)) {
        closeTest();
        MsgBox(QStringLiteral("连接成功！"), QStringLiteral("系统提示"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (mode != QLatin1String("3") || kind.toUpper() != QLatin1String("SQLSERVER")) {
        errorBox(err);
        return;
    }
    // Operating-system login: look for the database on the server and create
    // it when it is missing (the schema is carried by the program).
    QString err2;
    // A session needs a database that exists, so the server is asked through "postgres" while the
    // wanted one may be missing.
    const QString adminCs = BuildConnectionString(edtServerName->text(), QStringLiteral("postgres"), edtUser->text(),
                                                  edtPass->text(), kind, mode);
    if (!OpenConnection(conn, adminCs, timeout, &err2)) {
        errorBox(err2);
        return;
    }
    bool ok = true;
    {
        // The handle and both queries live in this block, so they are destroyed before closeTest
        // removes the connection.
        QSqlDatabase db = QSqlDatabase::database(conn, false);
        QSqlQuery q(db);
        // Compared without case because the create statement below leaves the name unquoted, and
        // the server folds such a name to lower case: "MyData" is created as mydata.
        q.prepare(QStringLiteral("select datname from pg_database where lower(datname)=lower(?)"));
        q.addBindValue(edtDB->text());
        if (!q.exec()) {
            ok = false;
            err2 = q.lastError().text();
        } else if (!q.next()) {
            // A database name cannot be bound as a parameter and is joined into the statement
            // text, so only letters, digits and underscores pass, with no digit first: "sales_2"
            // is accepted, "2sales" and "my-db" are not.
            static const QRegularExpression ident(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
            QSqlQuery c(db);
            if (!ident.match(edtDB->text()).hasMatch()) {
                ok = false;
                // No statement was sent, so there is no server message for this case; the error of
                // the first attempt is shown instead.
                err2 = err;
            } else if (!c.exec(QStringLiteral("create database ") + edtDB->text() + PinyinDatabaseOptions())) {
                ok = false;
                err2 = c.lastError().text();
            }
        }
    }
    // Ends the session on "postgres" before the same connection name is used for the wanted
    // database.
    closeTest();
    if (ok) {
        // The result rests on a real connection with the entered settings, whether the database
        // was just created or had been there all along.
        ok = OpenConnection(conn, cs, timeout, &err2);
        closeTest();
    }
    if (ok)
        MsgBox(QStringLiteral("连接成功！"), QStringLiteral("系统提示"), MB_OK | MB_ICONINFORMATION);
    else
        errorBox(err2);
}

void TFrmDBLinkSet::btnSaveClick()
{
    IniFile ini(DeployIniPath());
    const TEncrypOp cipher = SystemCipher();
    ini.WriteString(QStringLiteral("DataBaseType"), QStringLiteral("DataBaseType"), cmbDBType->currentText());
    QString mode = checkedMode();
    // With no button checked the second mode is stored, the same one FormShow falls back to.
    if (mode.isEmpty())
        mode = QStringLiteral("2");
    edtUser->setEnabled(mode != QLatin1String("3"));
    edtPass->setEnabled(mode != QLatin1String("3"));
    ini.WriteString(QStringLiteral("ConnDB"), QStringLiteral("ConnDBType"), mode);
    ini.WriteString(QStringLiteral("ConnDB"), QStringLiteral("ConnTimeOut"), QString::number(edtTimeOut->value()));
    ini.WriteString(QStringLiteral("DataBase"), QStringLiteral("DataBaseName"), edtDB->text());
    ini.WriteString(QStringLiteral("DataBase"), QStringLiteral("User ID"), edtUser->text());
    // Encrypted with the cipher FormShow decrypts with; changing it on one side only would make
    // stored passwords unreadable.
    ini.WriteString(QStringLiteral("DataBase"), QStringLiteral("Password"), cipher.EncryptStr(edtPass->text()));
    // If this write fails, the message names the file and the dialog stays open with its entries;
    // accept() is reached only after it succeeds.
    if (!ini.WriteString(QStringLiteral("DataBase"), QStringLiteral("DataSource"), edtServerName->text())) {
        MsgBox(QStringLiteral("无法写入配置文件 ") + ini.fileName(), QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
        return;
    }
    accept();
}

void TFrmDBLinkSet::btnCancelClick() { reject(); }
