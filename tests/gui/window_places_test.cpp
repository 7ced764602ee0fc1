// Where the table windows open, what the desktop is told about the windows (titles, icons), and
// the status panels sized to the font in use.
#include <QAction>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <QToolBar>

#include <regex>

#include "gui/program_icons.hpp"
#include "gui/splash_about.hpp"
#include "gui_fixture.hpp"
#include "modal_dialog.hpp"
#include "tables/event_table.hpp"

namespace corvane::gui::test {
namespace {

QRect ScreenArea() {
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// The integer value of element `name` inside the element `parent` of a saved XML text.
int SavedInteger(const std::string& xml, const std::string& parent, const std::string& name) {
    const auto from = xml.find("<" + parent + ">");
    const auto to = xml.find("</" + parent + ">", from);
    if (from == std::string::npos || to == std::string::npos) return INT_MIN;
    const std::string part = xml.substr(from, to - from);
    std::smatch m;
    if (!std::regex_search(part, m, std::regex("<" + name + ">(-?[0-9]+)</" + name + ">"))) return INT_MIN;
    return std::stoi(m[1].str());
}

TEST_F(GuiTest, AtAFirstStartEveryTableOpensBesideTheMainWindowOnTheScreen) {
    ASSERT_NE(Start(), nullptr);
    Main().show();
    const QRect main = Main().frameGeometry();
    QSet<QPair<int, int>> places;
    for (int i = 0; i < 10; ++i) Main().TableButtonClicked(i);
    for (int n = 0; n < 10; ++n) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(Form(n).isVisible());
        EXPECT_FALSE(Form(n).frameGeometry().intersects(main));
        EXPECT_TRUE(ScreenArea().contains(Form(n).frameGeometry()));
        places.insert({Form(n).x(), Form(n).y()});
    }
    EXPECT_EQ(places.size(), 10);  // cascaded, not stacked
    // A hidden window the user had put over the main window opens beside it again.
    Form(6).hide();
    Form(6).move(Main().pos());
    Main().Action("actTable_04")->trigger();
    ASSERT_TRUE(Form(6).isVisible());
    EXPECT_FALSE(Form(6).frameGeometry().intersects(Main().frameGeometry()));
}

TEST_F(GuiTest, AbsurdPlacesAndSizesAreFittedToTheScreenAndSavedAsShown) {
    WriteText(dir_ / "qel.cf",
              "<?xml version=\"1.0\" encoding=\"windows-1252\"?><QELConfiguration><Left>32767</Left>"
              "<Top>-32767</Top></QELConfiguration>");
    WriteText(dir_ / "qel.ini",
              "<?xml version=\"1.0\" encoding=\"windows-1252\"?><QELDocument>"
              "<Form_03><Left>100000</Left><Top>1</Top><Width>40000</Width><Height>40000</Height>"
              "<Visible>True</Visible></Form_03>"
              "<Form_06><Left>-2147483648</Left><Top>2147483647</Top><Width>2147483647</Width>"
              "<Height>2147483647</Height><Visible>True</Visible></Form_06>"
              "<Form_08><Left>300</Left><Top>-500</Top><Width>-20</Width><Height>0</Height>"
              "<Visible>True</Visible></Form_08>"
              "<Form_09><WindowState>2</WindowState><Left>99999</Left><Top>99999</Top><Width>99999</Width>"
              "<Height>99999</Height><Visible>False</Visible></Form_09></QELDocument>");
    ASSERT_NE(Start(), nullptr);
    Main().show();
    const QRect screen = ScreenArea();
    EXPECT_TRUE(screen.contains(Main().frameGeometry()));
    for (int n : {3, 6, 8}) {
        SCOPED_TRACE(n);
        const QRect shown = Form(n).frameGeometry();
        EXPECT_TRUE(Form(n).isVisible());
        EXPECT_LE(shown.width(), screen.width());
        EXPECT_LE(shown.height(), screen.height());
        EXPECT_TRUE(screen.intersects(shown));
        EXPECT_GE(shown.top(), screen.top());
        EXPECT_FALSE(shown.intersects(Main().frameGeometry()));
    }

    ASSERT_TRUE(Main().close());
    const std::string cf = ReadText(dir_ / "qel.cf");
    EXPECT_NE(cf.find("<Left>" + std::to_string(Main().x()) + "</Left>"), std::string::npos) << cf;
    EXPECT_NE(cf.find("<Top>" + std::to_string(Main().y()) + "</Top>"), std::string::npos) << cf;
    const std::string ini = ReadText(dir_ / "qel.ini");
    for (int n : {3, 6, 8}) {
        SCOPED_TRACE(n);
        const std::string form = "Form_0" + std::to_string(n);
        EXPECT_EQ(SavedInteger(ini, form, "Left"), Form(n).x());
        EXPECT_EQ(SavedInteger(ini, form, "Top"), Form(n).y());
        EXPECT_EQ(SavedInteger(ini, form, "Width"), Form(n).width());
        EXPECT_EQ(SavedInteger(ini, form, "Height"), Form(n).height());
        EXPECT_LE(SavedInteger(ini, form, "Width"), screen.width());
    }
    // The maximised window keeps its state; its place once restored is on the screen.
    EXPECT_EQ(SavedInteger(ini, "Form_09", "WindowState"), 2);
    EXPECT_TRUE(screen.intersects(Form(9).normalGeometry()));
    EXPECT_LE(Form(9).normalGeometry().width(), screen.width());
}

TEST_F(GuiTest, TitlesCarryNoSuffixAndEveryWindowHasTheProgramIcon) {
    ASSERT_NE(Start(), nullptr);
    // No display name of our own: with one, Qt appends it to every title the desktop shows.
    const QString name = QGuiApplication::applicationName();
    QGuiApplication::setApplicationName(QStringLiteral("probe"));
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), "probe");
    QGuiApplication::setApplicationName(name);
    EXPECT_EQ(QGuiApplication::desktopFileName(), "corvane-qel");
    EXPECT_EQ(Main().windowTitle(), "Corvane Astronomical Tables");
    EXPECT_EQ(Form(6).windowTitle(), "Corvane Astronomical Tables: Phases of the Moon");

