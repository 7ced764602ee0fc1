#include "gui/main_form.hpp"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iostream>
#include <limits>

#include "gui/dialog_seam.hpp"
#include "gui/grid_font.hpp"
#include "gui/screens.hpp"
#include "gui/local_companion_port.hpp"
#include "gui/progress_form.hpp"
#include "gui/send_to_zr_dialogs.hpp"
#include "gui/place_dialog.hpp"
#include "gui/session_printer.hpp"
#include "gui/settings_dialogs.hpp"
#include "gui/splash_about.hpp"
#include "gui/table_form.hpp"

namespace corvane::gui {
namespace {

constexpr int kClientWidth = 247;
constexpr int kClientHeight = 211;
constexpr int kButtonHeight = 24;
constexpr int kButtonPitch = 21;  // neighbours overlap by 3 pixels
constexpr int kFirstButtonTop = -2;

QString FromPath(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

std::string ToPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// Each long operation gets a progress window of its own, freed at its end.
class ProgressWindows : public TProgressSink {
  public:
    void ShowProgress(std::string_view message) override {
        form_ = std::make_unique<TProgressForm>();
        form_->ShowProgress(message);
    }
    void SetProgress(int value) override {
        if (form_) form_->SetProgress(value);
    }
    void CloseProgress() override { form_.reset(); }

  private:
    std::unique_ptr<TProgressForm> form_;
};

// A title wider than a button takes a narrower face of the font, or a smaller size, rather than
// being cut off at both ends.
QFont FittingFont(QFont font, const QString& text, int width) {
    if (QFontMetrics(font).horizontalAdvance(text) <= width) return font;
    for (const char* narrow : {"DejaVu Sans Condensed", "Liberation Sans Narrow", "Arial Narrow"}) {
        QFont f = font;
        f.setFamily(QString::fromLatin1(narrow));
        if (QFontInfo(f).family() == f.family() && QFontMetrics(f).horizontalAdvance(text) <= width) return f;
    }
    while (font.pointSizeF() > 6.0 && QFontMetrics(font).horizontalAdvance(text) > width)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    return font;
}

// A path as one word of a POSIX shell command: as it is when it holds only plain characters,
// otherwise in single quotes.
std::string ShellWord(const std::string& text) {
    const bool plain = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || std::strchr("/._-+,:=@%", c) != nullptr;
    });
    if (plain) return text;
    std::string quoted = "'";
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

ProgressWindows& SharedProgress() {
    static ProgressWindows windows;
    return windows;
}

}  // namespace

TMainForm::TMainForm(const ApplicationObjects& objects, const std::optional<std::string>& startArgument)
    : QMainWindow(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                               Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      objects_(objects),
      workspace_(objects.Paths, objects.DeltaT, objects.Lookup, objects.ProgramFile) {
    setObjectName(QStringLiteral("TMainForm"));
    setWindowTitle(kApplicationTitle);
    setAcceptDrops(true);
    workspace_.SetProgressSink(&SharedProgress());
    CreateButtons();
    CreateMenus();

    // The event database first: when it does not open, the program ends without writing anything,
    // so the settings (whose reading creates "qel.cf" when it is missing) are read only afterwards.
    Workspace::TDatabaseFailure failure;
    if (!workspace_.OpenDatabase(&failure)) {
        const std::string& path = workspace_.DatabaseName();
        std::cerr << "qel: Error opening database \"" << path << "\": " << failure.Reason << '\n';
        DialogSeam::Message(this, DatabaseErrorText(path, failure, objects_.ProgramFile), QMessageBox::Critical);
        UpdateTableButtons();
        return;
    }
    std::vector<std::string> notices;
    Guarded([&] {
        if (auto notice = workspace_.ReadProgramSettings()) notices.push_back(*notice);
    });
    printer_ = std::make_unique<SessionPrinter>(workspace_);
    pathToZRDlg_ = std::make_unique<TPathToZRDlg>(objects_.Lookup, this);
    sendToZRDlg_ = std::make_unique<TSendToZRDlg>(this);
    sendToZRShortDlg_ = std::make_unique<TSendToZRShortDlg>(this);
    companionPort_ = std::make_unique<LocalCompanionPort>(this);
    context_ = std::make_unique<WindowContext>(WindowContext{objects_, workspace_, *printer_, *companionPort_,
                                                               *sendToZRDlg_, *sendToZRShortDlg_,
                                                               [this] { return FrameRect(); }});
    // A place from qel.cf that lies off every screen would hide the window, and be saved again: the
    // small main window stands whole on a screen.
    const TScreenRect wanted = FrameRect();
    const TScreenRect place =
        FitToScreens({workspace_.MainLeft(), workspace_.MainTop(), wanted.Width, wanted.Height},
                     AvailableScreens(), std::numeric_limits<int>::max());
    move(place.Left, place.Top);
    CreateTableForms();
    SetZRAvailable(objects_.Paths.ZRAvailable);
    Guarded([&] {
        for (std::string& notice : workspace_.OpenStartDocument(startArgument))
            notices.push_back(std::move(notice));
    });
    // Without a start document (the first start) no window has run its query yet: run them all,
    // so that every table shows its events when it is first opened.
    bool queried = false;
    for (int n = 0; n < kTableCount; ++n) queried = queried || !workspace_.Window(n).Table.SQL().empty();
    if (!queried) RecalculateAllTables();
    ApplyWorkspaceToWindows();
    // What the start could not do as asked is said once, in one box, over the restored windows.
    if (!notices.empty()) {
        std::string text;
        for (const std::string& notice : notices) text += (text.empty() ? "" : "\r\n\r\n") + notice;
        DialogSeam::Message(this, QString::fromUtf8(text), QMessageBox::Warning);
    }
}

QString DatabaseErrorText(const std::string& path, const Workspace::TDatabaseFailure& failure,
                          const std::filesystem::path& programFile) {
    std::string text = "Error opening database. The program will close.\n\"" + path + "\": " + failure.Reason;
    if (failure.FileMissing) {
        // The generator of this installation when it lies beside the program, else the one on the PATH.
        const std::filesystem::path beside = programFile.parent_path() / "qel-gen";
        std::error_code ec;
        const std::string generator = std::filesystem::is_regular_file(beside, ec) ? beside.string() : "qel-gen";
        text += "\nCompute it with the event generator: " + ShellWord(generator) + " --out " + ShellWord(path);
    }
    return QString::fromStdString(text);
}

TMainForm::~TMainForm() {
    // The table windows go first, while the buttons they report their hiding to still exist.
    destroying_ = true;
    for (auto& w : forms_) w.reset();
}

// ---------------------------------------------------------------- construction

QAction* TMainForm::MakeAction(const char* name, const QString& caption, const QKeySequence& shortcut,
                               void (TMainForm::*handler)()) {
    auto* a = new QAction(caption, this);
    a->setObjectName(QString::fromLatin1(name));
    if (!shortcut.isEmpty()) a->setShortcut(shortcut);
    if (handler != nullptr)
        connect(a, &QAction::triggered, this, [this, handler] { Guarded([&] { (this->*handler)(); }); });
    addAction(a);
    return a;
}

void TMainForm::CreateButtons() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ButtonPanel"));
    client->setFixedSize(kClientWidth, kClientHeight);
    client->setFont(GridFont());  // the long titles fit the 247-pixel buttons at 8 pt
    for (int i = 0; i < kTableCount; ++i) {
        auto* b = new QPushButton(client);
        b->setObjectName(QStringLiteral("TB%1").arg(i + 1, 2, 10, QLatin1Char('0')));
        b->setProperty("tag", i + 1);
        b->setGeometry(0, kFirstButtonTop + kButtonPitch * i, kClientWidth, kButtonHeight);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, [this, i] { TableButtonClicked(i); });
        buttons_[static_cast<std::size_t>(i)] = b;
    }
    setCentralWidget(client);
}

