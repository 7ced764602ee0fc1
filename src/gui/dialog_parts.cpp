#include "gui/dialog_parts.hpp"

#include <QDialog>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include "gui/help_window.hpp"
#include "tables/common_dialog_rules.hpp"

namespace corvane::gui {

QBoxLayout* MakeOkCancelRow(QDialog* dialog, QPushButton*& ok, QPushButton*& cancel, bool alignLeft) {
    auto* row = new QHBoxLayout;
    ok = new QPushButton(QStringLiteral("OK"), dialog);
    ok->setObjectName(QStringLiteral("OKBtn"));
    ok->setDefault(true);
    cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    // Only OK answers Return; Cancel is reached by Escape or a click.
    cancel->setAutoDefault(false);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    if (!alignLeft) row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    if (alignLeft) row->addStretch(1);
    // Every dialog with this row answers F1 with the help topic of its class.
    AddDialogHelp(dialog);
    return row;
}

QLineEdit* MakeNumberEdit(QWidget* parent, const char* objectName) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(objectName));
    const int textWidth = QFontMetrics(edit->font()).horizontalAdvance(QStringLiteral("-3000.000"));
    edit->setMinimumWidth(textWidth + 16);
    return edit;
}

void EditBindings::Bind(QLineEdit* widget, LineEditRules& edit) {
    edits_.emplace_back(widget, &edit);
    widget->setText(ToQString(edit.Text()));
    QObject::connect(widget, &QLineEdit::editingFinished, widget, [widget, &edit] {
        edit.SetText(widget->text().toStdString());
        edit.Read();
        widget->setText(ToQString(edit.Text()));
    });
}

void EditBindings::Hand() const {
    for (const auto& [widget, edit] : edits_) edit->SetText(widget->text().toStdString());
}

void EditBindings::Show() const {
    for (const auto& [widget, edit] : edits_) widget->setText(ToQString(edit->Text()));
}

void FocusAndSelect(QLineEdit* edit) {
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
}

void CentreOnScreen(QWidget* window) {
    const QScreen* screen = window->screen();
    if (screen == nullptr) return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

}  // namespace corvane::gui
