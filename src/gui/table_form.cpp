#include "gui/table_form.hpp"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressDialog>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

#include "documents/workspace.hpp"
#include "gui/chart_form.hpp"
#include "gui/colours.hpp"
#include "gui/dialog_seam.hpp"
#include "gui/event_table_model.hpp"
#include "gui/grid_font.hpp"
#include "gui/program_icons.hpp"
#include "gui/qt_text.hpp"
#include "gui/screens.hpp"
#include "gui/table_dialogs.hpp"
#include "gui/two_row_header.hpp"
#include "gui/window_context.hpp"
#include "timecore/error.hpp"

namespace corvane::gui {
namespace {

// The status bar: five fixed-width panels side by side from the left edge; a press at x runs the
// action of the panel under it (StatusPanelAt).
class StatusPanels : public QFrame {
  public:
    StatusPanels(TableForm& form, QWidget* parent) : QFrame(parent), form_(form) {}

  protected:
    void mousePressEvent(QMouseEvent* event) override {
        form_.StatusBarPressed(event->position().toPoint().x());  // any mouse button counts
        event->accept();
    }

  private:
    TableForm& form_;
};

// Space beside a status panel's longest text, within its frame.
constexpr int kPanelPadding = 8;

// Texts of up to this many rows decide a column's width: the first and last rows and an even
// spread between them (a whole-span table has some 300,000 rows).
constexpr int kWidthSampleRows = 200;

}  // namespace

TableForm::TableForm(TTableWindow& window, const WindowContext& context)
    : QMainWindow(nullptr), window_(window), context_(context) {
    setObjectName(QString::fromLatin1(std::string(Table().Definition().FormName).c_str()));
    setWindowTitle(QString::fromStdString(Table().Caption()));
    setAttribute(Qt::WA_DeleteOnClose, false);
    CreateActions();
    CreateToolBar();
    CreateGrid();
    CreateStatusBar();
    CreateContextMenu();
    resize(window_.Placement.Width, window_.Placement.Height);
    move(window_.Placement.Left, window_.Placement.Top);
    SetZRAvailable(context_.Objects.Paths.ZRAvailable);
    Table().SetLocalProgress([this](int done, int total) { return LocalProgress(done, total); });
    RefreshFromTable();
}

TableForm::~TableForm() {
    Table().SetLocalProgress({});
}

// ---------------------------------------------------------------- construction

QAction* TableForm::MakeAction(const char* name, const QString& caption, const QKeySequence& shortcut,
                                const QString& hint, const char* icon, void (TableForm::*handler)()) {
    auto* a = new QAction(caption, this);
    a->setObjectName(QString::fromLatin1(name));
    if (!shortcut.isEmpty()) a->setShortcut(shortcut);
    a->setToolTip(hint);
    a->setStatusTip(hint);
    a->setIcon(ActionIcon(icon));
    a->setShortcutContext(Qt::WindowShortcut);
    connect(a, &QAction::triggered, this, [this, handler] {
        try {
            (this->*handler)();
        } catch (const std::exception& e) {
            ReportError(e);
        }
    });
    addAction(a);  // shortcuts work wherever the focus is in the window
    return a;
}

void TableForm::CreateActions() {
    const TTableSpec& s = Table().Definition();
    MakeAction("actFirst", "Goto first record", {}, "Goto first record", "go-first",
               &TableForm::actFirstExecute);
    MakeAction("actGoto", "&Go to...", QKeySequence("Ctrl+G"), "Go to...", "go-jump",
               &TableForm::actGotoExecute);
    MakeAction("actLast", "Goto last record", {}, "Goto last record", "go-last", &TableForm::actLastExecute);
    if (!s.SortActionCaption.empty())
        MakeAction("actSort", ToQString(s.SortActionCaption), QKeySequence("F7"), "Sort table...",
                   "view-sort-ascending", &TableForm::actSortExecute);
    MakeAction("actPrint", "Print...", QKeySequence("Ctrl+P"), "Print...", "document-print",
               &TableForm::actPrintExecute);
    MakeAction("actExport", "Export data ...", {}, "Export data ...", "document-save-as",
               &TableForm::actExportExecute);
    MakeAction("actDataSelection", ToQString(s.DataSelectionCaption), QKeySequence("Ctrl+D"),
               ToQString(s.DataSelectionHint), "edit-find", &TableForm::actDataSelectionExecute);
    MakeAction("actRunInZR", "Run in Corvane Ephemeris", QKeySequence("F9"), "Run in Corvane Ephemeris",
               "media-playback-start", &TableForm::actRunInZRExecute);
    MakeAction("actCopyToClipboard", "Copy", QKeySequence("Ctrl+C"), "Copy selection to clipboard",
               "edit-copy", &TableForm::actCopyToClipboardExecute);
    MakeAction("actDocumentation", "Documentation", QKeySequence("F1"), "Show documentation", "help-browser",
               &TableForm::actDocumentationExecute);
    MakeAction("actClose", "Close", QKeySequence("Ctrl+F4"), "Close window", "window-close",
               &TableForm::actCloseExecute);
    MakeAction("actChart", "Chart...", QKeySequence("Ctrl+K"), "Chart of the selection...", "chart",
               &TableForm::actChartExecute);
    if (s.Number == 8 || s.Number == 9)
        MakeAction("actMap", "Map...", QKeySequence("Ctrl+M"), "Map of the eclipse...", "map",
                   &TableForm::actMapExecute);
}

QAction* TableForm::Action(const QString& objectName) const {
    return findChild<QAction*>(objectName, Qt::FindDirectChildrenOnly);
}

void TableForm::AddActions(QWidget* target, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        if (std::string_view(name) == "|") {
            auto* separator = new QAction(target);
            separator->setSeparator(true);
            target->addAction(separator);
        } else if (QAction* a = Action(QString::fromLatin1(name))) {
            target->addAction(a);  // a window without the action (window 05: sort) leaves it out
        }
    }
}

