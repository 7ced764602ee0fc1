#pragma once

#include <QApplication>
#include <QDialog>
#include <QPrintPreviewWidget>
#include <QTest>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

#include "gui/dialog_seam.hpp"
#include "gui/report_preview.hpp"

namespace corvane::gui {

// Answers the next dialog the program runs through the dialog seam by running it for real and,
// once it is up, calling `drive` on it (which may press keys and buttons, as a person would). A
// dialog that `drive` leaves open is rejected so that no test hangs. `shown` (if given) is set when
// the dialog came.
inline void AnswerNextDialogBy(std::function<void(QDialog&)> drive, bool* shown = nullptr) {
    DialogSeam::SetNextDialog([drive = std::move(drive), shown](QDialog& dialog) {
        if (shown != nullptr) *shown = true;
        QTimer::singleShot(0, &dialog, [&dialog, &drive] {
            dialog.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
            drive(dialog);
            if (dialog.isVisible()) dialog.reject();
        });
        return dialog.exec();
    });
}

// Answers the next report preview (its pages made) as a person who looks at it: shown, then `look`
// (which may page, export or print through its actions), then closed.
inline void AnswerNextPreviewBy(std::function<void(ReportPreview&)> look) {
    DialogSeam::SetNextDialog([look = std::move(look)](QDialog& dialog) {
        auto* preview = qobject_cast<ReportPreview*>(&dialog);
        EXPECT_NE(preview, nullptr) << "the dialog is no report preview";
        if (preview == nullptr) return int(QDialog::Rejected);
        preview->show();
        look(*preview);
        preview->reject();
        return preview->result();
    });
}

// Runs `exec` (which runs a modal dialog through the dialog seam) with `drive` answering it.
template <class Exec>
bool DriveModal(Exec exec, std::function<void(QDialog&)> drive) {
    bool driven = false;
    AnswerNextDialogBy(std::move(drive), &driven);
    const bool result = exec();
    EXPECT_TRUE(driven) << "no modal dialog appeared";
    DialogSeam::ClearNextDialogs();  // an answer not taken must not reach a later dialog
    return result;
}

}  // namespace corvane::gui
