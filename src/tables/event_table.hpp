#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tables/event_database.hpp"
#include "tables/local_columns.hpp"
#include "tables/selection.hpp"
#include "tables/table_catalogue.hpp"
#include "timecore/delta_t.hpp"
#include "timecore/formatting.hpp"

namespace corvane {

// Everything a table window keeps and may save: range, order, time scale and its selection.
// Fields a window does not use keep their initial values.
struct TTableState {
    long double Start = 1900.0L;  // FStart, decimal year
    long double Stop = 2100.0L;   // FStop
    std::string Order;            // FOrder ("JD asc")
    bool UseET = false;           // FUseET: true TD, false UT
    TBodies Bodies;               // FBodies (windows 00 .. 04)
    int ConjType = 0;             // FConjType (00)
    int Elongation = 3;           // FElongation (01)
    int AP = 2;                   // FAP (04)
    TPhases Phases;               // FPhases (06)
    TBodyCombinations Pairs;      // FBodies of window 07 (pair codes)
    TEclTypes EclTypes;           // FEclTypes (08, 09)
    int Saros = -100;             // FSaros (08, 09); below -13: all series
    // Only the events seen from the user's place (LocalSeenRule); nothing changes without a place.
    bool SeenOnly = false;

    friend bool operator==(const TTableState&, const TTableState&) = default;
};

// The kind value of a selection: FConjType (window 00), FElongation (01) or FAP (04); nullptr for
// the other selections.
int* SelectionKindValue(TTableState& state, TSelectionKind selection);
const int* SelectionKindValue(const TTableState& state, TSelectionKind selection);

class EventTable;

// Told about changes of one event table, so that a view can reset itself around a new result and
// follow the current row without polling. Free of any toolkit: the tables program's model turns
// these calls into its reset notifications, so no view paints a half-replaced result.
class TEventTableListener {
  public:
    virtual ~TEventTableListener() = default;
    // Before the result (rows, headers, visible columns) is replaced or its cells change.
    virtual void ResultAboutToChange(const EventTable& table) = 0;
    // After the new result is in place; also after a query that failed and left it empty.
    virtual void ResultChanged(const EventTable& table) = 0;
    // The current row moved without a new result (first, last, a record number, locate).
    virtual void CurrentRowChanged(const EventTable& /*table*/) {}
};

// The event of a table's current row, told apart by all its stored values, so that the row can be
// found again in a new result of the same statement (a new time scale, new formats or a new Delta T
// source change what the cells show, not which rows there are).
struct TRowMark {
    std::vector<std::string> Values;  // the stored fields of the row, each as exact text
    double Key = 0;                   // the row's key (stored JD, or Year in window 05)
    bool Valid = false;               // false when there was no current row
};

// One event table window without its widgets (the frame shared by TForm_00 .. TForm_09):
// state, statement, the whole result, the current row, calculated cells, headers, status texts,
// header-click sort, locate and the data selection. Cells are computed when asked for.
//
// The display formats and the Delta T state belong to the application; the table keeps references
// and reads them whenever a cell is asked for. The database may be absent: then statements are only
// built and stored (SQL) and the result stays empty.
class EventTable {
  public:
    EventTable(int number, const TDisplayFormats& formats, const TDeltaTState& deltaT,
               const EventDatabase* database = nullptr);

    int Number() const { return spec_->Number; }
    const TTableSpec& Definition() const { return *spec_; }
    void SetDatabase(const EventDatabase* database) { db_ = database; }
    // The database the statements run on (nullptr: none) and the Delta T data the cells use.
    const EventDatabase* Database() const { return db_; }
    const TDeltaTState& DeltaTState() const { return deltaT_; }

    // Listeners are told of every new result and every move of the current row. They must outlive
    // the table or be removed first; a listener is not told twice if added twice.
    void AddListener(TEventTableListener* listener);
    void RemoveListener(TEventTableListener* listener);

