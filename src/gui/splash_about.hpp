#pragma once

#include <QDialog>
#include <QString>
#include <QWidget>

#include <filesystem>

namespace corvane::gui {

// "v" + the program's version + two blanks + "(" + the program file's date as yyyy-MM-dd + ")".
QString VersionLabel(const std::filesystem::path& programFile);

// The splash window TSplashScreen: no frame, centred, shown while the program starts.
class TSplashScreen : public QWidget {
    Q_OBJECT

  public:
    explicit TSplashScreen(const std::filesystem::path& programFile);
};

// The about box TAboutBox: a centred dialog titled "About" that closes on a click on its panel,
// its product name or its credits text.
class TAboutBox : public QDialog {
    Q_OBJECT

  public:
    TAboutBox(const std::filesystem::path& programFile, QWidget* parent);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};

}  // namespace corvane::gui
