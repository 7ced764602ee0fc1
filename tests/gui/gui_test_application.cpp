// One QApplication for a whole GUI test program, created before the first test runs. Locale, font
// resolution and scaling are pinned so that texts and sizes read the same on every machine.
#include <QApplication>
#include <QLocale>

#include <gtest/gtest.h>

#include "gui/dialog_seam.hpp"

namespace {

class QtApplicationEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
        qputenv("QT_FONT_DPI", "96");
        QLocale::setDefault(QLocale::c());
        application_ = new QApplication(argc_, argv_);
        // Nobody answers here: a box, file dialog or dialog that a test has not answered through the
        // dialog seam is recorded and answered by default.
        corvane::gui::DialogSeam::SetUnattended(true);
    }
    void TearDown() override {
        delete application_;
        application_ = nullptr;
    }

  private:
    int argc_ = 1;
    char name_[16] = "gui-tests";
    char* argv_[2] = {name_, nullptr};
    QApplication* application_ = nullptr;
};

// gtest_main owns main(); the environment is registered while the program starts.
[[maybe_unused]] ::testing::Environment* const registered =
    ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

}  // namespace
