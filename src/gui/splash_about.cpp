#include "gui/splash_about.hpp"

#include <QApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

#include "gui/credits.hpp"
#include "gui/dialog_seam.hpp"
#include "gui/program_icons.hpp"

namespace corvane::gui {
namespace {

// Icon, product name, version label and credits, as both windows show them.
void FillPanel(QWidget* panel, const std::filesystem::path& programFile, QLabel** name, QLabel** credits) {
    auto* layout = new QVBoxLayout(panel);
    auto* top = new QHBoxLayout;
    auto* icon = new QLabel(panel);
    icon->setObjectName(QStringLiteral("ProgramIcon"));
    icon->setPixmap(ProgramIcon().pixmap(48, 48));
    top->addWidget(icon);
    auto* titles = new QVBoxLayout;
    *name = new QLabel(QString::fromLatin1(kProductName), panel);
    (*name)->setObjectName(QStringLiteral("ProductName"));
    QFont big = (*name)->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    (*name)->setFont(big);
    (*name)->setStyleSheet(QStringLiteral("color: navy"));
    auto* version = new QLabel(VersionLabel(programFile), panel);
    version->setObjectName(QStringLiteral("Version"));
    titles->addWidget(*name);
    titles->addWidget(version);
    top->addLayout(titles, 1);
    layout->addLayout(top);
    *credits = new QLabel(QString::fromLatin1(kCreditsText), panel);
    (*credits)->setObjectName(QStringLiteral("Credits"));
    (*credits)->setWordWrap(true);
    (*credits)->setTextFormat(Qt::RichText);
    // The links of the credits open in the desktop's browser.
    QObject::connect(*credits, &QLabel::linkActivated, *credits,
                     [](const QString& link) { DialogSeam::OpenUrl(QUrl(link)); });
    (*credits)->setFixedWidth(420);
    layout->addWidget(*credits);
}

void Centre(QWidget* w) {
    w->adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        w->move(screen->availableGeometry().center() - w->rect().center());
}

}  // namespace

QString VersionLabel(const std::filesystem::path& programFile) {
    const QDateTime modified = QFileInfo(QString::fromStdString(programFile.string())).lastModified();
    return QStringLiteral("v") + QStringLiteral(QEL_VERSION) + QStringLiteral("  (") +
           modified.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(")");
}

TSplashScreen::TSplashScreen(const std::filesystem::path& programFile)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("TSplashScreen"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    QLabel* name = nullptr;
    QLabel* credits = nullptr;
    FillPanel(this, programFile, &name, &credits);
    Centre(this);
}

TAboutBox::TAboutBox(const std::filesystem::path& programFile, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TAboutBox"));
    setWindowTitle(QStringLiteral("About"));
    QLabel* name = nullptr;
    QLabel* credits = nullptr;
    FillPanel(this, programFile, &name, &credits);
    // A click on the name or the credits closes the box (a click on the link opens it as well).
    name->installEventFilter(this);
    credits->installEventFilter(this);
    Centre(this);
}

bool TAboutBox::eventFilter(QObject* watched, QEvent* event) {
    // The label still handles the click (a link opens), then the box closes.
    if (event->type() == QEvent::MouseButtonRelease) accept();
    return QDialog::eventFilter(watched, event);
}

void TAboutBox::mousePressEvent(QMouseEvent* event) {
    QDialog::mousePressEvent(event);
    accept();
}

}  // namespace corvane::gui
