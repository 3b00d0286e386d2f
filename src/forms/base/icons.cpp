/*
 * Selects an icon theme for the process and hands out icons by command name, plus a program icon
 * painted at run time. InstallIconTheme has to run before the theme lookups if they are to find
 * Tango, since QIcon::fromTheme resolves names against the current theme and its search paths. The
 * program icon does not depend on a theme.
 */
#include "forms/base/icons.h"

#include <QDir>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStandardPaths>

bool InstallIconTheme()
{
    // hicolor is only the fallback theme of the freedesktop scheme, so it does not count as a
    // choice. Probing for one common icon also rejects a theme that is named but has no pictures
    // to offer.
    const QString current = QIcon::themeName();
    if (!current.isEmpty() && current != QLatin1String("hicolor") && QIcon::hasThemeIcon(QStringLiteral("document-new")))
        return true;
    // Some platforms (the headless one among them) search only the resources; the freedesktop
    // icon folders are where the setup script installs the theme.
    QStringList paths = QIcon::themeSearchPaths();
    for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        const QString icons = QDir(data).filePath(QStringLiteral("icons"));
        if (!paths.contains(icons) && QDir(icons).exists())
            paths << icons;
    }
    if (paths != QIcon::themeSearchPaths())
        QIcon::setThemeSearchPaths(paths);
    // The search paths were extended first, because Qt looks for the named theme only in those.
    // When no path holds a Tango folder the theme name stays unchanged, though the added paths
    // remain.
    for (const QString& path : paths) {
        if (QDir(path + QStringLiteral("/Tango")).exists()) {
            QIcon::setThemeName(QStringLiteral("Tango"));
            return true;
        }
    }
    return false;
}

QIcon ToolIcon(const QString& actionName)
{
    // Built once, on the first call. Several commands share a picture, for example bbAdd and
    // bbNew.
    static const QHash<QString, QString> names = {
        {QStringLiteral("bbAdd"), QStringLiteral("document-new")},
        {QStringLiteral("bbNew"), QStringLiteral("document-new")},
        {QStringLiteral("bbEdit"), QStringLiteral("document-properties")},
        {QStringLiteral("bbModify"), QStringLiteral("document-properties")},
        {QStringLiteral("bbDel"), QStringLiteral("edit-delete")},
        {QStringLiteral("bbDelete"), QStringLiteral("edit-delete")},
        {QStringLiteral("bbSave"), QStringLiteral("document-save")},
        {QStringLiteral("bbCancel"), QStringLiteral("edit-undo")},
        {QStringLiteral("bbSearch"), QStringLiteral("system-search")},
        {QStringLiteral("bbQuery"), QStringLiteral("system-search")},
        {QStringLiteral("bbRefresh"), QStringLiteral("view-refresh")},
        {QStringLiteral("bbPrint"), QStringLiteral("document-print")},
        {QStringLiteral("bbFind"), QStringLiteral("edit-find")},
        {QStringLiteral("bbFilter"), QStringLiteral("edit-find-replace")},
        {QStringLiteral("bbSetCol"), QStringLiteral("preferences-system")},
        {QStringLiteral("bbSaveAs"), QStringLiteral("document-save-as")},
        {QStringLiteral("bbExport"), QStringLiteral("document-save-as")},
        {QStringLiteral("bbImport"), QStringLiteral("document-open")},
        {QStringLiteral("bbSelect"), QStringLiteral("dialog-apply")},
        {QStringLiteral("bbExit"), QStringLiteral("system-log-out")},
        {QStringLiteral("bbClose"), QStringLiteral("system-log-out")},
    };
    const auto it = names.constFind(actionName);
    if (it == names.constEnd())
        return QIcon();
    // Also gives a null icon when the current theme lacks the name.
    return QIcon::fromTheme(it.value());
}

QIcon TreeFolderIcon() { return QIcon::fromTheme(QStringLiteral("folder")); }
QIcon TreeEntryIcon() { return QIcon::fromTheme(QStringLiteral("text-x-generic")); }

QIcon ProgramIcon()
{
    // The lambda runs once, on the first call, and later calls return the same icon. It paints on
    // QPixmap, so the first call needs a running GUI application.
    static const QIcon icon = [] {
        QIcon result;
        // One picture per size lets QIcon pick a fitting one instead of scaling a single drawing,
        // which would blur the letter at small sizes.
        for (int size : {16, 24, 32, 48, 64, 128}) {
            QPixmap pm(size, size);
            pm.fill(Qt::transparent);
            QPainter p(&pm);
            p.setRenderHint(QPainter::Antialiasing);
            QLinearGradient g(0, 0, 0, size);
            g.setColorAt(0, QColor(0x2f, 0x6f, 0xb5));
            g.setColorAt(1, QColor(0x1b, 0x44, 0x7a));
            QPainterPath path;
            // The half-pixel inset keeps the antialiased edge inside the pixmap. The corner radius
            // is a sixth of the size, so 48 pixels get a radius of 8.
            path.addRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), size / 6.0, size / 6.0);
            p.fillPath(path, g);
            QFont f = p.font();
            f.setBold(true);
            // Two thirds of the size in whole pixels: 16 gives 10 and 48 gives 32.
            f.setPixelSize(qMax(8, size * 2 / 3));
            p.setFont(f);
            p.setPen(Qt::white);
            p.drawText(pm.rect(), Qt::AlignCenter, QStringLiteral("C"));
            // Painting must be finished before the pixmap is copied into the icon.
            p.end();
            result.addPixmap(pm);
        }
        return result;
    }();
    return icon;
}
