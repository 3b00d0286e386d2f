/*
 * Gives the widget program its message box, shell open, workstation address and database link
 * dialog by registering them as process-wide hooks, so lower layers can call them without knowing
 * the widgets. A call then travels from the foundation through the stored handler into the code
 * here, which translates Qt's answers back into plain integer or boolean results. Chinese locale
 * and Qt text setup is a separate step that reports its own success.
 */
#include "forms/platform_hooks.h"

#include "foundation/data_module.h"
#include "foundation/app_path.h"
#include "foundation/message_box.h"
#include "forms/base/window_size.h"
#include "forms/db_link_set.h"
#include "platform/workstation.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGridLayout>
#include <QSpacerItem>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>
#include <QUrl>

namespace {
// The width a title bar needs beside its title: the window's icon and the
// window manager's buttons.
constexpr int kTitleBarRoom = 160;
constexpr int kMessageMinWidth = 240;
}  // namespace

int WidgetMsgBox(const QString& text, const QString& caption, int style)
{
    QMessageBox box(QApplication::activeWindow());
    // every box carries a title: its caption, else the program's name
    box.setWindowTitle(caption.trimmed().isEmpty() ? QApplication::applicationName() : caption);
    box.setWindowFlag(Qt::WindowTitleHint, true);
    box.setText(text);
    // The style packs two choices: the high nibble picks the icon, the low nibble the buttons.
    // MB_YESNO | MB_ICONQUESTION thus gives Yes and No beside a question mark; an unlisted button
    // value falls back to a lone OK.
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
    // wide enough for its title beside the title bar's icon and buttons, and
    // never a sliver; the text wraps within the screen as the box decides
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        const int title = QFontMetrics(box.font()).horizontalAdvance(box.windowTitle()) + kTitleBarRoom;
        // The half-screen cap is applied last and beats the minimum: a 100-pixel title asks for
        // 260, but a 400-pixel-wide screen allows only 200.
        const int width = std::min(std::max(title, kMessageMinWidth), AvailableScreenSize(&box).width() / 2);
        // QMessageBox sizes itself from its layout, so the width is forced by a zero-height spacer
        // in a new last row spanning every column.
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }
    switch (box.exec()) {
    case QMessageBox::Ok: return IDOK;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    default: return IDCANCEL;
    }
}

// Returns 42 when the desktop accepts the request and 31 when it refuses. A missing local file
// gives 2 if its folder exists, else 3.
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
    // Each call builds a fresh dialog; only accepting it yields true.
    TDM::LinkSetDialog = [] {
        TFrmDBLinkSet dlg;
        return dlg.exec() == QDialog::Accepted;
    };
}

bool InstallChineseTranslations()
{
    // The default locale changes even if no translation loads and the function returns false.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    bool any = false;
    for (const char* name : {"qtbase_zh_CN"}) {
        // The application owns the translator, which must outlive this call because installing it
        // does not copy it.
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