    // --- State (the window's fields) ---
    const std::string& SQL() const { return sql_; }
    long double Start() const { return state_.Start; }
    long double Stop() const { return state_.Stop; }
    const std::string& Order() const { return state_.Order; }
    double Position() const { return position_; }
    const std::string& Title() const { return title_; }
    bool UseET() const { return state_.UseET; }
    const TTableState& State() const { return state_; }

    // --- Setters with the window's side effects ---
    void SetStart(long double year);            // store, Calculate
    void SetStop(long double year);             // store, Calculate
    void SetOrder(std::string_view order);      // store (unsafe texts: initial order), Calculate
    void SetBodies(const TBodies& bodies);      // windows 00 .. 04: store, Calculate
    void SetPairs(const TBodyCombinations& p);  // window 07's SetBodies: store, Calculate, status bar
    void SetConjType(int value);                // store only
    void SetElongation(int value);              // store only; 4 and above ignored
    void SetAP(int value);                      // store only
    void SetPhases(const TPhases& phases);      // store, Calculate
    void SetEclTypes(const TEclTypes& types);   // store, Calculate
    void SetSaros(int saros);                   // store, Calculate
    void SetUseET(bool useET);                  // store, Calculate, UpdateStatusBar
    void SetTitle(std::string_view title);      // store; Caption() follows
    void SetPosition(double year);              // store FPosition, LocatePosition(year)

    // Stores a whole state without running the query (restoring a document); an unsafe order
    // becomes the initial order. Call Calculate afterwards.
    void AssignState(const TTableState& state);

    // "Corvane Astronomical Tables: " + title.
    std::string Caption() const;

    // --- Statement and query ---
    // The statement for the current state, as the window sends it.
    std::string BuildStatement() const;
    // Builds and stores the statement, runs it (when a database is attached) and holds the whole
    // result; the current row becomes the first. A rejected statement leaves an empty result and
    // raises corvane::Error with the database's message. Listeners are told before and after,
    // also when the statement fails.
    void Calculate();
    // Calculate without fetching the rows: the statement is built and stored and the headers follow
    // the state, but the result stays empty (HoldsRows false), for an export that reads the rows
    // through ForEachRowBatch. A statement the database refuses raises Error as in Calculate.
    void CalculateWithoutRows();
    // False after CalculateWithoutRows (until the next Calculate): RowCount() is then not the
    // statement's.
    bool HoldsRows() const { return holdsRows_; }
    // Hands the statement's rows to `each` in batches, each batch being the table's result while
    // `each` runs (rows 0 .. RowCount()-1, cells as always); the table's own result is back
    // afterwards, also when `each` or the statement fails. A table that holds its rows hands them
    // over in one batch without running the statement again. Listeners hear nothing.
    void ForEachRowBatch(const std::function<void()>& each, int batchRows = 4096);
    // Tells the listeners that every cell may read differently (new display formats or Delta T)
    // while rows and order stay; used for a temporary switch of formats that needs no new query.
    void NotifyCellsChanged();

    // Joins the changes of one operation into one notification: the outermost BeginUpdate tells
    // the listeners that the result is about to change, the matching EndUpdate that it changed
    // (followed by CurrentRowChanged when the row was moved in between); Calculate, cell changes
    // and row moves in between tell nothing themselves. Use TEventTableUpdate to pair the calls.
    void BeginUpdate();
    void EndUpdate();

    // --- Result and current row ---
    int RowCount() const { return result_.RowCount(); }
    int RecNo() const { return RowCount() == 0 ? 0 : current_ + 1; }  // 1-based; 0 when empty
    int CurrentRow() const { return current_; }                       // 0-based
    bool MoveToRecord(int recNo);  // 1-based; false (and no move) when the row does not exist
    void First();
    void Last();
    const TEventResult& Result() const { return result_; }
    // Stored Julian day (or Year in window 05) that locate compares, and the row's decimal year.
    double RowKey(int row) const;
    double RowYear(int row) const;
    // The current row's event (not Valid when the result is empty).
    TRowMark CurrentRowMark() const;
    // Makes the marked event's row current: the same stored row where the result holds it (at the
    // same record number first, as it stands where only the cells changed), otherwise the row whose
    // key is nearest to the mark's (the earliest row of equal distance). Nothing happens for an
    // invalid mark or an empty result.
    void MoveToMark(const TRowMark& mark);
    // Re-runs the query (Calculate) and returns to the event that was current, as MoveToMark.
    void CalculateKeepingRow();

