// The compiled help: every keyword the program passes has a topic, the help window shows it, and
// the index and full-text search work.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHelpContentModel>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexModel>
#include <QHelpLink>
#include <QHelpSearchEngine>
#include <QHelpSearchResult>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>

#include <string>
#include <vector>

#include "gui/credits.hpp"
#include "gui/dialog_seam.hpp"
#include "gui/help_keywords.hpp"
#include "gui/help_window.hpp"
#include "gui/main_form.hpp"
#include "tables/table_catalogue.hpp"

namespace corvane::gui {
namespace {

QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// A copy of the installation folder's help in a folder of its own, as a copied installation has
// it: the window opens that collection and writes its search index beside it.
class HelpTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        for (std::string_view name : {kHelpFile, kHelpCollectionFile}) {
            const QString from = QStringLiteral(QEL_INSTALL_DIR "/") + Text(name);
            ASSERT_TRUE(QFile::copy(from, folder_.filePath(Text(name)))) << from.toStdString();
        }
        window_ = std::make_unique<HelpWindow>(folder_.filePath(Text(kHelpCollectionFile)));
        ASSERT_EQ(window_->LoadError().toStdString(), "");
    }

    QTemporaryDir folder_;
    std::unique_ptr<HelpWindow> window_;
};

// Every keyword the program passes: the ten windows' catalogue keywords, the main window's
// overview, the dialogs' keywords, the chart window's and the map window's.
std::vector<QString> ProgramKeywords() {
    std::vector<QString> keywords{Text(kOverviewHelpKeyword)};
    for (int n = 0; n < kTableCount; ++n) keywords.push_back(Text(TableSpec(n).HelpKeyword));
    for (const DialogHelp& dialog : kDialogHelpKeywords) keywords.push_back(Text(dialog.Keyword));
    keywords.push_back(Text(kChartHelpKeyword));
    keywords.push_back(Text(kMapHelpKeyword));
    return keywords;
}

TEST_F(HelpTest, EveryKeywordOfTheWindowsAndDialogsLeadsToAnExistingPageAndAnchor) {
    for (const QString& keyword : ProgramKeywords()) {
        SCOPED_TRACE(keyword.toStdString());
        const QUrl url = window_->TopicUrl(keyword);
        ASSERT_FALSE(url.isEmpty());
        QUrl page = url;
        page.setFragment(QString());
        const QString html = QString::fromUtf8(window_->Engine().fileData(page));
        ASSERT_FALSE(html.isEmpty()) << page.toString().toStdString();
        if (url.hasFragment()) {
            const QString anchor = QStringLiteral("id=\"%1\"").arg(url.fragment());
            EXPECT_TRUE(html.contains(anchor)) << "no anchor " << url.fragment().toStdString();
        }
    }
}

TEST_F(HelpTest, EachTableWindowsKeywordOpensThePageTitledLikeTheWindow) {
    for (int n = 0; n < kTableCount; ++n) {
        const TTableSpec& table = TableSpec(n);
        SCOPED_TRACE(std::string(table.HelpKeyword));
        EXPECT_TRUE(window_->ShowKeyword(Text(table.HelpKeyword)));
        EXPECT_EQ(window_->PageTitle().toStdString(), std::string(table.Title));
        EXPECT_TRUE(window_->Browser().toPlainText().contains(QStringLiteral("Accuracy")));
    }
    EXPECT_TRUE(window_->isVisible());
}

// One click on an entry of the contents opens its page.
TEST_F(HelpTest, ASingleClickInTheContentsOpensThePage) {
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    auto* contents = window_->findChild<QHelpContentWidget*>(QStringLiteral("HelpContents"));
    ASSERT_NE(contents, nullptr);
    QHelpContentModel* model = window_->Engine().contentModel();
    ASSERT_TRUE(QTest::qWaitFor([model] { return model->rowCount() > 0; }, 10000));
    contents->expandToDepth(0);
    const QModelIndex top = model->index(0, 0);
    ASSERT_GT(model->rowCount(top), 1);
    const QModelIndex entry = model->index(1, 0, top);  // not the page shown first
    const QHelpContentItem* item = model->contentItemAt(entry);
    ASSERT_NE(item, nullptr);
    ASSERT_NE(window_->Browser().source(), item->url());
    contents->scrollTo(entry);
    QTest::mouseClick(contents->viewport(), Qt::LeftButton, {}, contents->visualRect(entry).center());
    EXPECT_EQ(window_->Browser().source().toString().toStdString(), item->url().toString().toStdString());
}

TEST_F(HelpTest, AnUnknownKeywordOpensTheOverview) {
    EXPECT_FALSE(window_->ShowKeyword(QStringLiteral("No such topic")));
    EXPECT_EQ(window_->PageTitle().toStdString(), "Corvane Astronomical Tables");
    EXPECT_TRUE(window_->ShowKeyword(Text(kOverviewHelpKeyword)));
    EXPECT_EQ(window_->PageTitle().toStdString(), "Corvane Astronomical Tables");
}

