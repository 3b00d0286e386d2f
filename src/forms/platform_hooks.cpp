#include "forms/platform_hooks.h"

#include "foundation/data_module.h"
#include "foundation/app_path.h"
#include "foundation/message_box.h"
#include "forms/db_link_set.h"
#include "platform/workstation.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>
#include <QUrl>

int WidgetMsgBox(const QString& text, const QString& caption, int style)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(caption);
    box.setText(text);
    switch (style & 0xF0) {
    case MB_ICONSTOP: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }
    switch (style & 0x0F) {
    case MB_OKCANCEL: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MB_YESNOCANCEL: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel); break;
    case MB_YESNO: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    default: box.setStandardButtons(QMessageBox::Ok); break;
    }
    switch (box.exec()) {
    case QMessageBox::Ok: return IDOK;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    default: return IDCANCEL;
    }
}

static int desktopOpen(const QString& fileName)
{
    if (!IsShellAddress(fileName)) {
        const QFileInfo fi(fileName);
        if (!fi.exists())
            return fi.absoluteDir().exists() ? 2 : 3;
        return QDesktopServices::openUrl(QUrl::fromLocalFile(fi.absoluteFilePath())) ? 42 : 31;
    }
    return QDesktopServices::openUrl(QUrl(fileName)) ? 42 : 31;
}

void InstallWidgetPlatformHooks()
{
    SetMsgBoxHandler(WidgetMsgBox);
    SetShellOpenHandler(desktopOpen);
    InstallWorkstationAddress();
    TDM::LinkSetDialog = [] {
        TFrmDBLinkSet dlg;
        return dlg.exec() == QDialog::Accepted;
    };
}

bool InstallChineseTranslations()
{
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    bool any = false;
    for (const char* name : {"qtbase_zh_CN"}) {
        auto* t = new QTranslator(QCoreApplication::instance());
        if (t->load(QString::fromLatin1(name), folder)) {
            QCoreApplication::installTranslator(t);
            any = true;
        } else {
            delete t;
        }
    }
    return any;
}