void TMainForm::CreateMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(MakeAction("actFileOpen", QStringLiteral("&Open file..."), QKeySequence("Ctrl+O"),
                               &TMainForm::actFileOpenExecute));
    file->addAction(MakeAction("actFileSave", QStringLiteral("&Save file as..."), QKeySequence("Ctrl+S"),
                               &TMainForm::actFileSaveExecute));
    file->addSeparator();
    file->addAction(MakeAction("actPrinterSetup", QStringLiteral("&Printer setup..."), {},
                               &TMainForm::actPrinterSetupExecute));
    file->addSeparator();
    QAction* exit = MakeAction("actExit", QStringLiteral("E&xit"), {}, nullptr);
    connect(exit, &QAction::triggered, this, &QWidget::close);
    file->addAction(exit);

    QMenu* tables = menuBar()->addMenu(QStringLiteral("&Tables"));
    for (int i = 0; i < kTableCount; ++i) {
        const std::string name = "actTable_0" + std::to_string(i);
        QAction* a =
            MakeAction(name.c_str(), QString(), QKeySequence(QStringLiteral("Alt+%1").arg(i)), nullptr);
        a->setCheckable(true);
        a->setData(TableDisplayOrder[static_cast<std::size_t>(i)]);  // the tag: the table it toggles
        a->setText(QString::fromStdString(
            std::string(TableSpec(TableDisplayOrder[static_cast<std::size_t>(i)]).Title)));
        connect(a, &QAction::triggered, this, [this, i] { ToggleTable(i); });
        tables->addAction(a);
        tableActions_[static_cast<std::size_t>(i)] = a;
    }
    tables->addSeparator();
    tables->addAction(MakeAction("actCloseAllTables", QStringLiteral("Close &all tables"),
                                 QKeySequence("Alt+C"), &TMainForm::CloseAllTables));

    QMenu* settings = menuBar()->addMenu(QStringLiteral("&Settings"));
    settings->addAction(
        MakeAction("actFormatting", QStringLiteral("&Formatting"), {}, &TMainForm::actFormattingExecute));
    settings->addAction(
        MakeAction("actDeltaT", QStringLiteral("Delta &T"), {}, &TMainForm::actDeltaTExecute));
    settings->addAction(
        MakeAction("actYourPlace", QStringLiteral("Your &place..."), {}, &TMainForm::actYourPlaceExecute));
    settings->addSeparator();
    QMenu* scale = settings->addMenu(QStringLiteral("Time &scale"));
    actTimeScaleUT_ = MakeAction("actTimeScaleUT", QStringLiteral("&Universal time (UT)"), {}, nullptr);
    actTimeScaleET_ = MakeAction("actTimeScaleET", QStringLiteral("&Dynamical time (TD)"), {}, nullptr);
    for (QAction* a : {actTimeScaleUT_, actTimeScaleET_}) {
        a->setCheckable(true);
        scale->addAction(a);
    }
    connect(actTimeScaleUT_, &QAction::triggered, this, [this] { SetUseET(false); });
    connect(actTimeScaleET_, &QAction::triggered, this, [this] { SetUseET(true); });
    settings->addSeparator();
    settings->addAction(MakeAction("actZRInstallation", QStringLiteral("Corvane Ephemeris &installation..."),
                                   {}, &TMainForm::actZRInstallationExecute));

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    QAction* doc =
        MakeAction("actHelpDocumentation", QStringLiteral("&Documentation"), QKeySequence("F1"), nullptr);
    connect(doc, &QAction::triggered, this, [this] { HTMLHelpKeyword(QStringLiteral("Overview")); });
    help->addAction(doc);
    help->addAction(MakeAction("actHelpQELonWeb", QStringLiteral("Corvane Astronomical Tables on the &web"),
                               {}, &TMainForm::actHelpQELonWebExecute));
    help->addAction(
        MakeAction("actHelpAbout", QStringLiteral("&About..."), {}, &TMainForm::actHelpAboutExecute));
    ShowTimeScaleChecks();
}