// A link to the web or to a mail address opens in the desktop's program for it; the help stays on
// its page.
TEST_F(HelpTest, WebLinksOpenInTheDesktopsBrowserAndTheHelpStaysOnItsPage) {
    DialogSeam::Reset();
    ASSERT_TRUE(window_->ShowKeyword(Text(kOverviewHelpKeyword)));
    const QUrl page = window_->Browser().source();
    const QList<QUrl> links{QUrl("https://corvane.org/tables/"), QUrl("http://example.org/data"),
                            QUrl("mailto:tables@corvane.org")};
    for (const QUrl& link : links) window_->Browser().setSource(link);
    EXPECT_EQ(DialogSeam::OpenedUrls(), links);
    EXPECT_EQ(window_->Browser().source(), page);
    DialogSeam::Reset();
}

TEST_F(HelpTest, LinksBetweenPagesReachTheirAnchors) {
    // qhelpgenerator -c checks that linked files exist; this checks the anchors inside them.
    const QList<QUrl> files =
        window_->Engine().files(QStringLiteral("org.corvane.tables"), QString(), QStringLiteral("html"));
    ASSERT_GE(files.size(), 20);
    const QRegularExpression link(QStringLiteral("href=\"([a-z0-9-]+\\.html)?#([^\"]+)\""));
    for (const QUrl& file : files) {
        const QString html = QString::fromUtf8(window_->Engine().fileData(file));
        for (auto match = link.globalMatch(html); match.hasNext();) {
            const auto m = match.next();
            const QUrl target = m.captured(1).isEmpty() ? file : file.resolved(QUrl(m.captured(1)));
            const QString page = QString::fromUtf8(window_->Engine().fileData(target));
            EXPECT_TRUE(page.contains(QStringLiteral("id=\"%1\"").arg(m.captured(2))))
                << file.toString().toStdString() << " links to the missing anchor "
                << m.captured(0).toStdString();
        }
    }
}

TEST_F(HelpTest, TheIndexListsTheTermsOfTheTables) {
    QHelpIndexModel* index = window_->Engine().indexModel();
    if (index->isCreatingIndex() || index->stringList().isEmpty()) {
        QSignalSpy created(index, &QHelpIndexModel::indexCreated);
        ASSERT_TRUE(created.wait(10000));
    }
    const QStringList terms = index->stringList();
    for (const char* term : {"Saros series", "Gamma", "QSE", "Transit mark (T)", "Delta T", "Stations"}) {
        EXPECT_TRUE(terms.contains(QString::fromLatin1(term))) << term;
    }
    const QList<QHelpLink> saros = window_->Engine().documentsForKeyword(QStringLiteral("Saros series"));
    ASSERT_EQ(saros.size(), 1);
    EXPECT_EQ(saros.first().url.fileName().toStdString(), "t08-solar-eclipses.html");
}

TEST_F(HelpTest, FullTextSearchFindsThePagesThatExplainAWord) {
    QHelpSearchEngine* search = window_->Engine().searchEngine();
    ASSERT_TRUE(QTest::qWaitFor([this] { return window_->SearchIndexReady(); }, 30000));
    QSignalSpy searched(search, &QHelpSearchEngine::searchingFinished);
    search->search(QStringLiteral("penumbra"));
    ASSERT_TRUE(searched.wait(10000));
    QSet<QString> pages;
    for (const QHelpSearchResult& result : search->searchResults(0, search->searchResultCount())) {
        pages.insert(result.url().fileName());
    }
    std::string found;
    for (const QString& page : pages) found += page.toStdString() + " ";
    SCOPED_TRACE("found: " + found + " of " + std::to_string(search->searchResultCount()));
    EXPECT_TRUE(pages.contains(QStringLiteral("t09-lunar-eclipses.html")));
    EXPECT_FALSE(pages.contains(QStringLiteral("t05-equinoxes-solstices.html")));
}

TEST(Credits, NameTheDataSourcesTheLicenceAndTheWebPage) {
    const QString html = QString::fromLatin1(kCreditsText);
    EXPECT_TRUE(html.contains(QStringLiteral("<a href=\"%1\">").arg(QString::fromLatin1(kProductWebPage))));
    const QString text = QTextDocumentFragment::fromHtml(html).toPlainText();
    for (const char* part :
         {"Five Millennium Canon of Solar Eclipses", "Five Millennium Canon of Lunar Eclipses",
          "-1999 to +3000", "Fred Espenak and Jean Meeus", "Swiss Ephemeris", "DE431",
          "GNU Affero General Public License", "Delta T", "Stephenson, Morrison and Hohenkerk", "https://"}) {
        EXPECT_TRUE(text.contains(QString::fromLatin1(part))) << part;
    }
    EXPECT_FALSE(text.contains(QLatin1Char('<')));
}

}  // namespace
}  // namespace corvane::gui