    // The program icon is the SVG of the desktop entry, drawn (the SVG plug-in is there).
    const QImage icon = ProgramIcon().pixmap(48, 48).toImage();
    ASSERT_FALSE(icon.isNull());
    EXPECT_GT(qAlpha(icon.pixel(24, 24)), 0);
    const QImage expected =
        QIcon(QString::fromStdString(std::string(QEL_DATA_DIR) + "/desktop/corvane-tables.svg"))
            .pixmap(48, 48)
            .toImage();
    EXPECT_EQ(icon, expected);
    for (QWidget* w : std::initializer_list<QWidget*>{&Main(), &Form(0), &Form(9)})
        EXPECT_EQ(w->windowIcon().pixmap(48, 48).toImage(), icon) << w->objectName().toStdString();
    TAboutBox about(programFile_, &Main());
    const auto* shown = about.findChild<QLabel*>(QStringLiteral("ProgramIcon"));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->pixmap().toImage(), icon);
}

TEST_F(GuiTest, ToolbarIconsAreTheProgramsOwnWhateverTheIconTheme) {
    QIcon::setThemeName(QStringLiteral("no-such-theme"));
    ASSERT_NE(Start(), nullptr);
    QSet<qint64> seen;
    for (QAction* a : Form(0).findChild<QToolBar*>()->actions()) {
        if (a->isSeparator()) continue;
        SCOPED_TRACE(a->objectName().toStdString());
        const QImage image = a->icon().pixmap(16, 16).toImage();
        ASSERT_FALSE(image.isNull());
        qint64 opaque = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) opaque += qAlpha(image.pixel(x, y)) > 0;
        EXPECT_GT(opaque, 20);  // a picture, not an empty square
        seen.insert(
            static_cast<qint64>(qHashBits(image.constBits(), static_cast<size_t>(image.sizeInBytes()))));
    }
    EXPECT_EQ(seen.size(), 12);  // twelve actions, twelve different pictures
    QIcon::setThemeName(QString());
}

TEST_F(GuiTest, StatusPanelsHoldTheirLongestTextsAndClicksFindThem) {
    ASSERT_NE(Start(), nullptr);
    for (int n : {0, 1, 8, 9}) {
        const TTableSpec& spec = Form(n).Table().Definition();
        const auto captions = StatusPanelCaptions(spec);
        for (int i = 0; i < 5; ++i) {
            const auto* label = Form(n).findChild<QLabel*>(QStringLiteral("Panel%1").arg(i));
            ASSERT_NE(label, nullptr);
            EXPECT_GE(label->width(), spec.StatusPanelWidths[static_cast<std::size_t>(i)]);
            for (const std::string& text : captions[static_cast<std::size_t>(i)])
                EXPECT_GE(label->contentsRect().width(),
                          label->fontMetrics().horizontalAdvance(QString::fromStdString(text)))
                    << n << " " << text;
        }
    }
    // The longest caption of window 08, shown.
    TableForm& w = Form(8);
    w.show();
    w.Table().SetOrder("SunAlt desc");
    const auto* panel2 = w.findChild<QLabel*>(QStringLiteral("Panel2"));
    EXPECT_EQ(w.StatusPanelText(2), "Sun Alt. (gr. ecl.) (desc)");
    EXPECT_GE(panel2->contentsRect().width(), panel2->fontMetrics().horizontalAdvance(w.StatusPanelText(2)));

    // A press near the right edge of each panel runs that panel's action.
    auto* bar = w.findChild<QWidget*>(QStringLiteral("StatusBar"));
    const auto pressAtEndOf = [&](int panel) {
        const auto* label = w.findChild<QLabel*>(QStringLiteral("Panel%1").arg(panel));
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(label->geometry().right() - 1, 5));
    };
    const char* dialogs[] = {"Go To", "Data Selection", "Sort Table"};
    for (int panel = 0; panel < 3; ++panel) {
        QString title;
        DriveModal(
            [&] {
                pressAtEndOf(panel);
                return true;
            },
            [&](QDialog& dialog) { title = dialog.windowTitle(); });
        EXPECT_EQ(title, dialogs[panel]) << panel;
    }
    pressAtEndOf(3);
    EXPECT_EQ(w.StatusPanelText(3), "TD");
}

}  // namespace
}  // namespace corvane::gui::test