void TMainForm::CreateTableForms() {
    for (int n = 0; n < kTableCount; ++n) {
        auto form = std::make_unique<TableForm>(workspace_.Window(n), *context_);
        TableForm* w = form.get();
        connect(w, &TableForm::HelpRequested, this, &TMainForm::HTMLHelpKeyword);
        connect(w, &TableForm::TimeScaleToggled, this, [this] { SetUseET(!UseET()); });
        connect(w, &TableForm::Hidden, this, [this, w] { NotifyWindowClose(w); });
        forms_[static_cast<std::size_t>(n)] = std::move(form);
    }
    for (int i = 0; i < kTableCount; ++i) {
        const TableForm* w = Form(TableDisplayOrder[static_cast<std::size_t>(i)]);
        const QString title = QString::fromStdString(w->Table().Title());
        QPushButton* b = buttons_[static_cast<std::size_t>(i)];
        b->setText(title);
        tableActions_[static_cast<std::size_t>(i)]->setText(title);
    }
    // One font for all buttons: the one the longest title fits in.
    QString longest;
    for (const QPushButton* b : buttons_)
        if (b->text().size() > longest.size()) longest = b->text();
    const QFont font = FittingFont(buttons_[0]->font(), longest, kClientWidth - 8);
    for (QPushButton* b : buttons_) b->setFont(font);
}