    // --- Grid ---
    int ColumnCount() const { return static_cast<int>(spec_->Columns.size()); }
    // The display text of a cell (row 0-based), computed now with the current formats.
    std::string Cell(int row, int column) const;
    // The instant a cell of stored Julian-day field `field` shows: in the window's time scale and
    // rounded as the window rounds it.
    long double ShownInstant(int field, int row) const;
    std::string_view HeaderText(int column) const;
    // Upper header row (two-row grids) or merged header cells (01, 07) as they stand now.
    std::vector<THeaderGroup> HeaderGroups() const;
    bool ColumnVisible(int column) const;

    // --- Columns seen from the user's place ---
    // The place's sky (shared by the tables, owned by whoever sets it; nullptr: no place). The
    // local columns follow the table's own ones while it is set; the listeners are told, since
    // columns come or go. Without one every column, cell and text is as if there were no place.
    void SetLocalSky(TLocalSky* sky);
    TLocalSky* LocalSky() const { return localSky_; }
    int LocalColumnCount() const;
    // Local column i (0 .. LocalColumnCount()-1) of the catalogue's list.
    const TLocalColumn& LocalColumn(int i) const;
    // Its header in the table's time scale.
    std::string_view LocalHeaderText(int i) const;
    // The caption over the local columns ("Seen from Berlin"); empty without a place.
    std::string LocalGroupCaption() const;
    // The cell and its number (NaN when empty) of local column i in row `row`, computed the first
    // time the place's sky is asked for the row's event. A computation that fails (no ephemeris
    // files) leaves the cell empty and its message in LocalError().
    TLocalValue LocalValue(int row, int i) const;
    std::string LocalCell(int row, int i) const { return LocalValue(row, i).Text; }
    double LocalNumber(int row, int i) const { return LocalValue(row, i).Number; }
    const std::string& LocalError() const { return localError_; }
    // The caption of the data selection's check for only the events seen from the place ("Only
    // events seen from Berlin"); empty where the table offers none (no place, window 05).
    std::string SeenFilterCaption() const;
    // Whether the row's event is seen from the place (LocalSeenRule); false without a place.
    bool RowSeen(int row) const;
    // Told the rows done and the total while a local column or the filter is computed over all
    // rows of a result; returning false cancels: the filter is then left off, or the local order
    // given up, and LocalNotice() says so. Empty: no progress is told and nothing cancels.
    using TLocalProgress = std::function<bool(int done, int total)>;
    void SetLocalProgress(TLocalProgress progress) { localProgress_ = std::move(progress); }
    // Orders the rows by local column i (-1: the statement's order again) and runs the query; equal
    // values keep the statement's order, empty cells come last either way. An order of the
    // statement (SetOrder, a header click on an own column, locate) ends it.
    void SetLocalOrder(int i, bool descending);
    int LocalOrderColumn() const { return localOrder_; }
    bool LocalOrderDescending() const { return localDescending_; }
    // What a query could not do as asked since this was last called (a cancelled filter or
    // order), for the user; empty when all went as asked.
    std::string TakeLocalNotice() { return std::exchange(localNotice_, std::string()); }

    // The table's own columns followed by the local ones, as the grid shows them.
    int GridColumnCount() const { return ColumnCount() + LocalColumnCount(); }
    std::string GridCell(int row, int column) const;

    // --- Status bar ---
    std::array<std::string, 4> StatusTexts() const;

