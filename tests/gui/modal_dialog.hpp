#pragma once

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

namespace corvane::gui {

// Runs `exec` (which shows a modal dialog) and, once the dialog is up and active, `drive` on it.
// A dialog that `drive` leaves open is rejected so that no test hangs.
template <class Exec>
bool DriveModal(Exec exec, std::function<void(QDialog&)> drive) {
    bool driven = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        driven = true;
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
        drive(*dialog);
        if (dialog->isVisible()) dialog->reject();
    });
    const bool result = exec();
    EXPECT_TRUE(driven) << "no modal dialog appeared";
    return result;
}

}  // namespace corvane::gui