// ---------------------------------------------------------------- access

TableForm* TMainForm::Form(int number) const {
    if (number < 0 || number >= kTableCount) return nullptr;
    return forms_[static_cast<std::size_t>(number)].get();
}

QPushButton* TMainForm::TableButton(int position) const {
    if (position < 0 || position >= kTableCount) return nullptr;
    return buttons_[static_cast<std::size_t>(position)];
}

QAction* TMainForm::Action(const QString& objectName) const {
    return findChild<QAction*>(objectName, Qt::FindDirectChildrenOnly);
}

TScreenRect TMainForm::FrameRect() const {
    if (isVisible()) {
        const QRect r = frameGeometry();
        return {r.x(), r.y(), r.width(), r.height()};
    }
    const QSize frame = sizeHint() + WindowFrameExtra(*this);
    return {x(), y(), frame.width(), frame.height()};
}

template <class F>
bool TMainForm::Guarded(F&& operation) {
    try {
        operation();
        return true;
    } catch (const std::exception& e) {
        DialogSeam::Error(this, QString::fromUtf8(e.what()));
        return false;
    }
}

// ---------------------------------------------------------------- tables

void TMainForm::UpdateTableButtons() {
    for (int i = 0; i < kTableCount; ++i) {
        const TableForm* w = Form(TableDisplayOrder[static_cast<std::size_t>(i)]);
        QPushButton* b = buttons_[static_cast<std::size_t>(i)];
        QAction* a = tableActions_[static_cast<std::size_t>(i)];
        unsigned colour = kAbsentColour;
        if (w != nullptr) {
            a->setEnabled(true);
            a->setChecked(w->isVisible());
            colour = w->isVisible() ? kVisibleColour : kHiddenColour;
        } else {
            a->setEnabled(false);
        }
        b->setProperty("colour", colour);
        QPalette p = b->palette();
        p.setColor(QPalette::Button, QColor::fromRgb(colour));
        b->setPalette(p);
    }
}

void TMainForm::NotifyWindowClose(TableForm*) {
    if (destroying_) return;
    UpdateTableButtons();
}

void TMainForm::TableButtonClicked(int position) {
    if (position >= 0 && position < kTableCount) {
        if (TableForm* w = Form(TableDisplayOrder[static_cast<std::size_t>(position)])) {
            w->KeepClearOfMainWindow();
            w->show();
            w->raise();
            w->activateWindow();
        }
    }
    UpdateTableButtons();
}

void TMainForm::ToggleTable(int position) {
    QAction* a = tableActions_[static_cast<std::size_t>(position)];
    if (TableForm* w = Form(a->data().toInt())) {
        w->KeepClearOfMainWindow();
        w->setVisible(!w->isVisible());
        a->setChecked(w->isVisible());
        if (w->isVisible()) w->raise();
    }
    UpdateTableButtons();
}

void TMainForm::CloseAllTables() {
    for (auto& w : forms_)
        if (w) w->hide();
    workspace_.CloseAllTables();
    UpdateTableButtons();
}

// ---------------------------------------------------------------- time scale, formats, companion

void TMainForm::ShowTimeScaleChecks() {
    const bool chosen = workspace_.TimeScaleChosen();
    actTimeScaleET_->setChecked(chosen && workspace_.UseET());
    actTimeScaleUT_->setChecked(chosen && !workspace_.UseET());
}

void TMainForm::SetUseET(bool useET) {
    Guarded([&] { workspace_.SetUseET(useET); });
    ShowTimeScaleChecks();
}

void TMainForm::RecalculateAllTables() {
    Guarded([&] { workspace_.RecalculateAllTables(); });
}

void TMainForm::SetZRAvailable(bool available) {
    objects_.Paths.ZRAvailable = available;
    for (auto& w : forms_)
        if (w) w->SetZRAvailable(available);
}

void TMainForm::actFormattingExecute() {
    TDisplayFormats formats = workspace_.Formats();
    if (!ExecFormattingDialog(this, formats)) return;
    workspace_.SetFormats(formats);
    RecalculateAllTables();
}

void TMainForm::actDeltaTExecute() {
    const TInstallationPaths& paths = objects_.Paths;
    if (workspace_.EditDeltaT([&](TDeltaTState& deltaT) {
            return ExecDeltaTDialog(this, deltaT, paths.DeltaTDir, paths.InstalledDeltaTDir);
        }))
        RecalculateAllTables();
}