    // --- Interaction ---
    // A click on the (lower) header cell of a column: true when it changed the order (query ran).
    bool HeaderClick(int column);
    // Moves to the row nearest to a decimal year, moving the range first when the year lies outside.
    void LocatePosition(double year);
    // Applies the outcome of the data selection dialog: years clamped with CheckTimeRange, the
    // selection set, Calculate, and the remembered position restored when it lies in the new range.
    void ApplyDataSelection(const TTableState& selection);

  private:
    void SetCurrent(int row);
    void CopySelection(const TTableState& selection);  // the fields the window's selection keeps
    // Parts of the statement, in the order the window writes them.
    std::string RangeCondition() const;
    std::string BodyCondition() const;
    std::string SelectionCondition() const;
    // One function per kind of cell (see TCellKind); the column's rule names the fields.
    std::string DateCell(int field, int row) const;
    std::string StationCell(const TColumnSpec& column, int row) const;
    std::string EclipseCell(const TColumnSpec& column, int row) const;
    std::string AngleCell(const TCellRule& rule, int row) const;
    void NotifyAboutToChange();
    void NotifyChanged();
    std::string SanitisedOrder(std::string_view order) const;
    TLocalEvent EventOf(const TEventResult& result, int row, int instantAt, int bodyAt, int bodyCode) const;
    TLocalValue ValueIn(const TEventResult& result, int row, int i) const;
    bool SeenIn(const TEventResult& result, int row) const;
    // The filter and the local order applied to a fresh result of the statement.
    TEventResult ApplyLocal(TEventResult fresh, bool order);

    friend class TCellFormatsScope;

    const TTableSpec* spec_;
    const TDisplayFormats* formats_;
    const TDeltaTState& deltaT_;
    const EventDatabase* db_;

    TTableState state_;
    // The state as the last Calculate applied it: the upper-row captions and the station columns
    // follow the query, not a value that was only stored since.
    TTableState shown_;
    std::string sql_;
    std::string title_;
    double position_ = 0;
    TEventResult result_;
    int current_ = 0;
    bool holdsRows_ = true;
    int keyField_ = 0;  // stored field of the row key (JD, or Year in window 05)
    std::vector<TEventTableListener*> listeners_;
    int updateDepth_ = 0;
    bool rowMovedInUpdate_ = false;
    TLocalSky* localSky_ = nullptr;
    mutable std::string localError_;
    TLocalProgress localProgress_;
    int localOrder_ = -1;
    bool localDescending_ = false;
    std::string localNotice_;
};

// Formats one table's cells with other formats while the scope lasts (an export's decimal angles),
// leaving the application's formats, which all ten tables read, as they are.
class TCellFormatsScope {
  public:
    TCellFormatsScope(EventTable& table, const TDisplayFormats& formats)
        : table_(table), shared_(table.formats_) {
        table_.formats_ = &formats;
    }
    ~TCellFormatsScope() { table_.formats_ = shared_; }
    TCellFormatsScope(const TCellFormatsScope&) = delete;
    TCellFormatsScope& operator=(const TCellFormatsScope&) = delete;

  private:
    EventTable& table_;
    const TDisplayFormats* shared_;
};

// BeginUpdate on construction, EndUpdate on destruction (also when an exception leaves the scope).
class TEventTableUpdate {
  public:
    explicit TEventTableUpdate(EventTable& table) : table_(table) { table_.BeginUpdate(); }
    ~TEventTableUpdate() { table_.EndUpdate(); }
    TEventTableUpdate(const TEventTableUpdate&) = delete;
    TEventTableUpdate& operator=(const TEventTableUpdate&) = delete;

  private:
    EventTable& table_;
};

// The widest texts each status-bar panel of a table can show (panel 4 shows none), for a status
// bar that sizes its panels to the font in use: record counts of six digits, years of five
// characters with two decimals, each order caption with the longer direction.
std::array<std::vector<std::string>, 5> StatusPanelCaptions(const TTableSpec& definition);

}  // namespace corvane
