#include "converter/converter_window.hpp"

#include <QDate>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTime>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <cstdio>
#include <exception>

namespace corvane::converter {
namespace {

constexpr int kClientWidth = 445;
constexpr int kClientHeight = 331;

std::string LocalPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}
QString DisplayPath(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

// The user's short date and long time, as the comment of a converted document shows them. The
// time zone name that some long time formats add is left out.
std::string NowText() {
    const QLocale locale = QLocale::system();
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    timeFormat.replace(QRegularExpression(QStringLiteral("\\s*t+\\s*")), QStringLiteral(" "));
    return (locale.toString(QDate::currentDate(), QLocale::ShortFormat) + QLatin1Char(' ') +
            QTime::currentTime().toString(timeFormat.trimmed()))
        .toStdString();
}

QLabel* MakeLink(const QString& text, QWidget* parent) {
    auto* link = new QLabel(parent);
    link->setTextFormat(Qt::RichText);
    link->setText(
        QStringLiteral("<a href=\"#\" style=\"color: navy; text-decoration: underline;\">%1</a>").arg(text));
    link->setCursor(Qt::PointingHandCursor);
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    return link;
}

// The offscreen and minimal platforms have no screen for a person to answer a modal box.
bool PlatformHasScreen() {
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

void WriteLine(std::FILE* stream, const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

QPlainTextEdit* MakeList(QWidget* parent) {
    auto* list = new QPlainTextEdit(parent);
    list->setReadOnly(true);
    list->setLineWrapMode(QPlainTextEdit::NoWrap);
    return list;
}

}  // namespace

TMainForm::TMainForm(const legacy::TZRPaths& Paths, const std::vector<std::string>& Arguments)
    : QWidget(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      FPaths(Paths),
      FPersonPresent(PlatformHasScreen()) {
    setObjectName(QStringLiteral("TMainForm"));
    setWindowTitle(QStringLiteral("Corvane Document Converter"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setFixedSize(kClientWidth, kClientHeight);
    setAcceptDrops(true);

    FFilesLabel = new QLabel(QStringLiteral("Files to convert:"), this);
    FFilesLabel->setGeometry(8, 8, 200, 16);
    FAddLink = MakeLink(QStringLiteral("Add files"), this);
    FAddLink->setGeometry(310, 8, 60, 16);
    FAddLink->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    FClearLink = MakeLink(QStringLiteral("Clear list"), this);
    FClearLink->setGeometry(377, 8, 60, 16);
    FClearLink->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    Input = MakeList(this);
    Input->setObjectName(QStringLiteral("Input"));
    Input->setGeometry(8, 28, 429, 112);
    Input->setContextMenuPolicy(Qt::CustomContextMenu);
    Output = MakeList(this);
    Output->setObjectName(QStringLiteral("Output"));
    Output->setGeometry(8, 148, 429, 96);

    FOutputLabel = new QLabel(QStringLiteral("Output path:"), this);
    FOutputLabel->setGeometry(8, 252, 200, 16);
    EOutputPath = new QLineEdit(this);
    EOutputPath->setObjectName(QStringLiteral("EOutputPath"));
    EOutputPath->setGeometry(8, 270, 403, 23);
    FBrowse = new QToolButton(this);
    FBrowse->setText(QStringLiteral("..."));
    FBrowse->setToolTip(QStringLiteral("Select Directory"));
    FBrowse->setGeometry(414, 270, 23, 23);

    FStart = new QPushButton(QStringLiteral("Start"), this);
    FStart->setGeometry(281, 300, 75, 25);
    FStart->setDefault(true);
    FExit = new QPushButton(QStringLiteral("Exit"), this);
    FExit->setGeometry(362, 300, 75, 25);

    connect(FAddLink, &QLabel::linkActivated, this, &TMainForm::AddFiles);
    connect(FClearLink, &QLabel::linkActivated, this, &TMainForm::ClearList);
    connect(Input, &QWidget::customContextMenuRequested, this, &TMainForm::ShowInputMenu);
    connect(FBrowse, &QToolButton::clicked, this, &TMainForm::BrowseOutputPath);
    connect(FStart, &QPushButton::clicked, this, [this] { Start(); });
    connect(FExit, &QPushButton::clicked, this, &QWidget::close);

    // Creation: empty lists, the Documents folder as output, then the command line.
    SetOutputBytes(FPaths.DocumentsDir);
    const legacy::TCommandLineRun run = legacy::ReadConverterArguments(Arguments);
    if (run.HasArguments) {
        ClearList();
        if (run.AutoRun) {
            AddInputBytes(run.Input);
            SetOutputBytes(run.Output);
            FAutoRun = true;
            FCommandLineMode = true;
        }
    }

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(kClientWidth / 2, kClientHeight / 2));
    }
}

void TMainForm::AddInput(const QString& Path) {
    AddInputBytes(LocalPath(Path));
}

void TMainForm::AddInputBytes(const std::string& Path) {
    const QString text = DisplayPath(Path);
    FInputLines.append(text);
    FInputBytes.push_back(Path);
    Input->appendPlainText(text);
}

void TMainForm::SetOutputBytes(const std::string& Path) {
    FOutputBytes = Path;
    EOutputPath->setText(DisplayPath(Path));
}

std::string TMainForm::OutputBytes() const {
    // The bytes given, unless the field was edited since.
    return EOutputPath->text() == DisplayPath(FOutputBytes) ? FOutputBytes : LocalPath(EOutputPath->text());
}

QString TMainForm::ReportText() const {
    return Output->toPlainText();
}

void TMainForm::SetOutputPath(const QString& Path) {
    SetOutputBytes(LocalPath(Path));
}

void TMainForm::ClearList() {
    FInputLines.clear();
    FInputBytes.clear();
    Input->clear();
}

bool TMainForm::Start() {
    Output->clear();
    FLastRunConverted = false;
    try {
        FLastRunConverted = legacy::RunConversionBatch(
            FInputBytes, OutputBytes(), FPaths.TemporaryDir, &NowText, [this](const std::string& report) {
                Output->appendPlainText(DisplayPath(report));
                if (FCommandLineMode) WriteLine(stdout, report);
            });
        return true;
    } catch (const std::exception& error) {
        if (FCommandLineMode || !FPersonPresent) WriteLine(stderr, error.what());
        if (FPersonPresent)
            QMessageBox::critical(this, QString::fromLatin1(kApplicationTitle), QString::fromStdString(error.what()));
        return false;
    }
}

void TMainForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The automatic run starts once the window has appeared and the event loop is idle.
    if (FAutoRun && !FIdleScheduled) {
        FIdleScheduled = true;
        QTimer::singleShot(0, this, &TMainForm::Idle);
    }
}

void TMainForm::Idle() {
    if (!FAutoRun) return;
    FAutoRun = false;
    const bool ended = Start();
    FExitStatus = FLastRunConverted ? 0 : 1;
    // After an error the window stays for the person to see it; without one the run ends here.
    if (ended)
        QTimer::singleShot(1000, this, &QWidget::close);
    else if (!FPersonPresent)
        close();
}

void TMainForm::AddFiles() {
    const QStringList files =
        QFileDialog::getOpenFileNames(this, QString(), DisplayPath(FPaths.DocumentsDir),
                                      QStringLiteral("Corvane Ephemeris Files (*.zr *.zrt)"));
    for (const QString& file : files) AddInput(file);
}

void TMainForm::BrowseOutputPath() {
    const QString folder =
        QFileDialog::getExistingDirectory(this, QStringLiteral("Select Directory"), EOutputPath->text());
    if (!folder.isEmpty()) EOutputPath->setText(folder);
}

void TMainForm::ShowInputMenu(const QPoint& Pos) {
    QMenu menu(this);
    menu.addAction(QStringLiteral("Clear"), this, &TMainForm::ClearList);
    menu.addAction(QStringLiteral("Add files..."), this, &TMainForm::AddFiles);
    menu.exec(Input->mapToGlobal(Pos));
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* event) {
    AddDroppedFiles(event->mimeData()->urls());
    event->acceptProposedAction();
}

void TMainForm::AddDroppedFiles(const QList<QUrl>& Urls) {
    for (const QUrl& url : Urls) {
        if (!url.isLocalFile()) continue;
        const std::string path = LocalPath(url.toLocalFile());
        if (legacy::AcceptDroppedFile(path)) AddInputBytes(legacy::CutDroppedPath(path));
    }
}

}  // namespace corvane::converter