void TableForm::CreateToolBar() {
    auto* bar = addToolBar(QStringLiteral("Tools"));
    bar->setObjectName(QStringLiteral("ToolBar"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setFixedHeight(26);
    bar->setIconSize(QSize(16, 16));
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);  // captions hidden, hints shown
    AddActions(bar, {"actFirst", "actGoto", "actLast", "actSort", "|", "actPrint", "|", "actExport", "|",
                     "actDataSelection", "actRunInZR", "|", "actCopyToClipboard", "|", "actDocumentation",
                     "|", "actClose", "|", "actChart", "actMap"});
}

void TableForm::CreateGrid() {
    auto* panel = new QWidget(this);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    model_ = new EventTableModel(Table(), this);
    grid_ = new QTableView(panel);
    grid_->setObjectName(QStringLiteral("Grid"));
    header_ = new TwoRowHeaderView(Table(), grid_);
    grid_->setHorizontalHeader(header_);
    grid_->setModel(model_);
    grid_->setFont(GridFont());
    header_->setFont(GridFont());
    grid_->verticalHeader()->hide();  // no fixed columns
    grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid_->verticalHeader()->setDefaultSectionSize(19);
    grid_->verticalHeader()->setMinimumSectionSize(1);
    grid_->setShowGrid(true);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionMode(QAbstractItemView::ContiguousSelection);  // cell ranges with the mouse
    grid_->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid_->setWordWrap(false);
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    grid_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    header_->setSectionResizeMode(QHeaderView::Interactive);
    QPalette p = grid_->palette();
    p.setColor(QPalette::Text, kNavy);
    // The current row is painted by the model; the selected range keeps a light highlight.
    grid_->setPalette(p);
    layout->addWidget(grid_, 1);

    connect(header_, &TwoRowHeaderView::headerCellPressed, this, [this](int column, int row) {
        if (row == 0 && header_->HeaderRows() == 2) return;  // the upper row does not sort
        try {
            Table().HeaderClick(column);
            ShowLocalNotice();
        } catch (const std::exception& e) {
            ReportError(e);
        }
    });
    connect(model_, &QAbstractItemModel::modelReset, this, &TableForm::RefreshFromTable);
    connect(model_, &EventTableModel::localColumnsFailed, this, [this](const QString& message) {
        DialogSeam::Error(this,
                          QStringLiteral("The columns seen from your place cannot be computed:\n") + message);
    });
    connect(model_, &EventTableModel::currentRowMoved, this, [this] {
        ShowCurrentRow();
        UpdateStatusBar();
    });
    connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (syncingRow_ || !current.isValid()) return;
                syncingRow_ = true;
                Table().MoveToRecord(current.row() + 1);
                syncingRow_ = false;
            });
    connect(grid_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { contextMenu_->popup(grid_->viewport()->mapToGlobal(at)); });
    setCentralWidget(panel);
}

