#pragma once

#include <QMainWindow>
#include <QString>
#include <QTextBrowser>
#include <QUrl>

#include <functional>
#include <string_view>

class QHelpEngine;
class QTabWidget;

namespace corvane::gui {

// Shows the pages of the compiled help: a QTextBrowser that reads them from the help engine.
class HelpBrowser : public QTextBrowser {
    Q_OBJECT

  public:
    HelpBrowser(QHelpEngine& engine, QWidget* parent = nullptr);
    QVariant loadResource(int type, const QUrl& name) override;

  protected:
    void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override;

  private:
    QHelpEngine& engine_;
};

// The help window: the topic of a keyword beside the contents, the keyword index and the full-text
// search of the help collection "qel.qhc" (with "qel.qch") in the installation folder.
class HelpWindow : public QMainWindow {
    Q_OBJECT

  public:
    // `collectionFile`: the help collection; when it does not list the help file beside it (a
    // copied installation folder), the window registers that file.
    // `helpFile` empty: the help file beside the collection.
    explicit HelpWindow(const QString& collectionFile, QWidget* parent = nullptr,
                         const QString& helpFile = QString());
    ~HelpWindow() override;

    // Opens the topic of `keyword`, or the overview when the help has no such keyword; shows and
    // raises the window. False when the keyword was unknown.
    bool ShowKeyword(const QString& keyword);
    // The address of the topic of `keyword`, empty when the help has none.
    QUrl TopicUrl(const QString& keyword) const;

    QHelpEngine& Engine() { return *engine_; }
    HelpBrowser& Browser() { return *browser_; }
    // Title of the page shown.
    QString PageTitle() const;
    // True once the full-text index is built (in the background after the window is created).
    bool SearchIndexReady() const { return searchIndexReady_; }
    // An error text when the help could not be opened (missing or damaged files), else empty.
    QString LoadError() const { return loadError_; }

  private:
    void Open(const QUrl& url);
    void CreateSidePanel();

    QHelpEngine* engine_ = nullptr;
    HelpBrowser* browser_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QString loadError_;
    bool searchIndexReady_ = false;
};

// File name of the help collection in the installation folder, and of the help file it lists.
inline constexpr std::string_view kHelpCollectionFile = "qel.qhc";
inline constexpr std::string_view kHelpFile = "qel.qch";

// What opens the topic of a keyword: installed once by the tables program's start-up (the main
// window's help, in a help window over the active modal dialog, if any). An empty handler removes it.
using HelpHandler = std::function<void(const QString& keyword)>;
void SetHelpHandler(HelpHandler handler);
// Opens the topic of `keyword` through the installed handler. Without one, as in the dialog tests,
// nothing happens.
void ShowHelpTopic(const QString& keyword);

// Gives `window` (a dialog) an F1 shortcut (action "actHelp") that opens the topic of `keyword`.
void AddHelpShortcut(QWidget* window, std::string_view keyword);

// Gives a dialog an F1 shortcut that opens the topic of its class, found by its object name in the
// dialog keyword list (help_keywords.hpp) when F1 is pressed; the shared OK/Cancel row adds it.
void AddDialogHelp(QWidget* dialog);
// The help keyword F1 opens in `dialog`: by its class (object name or C++ class name), the overview
// for a dialog not listed.
QString DialogHelpKeywordOf(const QWidget& dialog);

}  // namespace corvane::gui
