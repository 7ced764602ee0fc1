#include "gui/program_icons.hpp"

#include <QFile>

// The resource lives in the gui library, which is static: its registration must be asked for,
// from outside any namespace.
static void InitialiseIconResource() {
    Q_INIT_RESOURCE(qel_icons);
}

namespace corvane::gui {
namespace {

QString ResourcePath(const QString& fileName) {
    static const bool initialised = (InitialiseIconResource(), true);
    (void)initialised;
    return QStringLiteral(":/icons/") + fileName;
}

}  // namespace

QIcon ProgramIcon() {
    return QIcon(ResourcePath(QStringLiteral("corvane-tables.svg")));
}

QIcon ActionIcon(const char* name) {
    for (const char* extension : {".png", ".svg"}) {
        const QString path = ResourcePath(QString::fromLatin1(name) + QString::fromLatin1(extension));
        if (QFile::exists(path)) return QIcon(path);
    }
    return {};
}

}  // namespace corvane::gui