void TableForm::CreateStatusBar() {
    auto* bar = new StatusPanels(*this, centralWidget());
    bar->setObjectName(QStringLiteral("StatusBar"));
    bar->setFont(StatusBarFont());
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    const TTableSpec& s = Table().Definition();
    // The catalogue's widths were made for a narrower font than most desktops have: a panel is as
    // wide as the longest text it can show in the font in use, and never narrower than its width.
    const QFontMetrics metrics(bar->font());
    const auto captions = StatusPanelCaptions(s);
    for (std::size_t i = 0; i < panels_.size(); ++i) {
        auto* label = new QLabel(bar);
        label->setObjectName(QStringLiteral("Panel%1").arg(i));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        int width = s.StatusPanelWidths[i];
        for (const std::string& text : captions[i])
            width = std::max(width, metrics.horizontalAdvance(QString::fromStdString(text)) +
                                        2 * label->frameWidth() + kPanelPadding);
        label->setFixedWidth(width);
        label->setFixedHeight(19);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        if (i < 4 && s.StatusPanelsCentred) label->setAlignment(Qt::AlignCenter);
        row->addWidget(label);
        panels_[i] = label;
    }
    row->addStretch(1);
    centralWidget()->layout()->addWidget(bar);
}

void TableForm::CreateContextMenu() {
    contextMenu_ = new QMenu(this);
    contextMenu_->setObjectName(QStringLiteral("ContextMenu"));
    AddActions(contextMenu_, {"actCopyToClipboard", "|", "actDataSelection", "actGoto", "actSort", "|",
                              "actExport", "actRunInZR", "|", "actClose", "|", "actChart", "actMap"});
}

// ---------------------------------------------------------------- presenting the table

void TableForm::Calculate() {
    try {
        Table().Calculate();
    } catch (const std::exception& e) {
        ReportError(e);
    }
}

void TableForm::RefreshFromTable() {
    setWindowTitle(QString::fromStdString(Table().Caption()));
    for (int c = 0; c < Table().GridColumnCount(); ++c)
        grid_->setColumnHidden(c, c < Table().ColumnCount() && !Table().ColumnVisible(c));
    header_->setFixedHeight(header_->sizeHint().height());
    FitColumnWidths();
    header_->viewport()->update();
    ShowCurrentRow();
    UpdateStatusBar();
}

void TableForm::FitColumnWidths() {
    const EventTable& t = Table();
    const QFontMetrics cells(grid_->font());
    const QFontMetrics heads(header_->font());
    const int rows = t.RowCount();
    std::vector<int> sample;
    if (rows <= kWidthSampleRows) {
        for (int r = 0; r < rows; ++r) sample.push_back(r);
    } else {
        for (int i = 0; i < kWidthSampleRows; ++i)
            sample.push_back(
                static_cast<int>(static_cast<long long>(i) * (rows - 1) / (kWidthSampleRows - 1)));
    }
    const std::vector<THeaderGroup> groups = t.HeaderGroups();
    const int padding = 2 * grid_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid_) + 8;
    // The columns seen from the user's place are sized by the widest text they can show: sampling
    // them would compute their events.
    for (int i = 0; i < t.LocalColumnCount(); ++i) {
        const int width =
            std::max(heads.horizontalAdvance(ToQString(t.LocalHeaderText(i))) + 12,
                     cells.horizontalAdvance(QString::fromStdString(t.LocalColumn(i).Widest)) + padding);
        grid_->setColumnWidth(t.ColumnCount() + i, width);
    }
    for (int c = 0; c < t.ColumnCount(); ++c) {
        int width = heads.horizontalAdvance(ToQString(t.HeaderText(c))) + 12;
        for (const THeaderGroup& g : groups)
            if (g.FirstColumn == c && g.LastColumn == c)
                width = std::max(
                    width, heads.horizontalAdvance(ToQString(g.Caption)) + 12);
        for (int r : sample)
            width = std::max(width, cells.horizontalAdvance(QString::fromStdString(t.Cell(r, c))) + padding);
        grid_->setColumnWidth(c, width);
    }
    // A group caption wider than its columns widens the last of them.
    for (const THeaderGroup& g : groups) {
        if (g.LastColumn == g.FirstColumn) continue;
        int span = 0;
        for (int c = g.FirstColumn; c <= g.LastColumn; ++c)
            if (!grid_->isColumnHidden(c)) span += grid_->columnWidth(c);
        const int need = heads.horizontalAdvance(ToQString(g.Caption)) + 12;
        if (span > 0 && need > span)
            grid_->setColumnWidth(g.LastColumn, grid_->columnWidth(g.LastColumn) + need - span);
    }
}

