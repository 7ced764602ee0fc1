// The help window: Qt Help engine, text browser, contents, index and search.
#include "gui/help_window.hpp"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QHelpContentModel>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexWidget>
#include <QHelpLink>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QHelpSearchResultWidget>
#include <QKeySequence>
#include <QLineEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "gui/dialog_seam.hpp"
#include "gui/help_keywords.hpp"
#include "gui/qt_text.hpp"

namespace corvane::gui {

HelpBrowser::HelpBrowser(QHelpEngine& engine, QWidget* parent) : QTextBrowser(parent), engine_(engine) {
    setOpenLinks(true);
    setOpenExternalLinks(false);
}

QVariant HelpBrowser::loadResource(int type, const QUrl& name) {
    if (name.scheme() == QLatin1String("qthelp")) return engine_.fileData(name);
    return QTextBrowser::loadResource(type, name);
}

void HelpBrowser::doSetSource(const QUrl& name, QTextDocument::ResourceType type) {
    // Links to the web (the product page, the data sources) open in the user's browser.
    if (name.scheme() == QLatin1String("http") || name.scheme() == QLatin1String("https") ||
        name.scheme() == QLatin1String("mailto")) {
        DialogSeam::OpenUrl(name);
        return;
    }
    QTextBrowser::doSetSource(name, type);
}

HelpWindow::HelpWindow(const QString& collectionFile, QWidget* parent, const QString& givenHelpFile)
    : QMainWindow(parent) {
    setWindowFlag(Qt::Window);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Corvane Astronomical Tables Help"));

    engine_ = new QHelpEngine(collectionFile, this);
    if (!engine_->setupData()) {
        loadError_ = engine_->error();
    } else {
        // A copied installation folder brings its help file along; the collection may still list
        // it under its old place, so the file beside the collection is registered when missing.
        const QString helpFile = !givenHelpFile.isEmpty() ? givenHelpFile
                                                          : QFileInfo(collectionFile).absolutePath() +
                                                                QLatin1Char('/') + ToQString(kHelpFile);
        const QString name = QHelpEngineCore::namespaceName(helpFile);
        if (name.isEmpty()) {
            loadError_ = QStringLiteral("The help file %1 is missing or damaged.").arg(helpFile);
        } else if (!engine_->registeredDocumentations().contains(name) ||
                   engine_->documentationFileName(name) != QFileInfo(helpFile).absoluteFilePath()) {
            engine_->unregisterDocumentation(name);
            if (!engine_->registerDocumentation(helpFile)) loadError_ = engine_->error();
        }
    }

    browser_ = new HelpBrowser(*engine_, this);
    browser_->setObjectName(QStringLiteral("HelpBrowser"));
    connect(browser_, &QTextBrowser::sourceChanged, this, [this] {
        setWindowTitle(QStringLiteral("Corvane Astronomical Tables Help: %1").arg(PageTitle()));
    });

    auto* splitter = new QSplitter(this);
    tabs_ = new QTabWidget(splitter);
    splitter->addWidget(tabs_);
    splitter->addWidget(browser_);
    splitter->setStretchFactor(1, 3);
    setCentralWidget(splitter);
    CreateSidePanel();

    auto* toolbar = addToolBar(QStringLiteral("Navigation"));
    toolbar->setObjectName(QStringLiteral("HelpToolBar"));
    QAction* back = toolbar->addAction(QStringLiteral("Back"), browser_, &QTextBrowser::backward);
    back->setShortcut(QKeySequence::Back);
    QAction* forward = toolbar->addAction(QStringLiteral("Forward"), browser_, &QTextBrowser::forward);
    forward->setShortcut(QKeySequence::Forward);
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
    back->setEnabled(false);
    forward->setEnabled(false);
    toolbar->addAction(QStringLiteral("Overview"), this,
                       [this] { ShowKeyword(ToQString(kOverviewHelpKeyword)); });

    resize(900, 640);
}

HelpWindow::~HelpWindow() = default;

void HelpWindow::CreateSidePanel() {
    QHelpContentWidget* contents = engine_->contentWidget();
    contents->setObjectName(QStringLiteral("HelpContents"));
    connect(contents, &QHelpContentWidget::linkActivated, this, &HelpWindow::Open);
    // One click opens a page, as in the index and the search results (the tree itself opens a
    // page only on a double click or Return).
    connect(contents, &QHelpContentWidget::clicked, this, [this](const QModelIndex& index) {
        if (const QHelpContentItem* item = engine_->contentModel()->contentItemAt(index)) Open(item->url());
    });
    // The contents are read in the background; the top level opens once they are there.
    connect(engine_->contentModel(), &QHelpContentModel::contentsCreated, contents,
            [contents] { contents->expandToDepth(0); });
    tabs_->addTab(contents, QStringLiteral("Contents"));

    auto* indexPage = new QWidget(tabs_);
    auto* indexLayout = new QVBoxLayout(indexPage);
    auto* indexFilter = new QLineEdit(indexPage);
    indexFilter->setObjectName(QStringLiteral("IndexFilter"));
    indexFilter->setPlaceholderText(QStringLiteral("Type a word to find in the index"));
    QHelpIndexWidget* index = engine_->indexWidget();
    indexLayout->addWidget(indexFilter);
    indexLayout->addWidget(index);
    connect(indexFilter, &QLineEdit::textChanged, index,
            [index](const QString& text) { index->filterIndices(text); });
    connect(indexFilter, &QLineEdit::returnPressed, index, &QHelpIndexWidget::activateCurrentItem);
    connect(index, &QHelpIndexWidget::documentActivated, this,
            [this](const QHelpLink& document, const QString&) { Open(document.url); });
    connect(index, &QHelpIndexWidget::documentsActivated, this,
            [this](const QList<QHelpLink>& documents, const QString&) {
                if (!documents.isEmpty()) Open(documents.first().url);
            });
    tabs_->addTab(indexPage, QStringLiteral("Index"));

    QHelpSearchEngine* search = engine_->searchEngine();
    auto* searchPage = new QWidget(tabs_);
    auto* searchLayout = new QVBoxLayout(searchPage);
    QHelpSearchQueryWidget* query = search->queryWidget();
    searchLayout->addWidget(query);
    searchLayout->addWidget(search->resultWidget());
    connect(query, &QHelpSearchQueryWidget::search, search,
            [search, query] { search->search(query->searchInput()); });
    connect(search->resultWidget(), &QHelpSearchResultWidget::requestShowLink, this, &HelpWindow::Open);
    tabs_->addTab(searchPage, QStringLiteral("Search"));
    // The full-text index is built in the background and kept beside the collection.
    connect(search, &QHelpSearchEngine::indexingStarted, this, [this] { searchIndexReady_ = false; });
    connect(search, &QHelpSearchEngine::indexingFinished, this, [this] { searchIndexReady_ = true; });
    search->scheduleIndexDocumentation();
}

QUrl HelpWindow::TopicUrl(const QString& keyword) const {
    QList<QHelpLink> documents = engine_->documentsForIdentifier(keyword);
    if (documents.isEmpty()) documents = engine_->documentsForKeyword(keyword);
    return documents.isEmpty() ? QUrl() : documents.first().url;
}

bool HelpWindow::ShowKeyword(const QString& keyword) {
    QUrl url = TopicUrl(keyword);
    const bool found = url.isValid() && !url.isEmpty();
    if (!found) url = TopicUrl(ToQString(kOverviewHelpKeyword));
    if (url.isValid() && !url.isEmpty()) Open(url);
    show();
    raise();
    activateWindow();
    return found;
}

void HelpWindow::Open(const QUrl& url) {
    browser_->setSource(url);
}

QString HelpWindow::PageTitle() const {
    return browser_->documentTitle();
}

namespace {

HelpHandler& InstalledHelpHandler() {
    static HelpHandler handler;
    return handler;
}

QAction* AddF1Action(QWidget* window) {
    auto* action = new QAction(window);
    action->setObjectName(QStringLiteral("actHelp"));
    action->setShortcut(QKeySequence(Qt::Key_F1));
    action->setShortcutContext(Qt::WindowShortcut);
    window->addAction(action);
    return action;
}

}  // namespace

void SetHelpHandler(HelpHandler handler) {
    InstalledHelpHandler() = std::move(handler);
}

void ShowHelpTopic(const QString& keyword) {
    if (InstalledHelpHandler()) InstalledHelpHandler()(keyword);
}

void AddHelpShortcut(QWidget* window, std::string_view keyword) {
    const QString topic = ToQString(keyword);
    QObject::connect(AddF1Action(window), &QAction::triggered, window, [topic] { ShowHelpTopic(topic); });
}

QString DialogHelpKeywordOf(const QWidget& dialog) {
    // The dialog's class: its object name (most dialogs carry their class name), that name with the
    // class prefix "T", or the name of its C++ class.
    const std::string name = dialog.objectName().toStdString();
    std::string className = dialog.metaObject()->className();
    className = className.substr(className.rfind(':') == std::string::npos ? 0 : className.rfind(':') + 1);
    for (const std::string& candidate : {name, "T" + name, className}) {
        for (const DialogHelp& entry : kDialogHelpKeywords) {
            if (entry.Dialog == candidate) return ToQString(entry.Keyword);
        }
    }
    return ToQString(kOverviewHelpKeyword);
}

void AddDialogHelp(QWidget* dialog) {
    // The keyword is looked up when F1 is pressed: the dialog's object name is set after its frame.
    QObject::connect(AddF1Action(dialog), &QAction::triggered, dialog,
                     [dialog] { ShowHelpTopic(DialogHelpKeywordOf(*dialog)); });
}

}  // namespace corvane::gui
