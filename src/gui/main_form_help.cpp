// Help by keyword: the topic of a keyword in the help window.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "gui/dialog_seam.hpp"
#include "gui/help_window.hpp"
#include "gui/main_form.hpp"
#include "gui/qt_text.hpp"

namespace corvane::gui {

namespace {

// The help window that belongs to `owner`, created on first use. A modal dialog blocks every
// window but its own, so help asked for from a modal dialog opens in a window of that dialog.
HelpWindow& HelpWindowOf(QWidget& owner, const QString& collectionFile, const QString& helpFile) {
    auto* window = owner.findChild<HelpWindow*>(QString(), Qt::FindDirectChildrenOnly);
    if (window == nullptr) window = new HelpWindow(collectionFile, &owner, helpFile);
    return *window;
}

// The help engine writes into its collection (registrations, the search index beside it). The
// collection of a read-only installation is therefore used from a copy in the user's cache folder
// (beside Temporary/), refreshed when the installation's one is newer; the help file itself is
// read where it is installed.
QString CollectionFile(const TInstallationPaths& paths) {
    const QString installed = QString::fromStdString(paths.DataDir) + ToQString(kHelpCollectionFile);
    if (paths.DataDir == paths.InstallationDir) return installed;
    QDir cache(QString::fromStdString(paths.TemporaryDir));
    cache.cdUp();
    const QString copy = cache.absoluteFilePath(ToQString(kHelpCollectionFile));
    const QFileInfo from(installed);
    const QFileInfo to(copy);
    if (from.exists() && (!to.exists() || to.lastModified() < from.lastModified())) {
        QFile::remove(copy);
        if (QFile::copy(installed, copy)) QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    }
    return copy;
}

}  // namespace

void TMainForm::HTMLHelpKeyword(const QString& keyword) {
    const TInstallationPaths& paths = objects_.Paths;
    const QString collection = CollectionFile(paths);
    const QString helpFile = QString::fromStdString(paths.DataDir) + ToQString(kHelpFile);
    QWidget* modal = QApplication::activeModalWidget();
    HelpWindow& help =
        HelpWindowOf(modal != nullptr ? *modal : static_cast<QWidget&>(*this), collection, helpFile);
    if (!help.LoadError().isEmpty()) {
        DialogSeam::Message(this, help.LoadError());
        return;
    }
    help.ShowKeyword(keyword);
}

}  // namespace corvane::gui