void TableForm::ShowCurrentRow() {
    if (syncingRow_) return;
    const int rows = Table().RowCount();
    if (rows == 0) return;
    const int row = Table().CurrentRow();
    QModelIndex at = model_->index(row, std::max(0, grid_->currentIndex().column()));
    if (!at.isValid()) return;
    syncingRow_ = true;
    grid_->selectionModel()->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
    grid_->scrollTo(at);
    syncingRow_ = false;
}

void TableForm::UpdateStatusBar() {
    const auto texts = Table().StatusTexts();
    for (std::size_t i = 0; i < texts.size(); ++i) panels_[i]->setText(QString::fromStdString(texts[i]));
}

QString TableForm::StatusPanelText(int panel) const {
    if (panel < 0 || panel >= static_cast<int>(panels_.size())) return {};
    return panels_[static_cast<std::size_t>(panel)]->text();
}

void TableForm::SetZRAvailable(bool available) {
    if (QAction* a = Action(QStringLiteral("actRunInZR"))) a->setEnabled(available);
}

int TableForm::ListPosition() const {
    const auto* at = std::find(TableDisplayOrder.begin(), TableDisplayOrder.end(), Number());
    return static_cast<int>(at - TableDisplayOrder.begin());
}

void TableForm::PlaceClearOfMainWindow(const TScreenRect& wanted) {
    // The rectangles compared are frames; the size applied is the window's own, at least the
    // least it can take.
    const QSize extra = WindowFrameExtra(*this);
    const QSize least = minimumSizeHint().expandedTo(minimumSize());
    const auto frameExtent = [](int wantedExtent, int leastExtent, int frameExtra) {
        const long long extent = std::max(wantedExtent, leastExtent) + static_cast<long long>(frameExtra);
        return static_cast<int>(std::min<long long>(extent, std::numeric_limits<int>::max()));
    };
    const TScreenRect frame{wanted.Left, wanted.Top, frameExtent(wanted.Width, least.width(), extra.width()),
                            frameExtent(wanted.Height, least.height(), extra.height())};
    const TScreenRect r = OpeningRect(frame, context_.MainWindowFrame(), ListPosition(), AvailableScreens());
    move(r.Left, r.Top);
    resize(r.Width - extra.width(), r.Height - extra.height());
}

void TableForm::ApplyPlacement() {
    const TWindowPlacement& p = window_.Placement;
    setWindowState(Qt::WindowNoState);
    // A document may hold any place and size: it gets one on a screen, clear of the main window.
    PlaceClearOfMainWindow(PlacementRect(p));
    if (p.WindowState == 1) setWindowState(Qt::WindowMinimized);
    if (p.WindowState == 2) setWindowState(Qt::WindowMaximized);
    setVisible(p.Visible);
}

void TableForm::KeepClearOfMainWindow() {
    if (isVisible() || windowState() != Qt::WindowNoState) return;
    PlaceClearOfMainWindow({x(), y(), width(), height()});
}