void TMainForm::actYourPlaceExecute() {
    std::optional<sky::UserPlace> place = workspace_.UserPlace();
    if (ExecPlaceDialog(this, place)) workspace_.SetUserPlace(std::move(place));
}

void TMainForm::actZRInstallationExecute() {
    pathToZRDlg_->SetAutoDetectPathToZR(workspace_.AutoDetectPathToZR());
    pathToZRDlg_->SetZRInstallationPath(objects_.Paths.ZRInstallationDir);
    if (DialogSeam::Exec(*pathToZRDlg_) != QDialog::Accepted) return;
    const bool available = workspace_.ApplyCompanionLocation(pathToZRDlg_->AutoDetectPathToZR(),
                                                             pathToZRDlg_->ZRInstallationPath());
    SetZRAvailable(available);
}

void TMainForm::actPrinterSetupExecute() {
    if (printer_) printer_->Setup(this);
}

void TMainForm::actHelpQELonWebExecute() {
    DialogSeam::OpenUrl(QUrl(QString::fromLatin1(kProductWebPage)));
}

void TMainForm::actHelpAboutExecute() {
    TAboutBox box(objects_.ProgramFile, this);
    DialogSeam::Exec(box);
}

// ---------------------------------------------------------------- documents

void TMainForm::ApplyWorkspaceToWindows() {
    for (auto& w : forms_)
        if (w) w->ApplyPlacement();
    UpdateTableButtons();
    ShowTimeScaleChecks();
}

void TMainForm::OpenFile(const QString& path) {
    Guarded([&] { workspace_.OpenFile(ToPath(path)); });
    ApplyWorkspaceToWindows();
}

void TMainForm::LoadDocument(const QString& path) {
    Guarded([&] { workspace_.LoadDocument(ToPath(path)); });
    ApplyWorkspaceToWindows();
}

void TMainForm::SaveDocument(const QString& path) {
    for (auto& w : forms_)
        if (w) w->StorePlacement();
    Guarded([&] { workspace_.SaveDocument(ToPath(path)); });
}

void TMainForm::actFileOpenExecute() {
    const QString path = DialogSeam::OpenFileName(
        this, QStringLiteral("Open"), FromPath(objects_.Paths.DocumentsDir),
        QStringLiteral(
            "QEL configuration files (*.qlx);;QEL configuration files v1.x (*.qel);;All files (*.*)"));
    if (!path.isEmpty()) OpenFile(path);
}

void TMainForm::actFileSaveExecute() {
    // The document's own folder and name; Documents/ for a new arrangement, or with the name when
    // the document's folder is gone.
    const QString active = FromPath(workspace_.ActiveFileName());
    QString proposed = FromPath(objects_.Paths.DocumentsDir);
    if (!active.isEmpty()) {
        const QFileInfo document(active);
        proposed =
            document.absoluteDir().exists() ? document.absoluteFilePath() : proposed + document.fileName();
    }
    const QString typed =
        DialogSeam::SaveFileName(this, QStringLiteral("Save"), proposed,
                                 QStringLiteral("QEL configuration files (*.qlx);;All files (*.*)"));
    if (typed.isEmpty()) return;
    const std::string path = DocumentSaveName(ToPath(typed));
    workspace_.SetActiveFileName(path);
    SaveDocument(FromPath(path));
}

// ---------------------------------------------------------------- drops and closing

void TMainForm::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* event) {
    for (const QUrl& url : event->mimeData()->urls()) {
        const QString path = url.toLocalFile();
        if (!path.isEmpty() && QFileInfo(path).isFile()) LoadDocument(path);
    }
    event->acceptProposedAction();
}

void TMainForm::closeEvent(QCloseEvent* event) {
    if (DatabaseOpen()) {
        // A file that cannot be written is reported; closing goes on all the same.
        workspace_.SetMainPosition(x(), y());
        // A file that could not be read at start nor be moved aside stays as it is.
        if (workspace_.CfgFileReplaceable()) Guarded([&] { workspace_.WriteProgramSettings(); });
        if (workspace_.IniFileReplaceable()) SaveDocument(FromPath(workspace_.IniFileName()));
        for (auto& w : forms_)
            if (w) w->hide();
    }
    event->accept();
    QApplication::quit();
}

}  // namespace corvane::gui
