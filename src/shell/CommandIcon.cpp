/*
 * Maps command captions to freedesktop icon names through a table built once, and prefers the
 * theme's picture over a drawn glyph whenever the theme has one. Captions pass through
 * plainCaption before lookup, so menu texts with accelerators or trailing dots still match.
 * chooseTheme widens Qt's theme search paths and picks breeze or Adwaita as a fallback. make and
 * decorate only find pictures in the folders and themes that chooseTheme has already added.
 */
#include "CommandIcon.h"

#include "GlyphIcon.h"

#include <QAction>
#include <algorithm>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMenu>
#include <QStandardPaths>

namespace {
// Captions and tool tips of both editors and their freedesktop names.
const QHash<QString, QString> &namesByCommand()
{
    // The lambda runs once, on the first call; initialising a function-local static is thread-safe
    // in C++11.
    static const QHash<QString, QString> names = [] {
        // Several captions share one name, e.g. "New", "New Blank Document" and "New Workbook" all
        // map to document-new; keys must match exactly after plainCaption, so lookups are
        // case-sensitive.
        const std::pair<const char *, const char *> table[] = {
            {"New", "document-new"}, {"New Blank Document", "document-new"}, {"New Workbook", "document-new"},
            {"Open", "document-open"}, {"Last Opened Document", "document-open-recent"},
            {"Last Opened Workbook", "document-open-recent"}, {"Document History", "document-open-recent"},
            {"Save", "document-save"}, {"Save As", "document-save-as"}, {"Save as PDF HQ", "application-pdf"},
            {"Print", "document-print"}, {"Quick Print", "document-print"},
            {"Print Preview", "document-print-preview"}, {"Close", "document-close"},
            {"Close Document", "document-close"}, {"Exit", "application-exit"},
            {"Undo", "edit-undo"}, {"Undo Action", "edit-undo"}, {"Redo", "edit-redo"}, {"Redo Action", "edit-redo"},
            {"Cut", "edit-cut"}, {"Copy", "edit-copy"}, {"Paste", "edit-paste"}, {"Delete", "edit-delete"},
            {"Select All", "edit-select-all"}, {"Find", "edit-find"}, {"Replace", "edit-find-replace"},
            {"Zoom In", "zoom-in"}, {"Zoom Out", "zoom-out"},
            {"Bold", "format-text-bold"}, {"Italic", "format-text-italic"}, {"Underline", "format-text-underline"},
            {"Strikeout", "format-text-strikethrough"},
            {"Align Left", "format-justify-left"}, {"Center", "format-justify-center"},
            {"Align Right", "format-justify-right"}, {"Justify", "format-justify-fill"},
            {"Increase Indent", "format-indent-more"}, {"Decrease Indent", "format-indent-less"},
            {"Spell Checker", "tools-check-spelling"}, {"Spelling", "tools-check-spelling"},
            {"Insert Picture", "insert-image"}, {"Insert Link to File", "insert-link"},
            {"Insert Object", "insert-object"}, {"Insert Table", "insert-table"},
            {"Open My E-Mail", "mail-send"}, {"E-Mail Recipient", "mail-send"},
            {"Help Index", "help-contents"}, {"Open Help File", "help-contents"},
        };
        QHash<QString, QString> h;
        for (const auto &[command, name] : table)
            h.insert(QString::fromLatin1(command), QString::fromLatin1(name));
        return h;
    }();
    return names;
}

// "&Save As..." and "Open " name the same command as "Save As" and "Open".
QString plainCaption(QString caption)
{
    // Example: "&Save As..." loses the ampersand, then its trailing dots, giving "Save As"; "Print
    // ..." becomes "Print " after the dots go, which the last trim turns into "Print".
    caption.remove(u'&');
    caption = caption.trimmed();
    while (caption.endsWith(u'.'))
        caption.chop(1);
    return caption.trimmed();
}

// A theme counts as installed when any search path holds <theme>/index.theme; the search stops at
// the first path that has it.
bool themeInstalled(const QString &theme)
{
    const QStringList paths = QIcon::themeSearchPaths();
    return std::any_of(paths.begin(), paths.end(), [&](const QString &path) {
        return QFileInfo::exists(QDir(path).filePath(theme + QStringLiteral("/index.theme")));
    });
}
}

namespace CommandIcon {

// Unknown captions give an empty string, since QHash::value returns a default-constructed QString.
QString themeName(const QString &command) { return namesByCommand().value(plainCaption(command)); }

QIcon make(const QString &command, const QString &glyph, const QColor &tint, int size)
{
    const QString name = themeName(command);
    // An unmapped caption and a theme without that picture both fall through to the drawn glyph.
    if (!name.isEmpty() && QIcon::hasThemeIcon(name))
        return QIcon::fromTheme(name);
    return GlyphIcon::make(glyph, tint, size);
}

void chooseTheme()
{
    // Platforms without a desktop theme (offscreen, bare X sessions) look for
    // themes in Qt's resources only; add the XDG icon folders.
    QStringList paths = QIcon::themeSearchPaths();
    // Candidates are ~/.icons, then each XDG data folder's icons subfolder; they are appended
    // after the existing paths, and only when they exist and are not yet listed, so repeated calls
    // add no duplicates.
    QStringList folders{QDir::homePath() + QStringLiteral("/.icons")};
    for (const QString &data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        folders << QDir(data).filePath(QStringLiteral("icons"));
    for (const QString &folder : folders)
        if (!paths.contains(folder) && QFileInfo(folder).isDir())
            paths << folder;
    QIcon::setThemeSearchPaths(paths);
    // breeze is preferred to Adwaita; the loop returns after the first one installed, and when
    // neither is installed the theme names stay as they were.
    for (const char *candidate : {"breeze", "Adwaita"}) {
        const QString theme = QString::fromLatin1(candidate);
        if (!themeInstalled(theme))
            continue;
        const QString desktop = QIcon::themeName();
        // A desktop theme other than hicolor is kept; only an empty or hicolor name is replaced,
        // while the fallback is set either way so missing pictures come from the chosen theme.
        if (desktop.isEmpty() || desktop == QLatin1String("hicolor"))
            QIcon::setThemeName(theme);
        QIcon::setFallbackThemeName(theme);
        return;
    }
}

// Walks submenus recursively instead of giving their actions an icon; actions that already have an
// icon keep it, and texts are matched as in make, so "&Open..." finds document-open.
void decorate(const QList<QMenu *> &menus)
{
    for (QMenu *menu : menus) {
        for (QAction *action : menu->actions()) {
            if (action->menu())
                decorate({action->menu()});
            else if (action->icon().isNull()) {
                const QString name = themeName(action->text());
                if (!name.isEmpty() && QIcon::hasThemeIcon(name))
                    action->setIcon(QIcon::fromTheme(name));
            }
        }
    }
}

}
