// Help by keyword: the topic of a keyword in the help window.
#include <QApplication>

#include "gui/dialog_seam.hpp"
#include "gui/help_window.hpp"
#include "gui/main_form.hpp"

namespace corvane::gui {

namespace {

// The help window that belongs to `owner`, created on first use. A modal dialog blocks every
// window but its own, so help asked for from a modal dialog opens in a window of that dialog.
THelpWindow& HelpWindowOf(QWidget& owner, const QString& collectionFile) {
    auto* window = owner.findChild<THelpWindow*>(QString(), Qt::FindDirectChildrenOnly);
    if (window == nullptr) window = new THelpWindow(collectionFile, &owner);
    return *window;
}

}  // namespace

void TMainForm::HTMLHelpKeyword(const QString& keyword) {
    const QString collection =
        QString::fromStdString(objects_.Paths.InstallationDir) +
        QString::fromUtf8(kHelpCollectionFile.data(), qsizetype(kHelpCollectionFile.size()));
    QWidget* modal = QApplication::activeModalWidget();
    THelpWindow& help = HelpWindowOf(modal != nullptr ? *modal : static_cast<QWidget&>(*this), collection);
    if (!help.LoadError().isEmpty()) {
        DialogSeam::Message(this, help.LoadError());
        return;
    }
    help.ShowKeyword(keyword);
}

}  // namespace corvane::gui
