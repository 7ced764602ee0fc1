#include "gui/grid_font.hpp"

#include <QFontDatabase>
#include <QStyle>

#include <map>
#include <string_view>

namespace corvane::gui {
namespace {

QFont SansFont(const QString& preferred) {
    QFont f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    if (QFontDatabase::hasFamily(preferred)) f.setFamily(preferred);
    f.setPointSize(8);
    return f;
}

}  // namespace

QFont GridFont() {
    return SansFont(QStringLiteral("Tahoma"));
}

QFont StatusBarFont() {
    return SansFont(QStringLiteral("MS Sans Serif"));
}

QIcon ThemeIcon(const char* name, QStyle* style) {
    static const std::map<std::string_view, QStyle::StandardPixmap> fallbacks{
        {"go-first", QStyle::SP_MediaSkipBackward},
        {"go-jump", QStyle::SP_ArrowRight},
        {"go-last", QStyle::SP_MediaSkipForward},
        {"view-sort-ascending", QStyle::SP_ToolBarVerticalExtensionButton},
        {"document-print", QStyle::SP_DriveFDIcon},
        {"document-save-as", QStyle::SP_DialogSaveButton},
        {"edit-find", QStyle::SP_FileDialogContentsView},
        {"media-playback-start", QStyle::SP_MediaPlay},
        {"edit-copy", QStyle::SP_FileDialogDetailedView},
        {"help-contents", QStyle::SP_DialogHelpButton},
        {"window-close", QStyle::SP_DialogCloseButton},
    };
    const QString themeName = QString::fromLatin1(name);
    if (QIcon::hasThemeIcon(themeName)) return QIcon::fromTheme(themeName);
    const auto it = fallbacks.find(name);
    return style->standardIcon(it != fallbacks.end() ? it->second : QStyle::SP_FileIcon);
}

}  // namespace corvane::gui