void TableForm::StorePlacement() {
    TWindowPlacement& p = window_.Placement;
    const Qt::WindowStates s = windowState();
    p.WindowState = s.testFlag(Qt::WindowMaximized) ? 2 : s.testFlag(Qt::WindowMinimized) ? 1 : 0;
    const QRect normal = p.WindowState == 0 ? QRect(pos(), size()) : normalGeometry();
    p.Left = normal.x();
    p.Top = normal.y();
    p.Width = normal.width();
    p.Height = normal.height();
    p.Visible = isVisible();
}

void TableForm::ShowLocalNotice() {
    const std::string notice = Table().TakeLocalNotice();
    if (!notice.empty()) DialogSeam::Message(this, QString::fromStdString(notice), QMessageBox::Information);
}

bool TableForm::LocalProgress(int done, int total) {
    if (done <= 1 || !localClock_.isValid()) {  // a new pass over the rows
        localClock_.start();
        localShown_ = -1000;
    }
    // Shown only once the pass lasts: most rows are quick or already computed.
    if (!localProgress_ && localClock_.elapsed() >= localProgressDelay_ && done < total) {
        localProgress_ = std::make_unique<QProgressDialog>(
            QStringLiteral("Computing what is seen %1. Please wait.")
                .arg(QString::fromStdString(Table().LocalGroupCaption().substr(5))),
            QStringLiteral("Cancel"), 0, total, this);
        localProgress_->setObjectName(QStringLiteral("LocalProgress"));
        localProgress_->setWindowModality(Qt::WindowModal);
        localProgress_->setMinimumDuration(0);
        localProgress_->setAutoReset(false);
    }
    if (!localProgress_) return true;
    // A modal progress dialog handles its events (Cancel) whenever it takes a value.
    if (localClock_.elapsed() - localShown_ >= 50 || done >= total) {
        localShown_ = localClock_.elapsed();
        localProgress_->setMaximum(total);
        localProgress_->setValue(done);
    }
    const bool go = !localProgress_->wasCanceled();
    if (!go || done >= total) localProgress_.reset();
    return go;
}

void TableForm::ReportError(const std::exception& e) {
    DialogSeam::Error(this, QString::fromUtf8(e.what()));
}

// ---------------------------------------------------------------- actions

void TableForm::actFirstExecute() {
    Table().First();
}

void TableForm::actLastExecute() {
    Table().Last();
}

void TableForm::actGotoExecute() {
    ExecGoto(this, Table());
}

void TableForm::actSortExecute() {
    ExecSort(this, Table());
}

void TableForm::actDataSelectionExecute() {
    ExecDataSelection(this, Table());
    ShowLocalNotice();
}

void TableForm::actDocumentationExecute() {
    emit HelpRequested(ToQString(Table().Definition().HelpKeyword));
}

void TableForm::actCloseExecute() {
    close();
}

void TableForm::actChartExecute() {
    if (!chart_) {
        chart_ = std::make_unique<ChartForm>(Table(), *Model(), context_.Objects.Paths.DocumentsDir);
        connect(chart_.get(), &ChartForm::HelpRequested, this, &TableForm::HelpRequested);
    }
    chart_->show();
    chart_->raise();
    chart_->activateWindow();
}

int TableForm::StatusPanelAt(int x) const {
    int right = 0;
    for (std::size_t i = 0; i < panels_.size(); ++i) {
        right += panels_[i]->width();
        if (x < right) return static_cast<int>(i);
    }
    return -1;
}

void TableForm::StatusBarPressed(int x) {
    try {
        switch (StatusPanelAt(x)) {
            case 0:
                actGotoExecute();
                break;
            case 1:
                actDataSelectionExecute();
                break;
            case 2:
                if (Action(QStringLiteral("actSort")) != nullptr) actSortExecute();
                break;
            case 3:
                emit TimeScaleToggled();
                break;
            default:
                break;
        }
    } catch (const std::exception& e) {
        ReportError(e);
    }
}

void TableForm::closeEvent(QCloseEvent* event) {
    hide();  // the window object lives on until the program ends
    event->ignore();
}

void TableForm::hideEvent(QHideEvent* event) {
    QMainWindow::hideEvent(event);
    if (!event->spontaneous()) emit Hidden();
}

}  // namespace corvane::gui
