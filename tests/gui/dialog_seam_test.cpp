// The dialog seam's own rules for dialogs: queued answers in order, and without one (the test
// programs run unattended) a dialog rejected without being shown.
#include <QDialog>

#include <vector>

#include <gtest/gtest.h>

#include "gui/dialog_seam.hpp"

namespace corvane::gui {
namespace {

class DialogSeamTest : public ::testing::Test {
  protected:
    void SetUp() override { DialogSeam::Reset(); }
    void TearDown() override { DialogSeam::Reset(); }
};

TEST_F(DialogSeamTest, QueuedAnswersTakeTheDialogsInTurnThenTheyAreRejectedUnshown) {
    ASSERT_TRUE(DialogSeam::Unattended());
    QDialog first, second, third;
    first.setWindowTitle(QStringLiteral("First"));
    second.setWindowTitle(QStringLiteral("Second"));
    third.setWindowTitle(QStringLiteral("Third"));
    std::vector<QDialog*> given;
    DialogSeam::SetNextDialog([&](QDialog& d) {
        given.push_back(&d);
        return int(QDialog::Accepted);
    });
    DialogSeam::SetNextDialog([&](QDialog& d) {
        given.push_back(&d);
        return 7;  // whatever the answer returns is the dialog's result
    });
    EXPECT_EQ(DialogSeam::Exec(first), QDialog::Accepted);
    EXPECT_EQ(DialogSeam::Exec(second), 7);
    EXPECT_EQ(DialogSeam::Exec(third), QDialog::Rejected);
    EXPECT_EQ(given, (std::vector<QDialog*>{&first, &second}));
    EXPECT_FALSE(third.isVisible());
    EXPECT_EQ(DialogSeam::ShownDialogs(), (QStringList{"First", "Second", "Third"}));
}

TEST_F(DialogSeamTest, AnAnswerDroppedOrResetReachesNoLaterDialog) {
    for (const bool reset : {false, true}) {
        SCOPED_TRACE(reset);
        bool called = false;
        DialogSeam::SetNextDialog([&](QDialog&) {
            called = true;
            return int(QDialog::Accepted);
        });
        if (reset) {
            DialogSeam::Reset();
        } else {
            DialogSeam::ClearNextDialogs();
        }
        QDialog dialog;
        EXPECT_EQ(DialogSeam::Exec(dialog), QDialog::Rejected);
        EXPECT_FALSE(called);
    }
}

}  // namespace
}  // namespace corvane::gui
