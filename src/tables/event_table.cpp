#include "tables/event_table.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <utility>

#include "timecore/calendar.hpp"
#include "timecore/number_text.hpp"

namespace corvane {
namespace {

constexpr std::string_view kCaptionPrefix = "Corvane Astronomical Tables: ";

// Round to the nearest integer, an exact half to the even one (the FPU's default mode).
long double RoundHalfEven(long double x) {
    return std::nearbyintl(x);
}

}  // namespace

int* SelectionKindValue(TTableState& state, TSelectionKind selection) {
    return const_cast<int*>(SelectionKindValue(std::as_const(state), selection));
}

const int* SelectionKindValue(const TTableState& state, TSelectionKind selection) {
    switch (selection) {
        case TSelectionKind::BodiesConjType:
            return &state.ConjType;
        case TSelectionKind::BodiesSide:
            return &state.Elongation;
        case TSelectionKind::BodiesAP:
            return &state.AP;
        default:
            return nullptr;
    }
}

EventTable::EventTable(int number, const TDisplayFormats& formats, const TDeltaTState& deltaT,
                       const EventDatabase* database)
    : spec_(&TableSpec(number)), formats_(&formats), deltaT_(deltaT), db_(database) {
    state_.Order = std::string(spec_->InitialOrder);
    state_.Bodies = spec_->InitialBodies;
    if (int* kind = SelectionKindValue(state_, spec_->Selection)) *kind = spec_->InitialKind;
    state_.Phases = spec_->InitialPhases;
    state_.Pairs = spec_->InitialPairs;
    state_.EclTypes = spec_->InitialEclTypes;
    state_.Saros = spec_->InitialSaros;
    title_ = std::string(spec_->Title);
    shown_ = state_;
    for (std::size_t i = 0; i < spec_->StoredFields.size(); ++i)
        if (spec_->StoredFields[i].Name == spec_->PositionField) keyField_ = static_cast<int>(i);
}

// ---------------------------------------------------------------- setters

std::string EventTable::SanitisedOrder(std::string_view order) const {
    // An order text reaches the statement only when it names one of this table's sortable fields.
    return IsSafeOrder(*spec_, order) ? std::string(order) : std::string(spec_->InitialOrder);
}

void EventTable::SetStart(long double year) {
    state_.Start = year;
    Calculate();
}

void EventTable::SetStop(long double year) {
    state_.Stop = year;
    Calculate();
}

void EventTable::SetOrder(std::string_view order) {
    localOrder_ = -1;
    state_.Order = SanitisedOrder(order);
    Calculate();
}

void EventTable::SetBodies(const TBodies& bodies) {
    state_.Bodies = bodies;
    Calculate();
}

void EventTable::SetPairs(const TBodyCombinations& pairs) {
    state_.Pairs = pairs;
    Calculate();
}

void EventTable::SetConjType(int value) {
    state_.ConjType = value;
}

void EventTable::SetElongation(int value) {
    if (value < 4) state_.Elongation = value;
}

void EventTable::SetAP(int value) {
    state_.AP = value;
}

void EventTable::SetPhases(const TPhases& phases) {
    state_.Phases = phases;
    Calculate();
}

void EventTable::SetEclTypes(const TEclTypes& types) {
    state_.EclTypes = types;
    Calculate();
}

void EventTable::SetSaros(int saros) {
    state_.Saros = saros;
    Calculate();
}

void EventTable::SetUseET(bool useET) {
    state_.UseET = useET;
    Calculate();
}

void EventTable::SetTitle(std::string_view title) {
    title_ = std::string(title);
}

std::string EventTable::Caption() const {
    return std::string(kCaptionPrefix) + title_;
}

void EventTable::SetPosition(double year) {
    position_ = year;
    LocatePosition(year);
}

void EventTable::AssignState(const TTableState& state) {
    state_ = state;
    state_.Order = SanitisedOrder(state.Order);
}

// ---------------------------------------------------------------- statement

std::string EventTable::BuildStatement() const {
    return "SELECT * FROM " + std::string(spec_->TableName) + " WHERE " + RangeCondition() + BodyCondition() +
           SelectionCondition() + " ORDER BY " + state_.Order;
}

std::string EventTable::RangeCondition() const {
    if (spec_->TimeField == TTimeField::Year) {
        return "((YEAR>=" + FormatGeneral(state_.Start, 15) +
               ") AND  (YEAR<=" + FormatGeneral(state_.Stop, 15) + ")) ";
    }
    return "((JD>=" + FormatGeneral(DecimalYearToJD(state_.Start), 15) +
           ") AND  (JD<=" + FormatGeneral(DecimalYearToJD(state_.Stop), 15) + ")) ";
}

std::string EventTable::BodyCondition() const {
    if (spec_->BodyCodeLow < 0) return {};
    std::string list;
    for (int code = spec_->BodyCodeLow; code <= spec_->BodyCodeHigh; ++code) {
        if (!state_.Bodies.Contains(code)) continue;
        if (!list.empty()) list += ',';
        list += std::to_string(code);
    }
    return list.empty() ? std::string() : "AND (Body IN (" + list + ")) ";
}

namespace {

std::string CodeList(const std::vector<int>& codes) {
    std::string list;
    for (int code : codes) {
        if (!list.empty()) list += ',';
        list += std::to_string(code);
    }
    return list;
}

std::string PairsCondition(const TBodyCombinations& pairs) {
    std::string sql = "AND (";
    for (const auto& pair : kBodyPairs)
        if (pairs.Contains(pair.Code))
            sql += "((BODY1=" + std::to_string(pair.Body1) + ") AND (BODY2=" + std::to_string(pair.Body2) +
                   ")) OR ";
    return sql + "(BODY1=-1))";
}

std::string EclipseCondition(const TTableSpec& definition, const TTableState& state) {
    std::string terms;
    for (TEclTypeItems item : definition.EclTypeItems) {
        if (!state.EclTypes.Contains(item)) continue;
        if (!terms.empty()) terms += " OR ";
        terms += "(ECLTYPE LIKE '";
        terms += EclTypeLetter(item);
        terms += "%')";
    }
    std::string sql;
    if (!terms.empty()) sql += "AND (" + terms + ") ";
    if (state.Saros >= -13) sql += "AND ( SAROSNUM = " + std::to_string(state.Saros) + ") ";
    return sql;
}

}  // namespace

std::string EventTable::SelectionCondition() const {
    if (const int* kind = SelectionKindValue(state_, spec_->Selection)) {
        const bool listed = *kind >= 0 && *kind < static_cast<int>(spec_->KindConditions.size());
        return listed ? spec_->KindConditions[static_cast<std::size_t>(*kind)] : std::string();
    }
    switch (spec_->Selection) {
        case TSelectionKind::Phases:
            return state_.Phases.Empty() ? std::string()
                                         : " AND (TYPE IN (" + CodeList(state_.Phases.Codes()) + "))";
        case TSelectionKind::Pairs:
            return PairsCondition(state_.Pairs);
        case TSelectionKind::SolarEclipses:
        case TSelectionKind::LunarEclipses:
            return EclipseCondition(*spec_, state_);
        default:
            return {};
    }
}

void EventTable::AddListener(TEventTableListener* listener) {
    if (listener != nullptr && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void EventTable::RemoveListener(TEventTableListener* listener) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

void EventTable::NotifyAboutToChange() {
    if (updateDepth_ > 0) return;
    for (TEventTableListener* l : listeners_) l->ResultAboutToChange(*this);
}

void EventTable::NotifyChanged() {
    if (updateDepth_ > 0) return;
    for (TEventTableListener* l : listeners_) l->ResultChanged(*this);
}

void EventTable::BeginUpdate() {
    NotifyAboutToChange();
    if (updateDepth_++ == 0) rowMovedInUpdate_ = false;
}

void EventTable::EndUpdate() {
    if (updateDepth_ == 0) return;
    if (--updateDepth_ > 0) return;
    NotifyChanged();
    if (rowMovedInUpdate_) {
        rowMovedInUpdate_ = false;
        for (TEventTableListener* l : listeners_) l->CurrentRowChanged(*this);
    }
}

void EventTable::NotifyCellsChanged() {
    NotifyAboutToChange();
    NotifyChanged();
}

void EventTable::CalculateWithoutRows() {
    sql_ = BuildStatement();
    NotifyAboutToChange();
    result_ = TEventResult{};
    current_ = 0;
    holdsRows_ = false;
    shown_ = state_;
    NotifyChanged();
    // A statement the database refuses fails here, before an export has written anything.
    if (db_ != nullptr) db_->CheckStatement(sql_, spec_->StoredFields);
}

void EventTable::ForEachRowBatch(const std::function<void()>& each, int batchRows) {
    if (holdsRows_ || db_ == nullptr) {
        each();
        return;
    }
    // The batch stands in the result's place while `each` reads it; the swap back also happens
    // when anything throws.
    struct Restore {
        TEventResult& result;
        TEventResult kept;
        ~Restore() { std::swap(result, kept); }
    } restore{result_, {}};
    std::swap(restore.result, restore.kept);
    db_->QueryBatches(sql_, spec_->StoredFields, batchRows, [&](const TEventResult& batch) {
        // The batch is the database's; its columns are copied into the result's place, whose
        // room is kept from batch to batch.
        result_ = ApplyLocal(batch, false);
        each();
    });
}

void EventTable::Calculate() {
    sql_ = BuildStatement();
    // The rows are read, filtered and ordered before the listeners hear of it: a view keeps its
    // old rows while a long local computation shows its progress.
    TEventResult fresh;
    std::exception_ptr failure;
    if (db_ != nullptr) {
        try {
            fresh = ApplyLocal(db_->Query(sql_, spec_->StoredFields), true);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    NotifyAboutToChange();
    current_ = 0;
    holdsRows_ = true;
    // A rejected statement leaves the result empty; the listeners still hear that it changed.
    result_ = failure ? TEventResult{} : std::move(fresh);
    if (!failure) {
        if (result_.RowCount() > 0) position_ = RowYear(0);
        shown_ = state_;
    }
    NotifyChanged();
    if (failure) std::rethrow_exception(failure);
}

// ---------------------------------------------------------------- rows

void EventTable::SetCurrent(int row) {
    current_ = row;
    position_ = RowYear(row);
    if (updateDepth_ > 0) {
        rowMovedInUpdate_ = true;
        return;
    }
    for (TEventTableListener* l : listeners_) l->CurrentRowChanged(*this);
}

bool EventTable::MoveToRecord(int recNo) {
    if (recNo < 1 || recNo > RowCount()) return false;
    SetCurrent(recNo - 1);
    return true;
}

void EventTable::First() {
    if (RowCount() > 0) SetCurrent(0);
}

void EventTable::Last() {
    if (RowCount() > 0) SetCurrent(RowCount() - 1);
}

double EventTable::RowKey(int row) const {
    return result_.Real(keyField_, row);
}

namespace {

// A stored value as exact text: reals with the shortest text that reads back to the same bits.
std::string StoredValueText(const TEventResult& result, TFieldType type, int field, int row) {
    switch (type) {
        case TFieldType::Real: {
            char buffer[32];
            const auto end = std::to_chars(buffer, buffer + sizeof buffer, result.Real(field, row)).ptr;
            return std::string(buffer, end);
        }
        case TFieldType::Integer:
            return std::to_string(result.Integer(field, row));
        case TFieldType::Text:
            break;
    }
    return std::string(result.Text(field, row));
}

}  // namespace

TRowMark EventTable::CurrentRowMark() const {
    TRowMark mark;
    if (RowCount() == 0) return mark;
    for (int f = 0; f < result_.FieldCount(); ++f)
        mark.Values.push_back(StoredValueText(result_, spec_->StoredFields[static_cast<std::size_t>(f)].Type, f,
                                              current_));
    mark.Key = RowKey(current_);
    mark.Valid = true;
    return mark;
}

void EventTable::MoveToMark(const TRowMark& mark) {
    const int rows = RowCount();
    if (!mark.Valid || rows == 0) return;
    const auto holds = [&](int row) {
        if (static_cast<std::size_t>(result_.FieldCount()) != mark.Values.size()) return false;
        for (int f = 0; f < result_.FieldCount(); ++f) {
            if (StoredValueText(result_, spec_->StoredFields[static_cast<std::size_t>(f)].Type, f, row) !=
                mark.Values[static_cast<std::size_t>(f)])
                return false;
        }
        return true;
    };
    int found = current_ < rows && holds(current_) ? current_ : -1;
    for (int row = 0; found < 0 && row < rows; ++row)
        if (holds(row)) found = row;
    if (found < 0) {
        // The event left the result: the nearest instant, in whatever order the rows stand.
        found = 0;
        for (int row = 1; row < rows; ++row)
            if (std::fabs(RowKey(row) - mark.Key) < std::fabs(RowKey(found) - mark.Key)) found = row;
    }
    if (found != current_) SetCurrent(found);
}

void EventTable::CalculateKeepingRow() {
    const TRowMark mark = CurrentRowMark();
    Calculate();
    MoveToMark(mark);
}

double EventTable::RowYear(int row) const {
    if (spec_->TimeField == TTimeField::Year) return RowKey(row);
    return static_cast<double>(JDToDecimalYear(RowKey(row)));
}

// ---------------------------------------------------------------- headers

std::string_view EventTable::HeaderText(int column) const {
    if (column < 0 || column >= ColumnCount()) return {};
    return spec_->Columns[static_cast<std::size_t>(column)].Header;
}

std::vector<THeaderGroup> EventTable::HeaderGroups() const {
    std::vector<THeaderGroup> groups = spec_->HeaderGroups;
    const TKindCaption& byKind = spec_->KindCaption;
    const int* kind = SelectionKindValue(shown_, spec_->Selection);
    if (byKind.GroupFirstColumn < 0 || kind == nullptr) return groups;
    const bool listed = *kind >= 0 && *kind < static_cast<int>(byKind.Captions.size());
    for (auto& g : groups)
        if (g.FirstColumn == byKind.GroupFirstColumn)
            g.Caption = listed ? byKind.Captions[static_cast<std::size_t>(*kind)] : std::string_view();
    return groups;
}

bool EventTable::ColumnVisible(int column) const {
    if (column < 0 || column >= ColumnCount()) return false;
    // The station columns follow the query, not a selection that was only stored since.
    const TStationColumns& st = spec_->Stations;
    if (column < st.First || column > st.Last) return true;
    const int* kind = SelectionKindValue(shown_, spec_->Selection);
    if (kind != nullptr && *kind == st.HiddenWithKind) return false;
    if (st.Bodies.Empty()) return true;
    for (int code : st.Bodies.Codes())
        if (shown_.Bodies.Contains(code)) return true;
    return false;
}

// ---------------------------------------------------------------- status bar

std::array<std::string, 4> EventTable::StatusTexts() const {
    std::array<std::string, 4> panels;
    if (RowCount() == 0)
        panels[0] = "no records found";
    else
        panels[0] = "rec. " + std::to_string(RecNo()) + " of " + std::to_string(RowCount());
    panels[1] = FormatFixed(state_.Start, 2) + " - " + FormatFixed(state_.Stop, 2);
    const auto blank = state_.Order.find(' ');
    if (localOrder_ >= 0 && localOrder_ < LocalColumnCount()) {
        panels[2] = std::string(LocalColumn(localOrder_).Header) + (localDescending_ ? " (desc)" : " (asc)");
    } else if (blank != std::string::npos) {
        const std::string_view order = state_.Order;
        panels[2] = std::string(StatusCaption(*spec_, order.substr(0, blank))) + " (" +
                    std::string(order.substr(blank + 1, 4)) + ")";
    }
    panels[3] = state_.UseET ? "TD" : "UT";
    return panels;
}

std::array<std::vector<std::string>, 5> StatusPanelCaptions(const TTableSpec& definition) {
    std::array<std::vector<std::string>, 5> captions;
    captions[0] = {"no records found", "rec. 888888 of 888888"};
    captions[1] = {"-3000.00 - -3000.00"};
    for (const TStatusCaption& c : definition.StatusCaptions)
        captions[2].push_back(std::string(c.Caption) + " (desc)");
    captions[3] = {"UT", "TD"};
    return captions;
}

// ---------------------------------------------------------------- interaction

bool EventTable::HeaderClick(int column) {
    if (column >= ColumnCount() && column < GridColumnCount()) {
        const int i = column - ColumnCount();
        SetLocalOrder(i, localOrder_ == i && !localDescending_);
        return true;
    }
    const std::string_view field = HeaderSortField(*spec_, column);
    if (field.empty()) return false;
    if (spec_->HeaderClickTogglesOrder) {
        const std::string ascending = std::string(field) + " asc";
        SetOrder(state_.Order == ascending ? std::string(field) + " desc" : ascending);
        return true;
    }
    const std::string_view old = state_.Order;
    const auto blank = old.find(' ');
    const std::string_view oldField = old.substr(0, blank);
    std::string direction =
        blank == std::string_view::npos ? std::string() : std::string(old.substr(blank + 1, 4));
    if (field == oldField) direction = direction == "asc" ? "desc" : "asc";
    SetOrder(std::string(field) + " " + direction);
    return true;
}

void EventTable::LocatePosition(double year) {
    if (year < state_.Start || year > state_.Stop) {
        if (spec_->LocateRule == TLocateRule::CenturyOfYear) {
            const double first = std::floor(year / 100.0) * 100.0;
            state_.Start = first;
            state_.Stop = first + 100.0;
        } else {
            const double centre = static_cast<double>(RoundHalfEven(year / 100.0L)) * 100.0;
            state_.Start = centre - 100.0;
            state_.Stop = centre + 100.0;
        }
    }
    state_.Start = std::clamp(state_.Start, -3000.0L, 3000.0L);
    state_.Stop = std::clamp(state_.Stop, -3000.0L, 3000.0L);
    const double target =
        spec_->TimeField == TTimeField::Year ? year : static_cast<double>(DecimalYearToJD(year));
    state_.Order = std::string(spec_->InitialOrder);
    localOrder_ = -1;
    Calculate();

    const int rows = RowCount();
    if (rows < 2) return;
    if (!(RowKey(0) < target)) return;  // the first row stays current
    int found = rows - 1;
    for (int i = 1; i < rows; ++i) {
        const double prev = RowKey(i - 1);
        const double cur = RowKey(i);
        if (prev <= target && cur >= target) {
            // The later row wins a tie; the earlier one only when strictly nearer.
            found = (target - prev < cur - target) ? i - 1 : i;
            break;
        }
    }
    SetCurrent(found);
}

void EventTable::CopySelection(const TTableState& selection) {
    if (const int* kind = SelectionKindValue(selection, spec_->Selection)) {
        if (spec_->Selection == TSelectionKind::BodiesSide)
            SetElongation(*kind);  // ignores what the window does not know
        else
            *SelectionKindValue(state_, spec_->Selection) = *kind;
    }
    switch (spec_->Selection) {
        case TSelectionKind::Phases:
            state_.Phases = selection.Phases;
            break;
        case TSelectionKind::Pairs:
            state_.Pairs = selection.Pairs;
            break;
        case TSelectionKind::SolarEclipses:
        case TSelectionKind::LunarEclipses:
            state_.EclTypes = selection.EclTypes;
            state_.Saros = selection.Saros;
            break;
        case TSelectionKind::TimeRange:
            break;
        default:  // the four body selections
            state_.Bodies = selection.Bodies;
            break;
    }
    state_.SeenOnly = selection.SeenOnly;
}

void EventTable::ApplyDataSelection(const TTableState& selection) {
    const double remembered = position_;
    long double start = selection.Start;
    long double stop = selection.Stop;
    CheckTimeRange(start, stop);
    state_.Start = start;
    state_.Stop = stop;
    CopySelection(selection);
    Calculate();
    if (remembered >= state_.Start && remembered <= state_.Stop) SetPosition(remembered);
}

}  // namespace corvane

namespace corvane {

// ---------------------------------------------------------------- seen from the place

void EventTable::SetLocalSky(TLocalSky* sky) {
    if (sky == localSky_) return;
    NotifyAboutToChange();
    localSky_ = sky;
    localError_.clear();
    if (sky == nullptr) localOrder_ = -1;
    NotifyChanged();
}

int EventTable::LocalColumnCount() const {
    return localSky_ == nullptr ? 0 : static_cast<int>(LocalColumns(Number()).size());
}

const TLocalColumn& EventTable::LocalColumn(int i) const {
    return LocalColumns(Number()).at(static_cast<std::size_t>(i));
}

std::string_view EventTable::LocalHeaderText(int i) const {
    if (i < 0 || i >= LocalColumnCount()) return {};
    const TLocalColumn& c = LocalColumn(i);
    return shown_.UseET && !c.HeaderTD.empty() ? c.HeaderTD : c.Header;
}

std::string EventTable::LocalGroupCaption() const {
    return localSky_ == nullptr ? std::string() : localSky_->GroupCaption();
}

TLocalEvent EventTable::EventOf(const TEventResult& result, int row, int instantAt, int bodyAt,
                                int bodyCode) const {
    TLocalEvent e;
    e.JdTT = result.Real(instantAt, row);
    e.DeltaTDays = static_cast<double>(static_cast<long double>(e.JdTT) - deltaT_.TDToUT(e.JdTT));
    e.Body = bodyAt >= 0 ? static_cast<int>(result.Integer(bodyAt, row)) : bodyCode;
    e.UseET = state_.UseET;
    return e;
}

TLocalValue EventTable::ValueIn(const TEventResult& result, int row, int i) const {
    const TLocalColumn& c = LocalColumn(i);
    try {
        return c.Value(*localSky_, EventOf(result, row, c.InstantAt, c.BodyAt, c.BodyCode), c);
    } catch (const Error& e) {
        localError_ = e.what();
        return {};
    }
}

TLocalValue EventTable::LocalValue(int row, int i) const {
    if (row < 0 || row >= RowCount() || i < 0 || i >= LocalColumnCount()) return {};
    return ValueIn(result_, row, i);
}

bool EventTable::SeenIn(const TEventResult& result, int row) const {
    const TSeenRule& rule = LocalSeenRule(Number());
    if (rule.Kind == TSeenKind::None) return false;
    TLocalEvent e = EventOf(result, row, rule.InstantAt, rule.BodyAt, rule.BodyCode);
    if (rule.Body2At >= 0) e.Body2 = static_cast<int>(result.Integer(rule.Body2At, row));
    try {
        return LocalEventSeen(rule.Kind, *localSky_, e);
    } catch (const Error& err) {
        localError_ = err.what();
        return false;
    }
}

std::string EventTable::SeenFilterCaption() const {
    if (localSky_ == nullptr || LocalSeenRule(Number()).Kind == TSeenKind::None) return {};
    return "Only events seen " + localSky_->GroupCaption().substr(5);
}

bool EventTable::RowSeen(int row) const {
    if (localSky_ == nullptr || row < 0 || row >= RowCount()) return false;
    return SeenIn(result_, row);
}

void EventTable::SetLocalOrder(int i, bool descending) {
    localOrder_ = i >= 0 && i < LocalColumnCount() ? i : -1;
    localDescending_ = descending;
    Calculate();
}

TEventResult EventTable::ApplyLocal(TEventResult fresh, bool order) {
    if (localSky_ == nullptr) return fresh;
    const int rows = fresh.RowCount();
    const auto step = [&](int done) { return !localProgress_ || localProgress_(done, rows); };
    if (state_.SeenOnly && LocalSeenRule(Number()).Kind != TSeenKind::None) {
        std::vector<int> kept;
        bool cancelled = false;
        for (int r = 0; r < rows && !cancelled; ++r) {
            if (SeenIn(fresh, r)) kept.push_back(r);
            cancelled = !step(r + 1);
        }
        if (cancelled) {
            state_.SeenOnly = false;
            localNotice_ = "The search for the events seen " + localSky_->GroupCaption().substr(5) +
                           " was cancelled: the table lists all events of the selection.";
        } else {
            fresh = fresh.Rows(kept);
        }
    }
    if (!order || localOrder_ < 0 || localOrder_ >= LocalColumnCount()) return fresh;
    const int n = fresh.RowCount();
    std::vector<double> values(static_cast<std::size_t>(n));
    for (int r = 0; r < n; ++r) {
        values[static_cast<std::size_t>(r)] = ValueIn(fresh, r, localOrder_).Number;
        if (!(localProgress_ ? localProgress_(r + 1, n) : true)) {
            const std::string_view field = std::string_view(state_.Order).substr(0, state_.Order.find(' '));
            localNotice_ = "Sorting by " + std::string(LocalColumn(localOrder_).Caption) +
                           " was cancelled: the table is ordered by " +
                           std::string(StatusCaption(*spec_, field)) + ".";
            localOrder_ = -1;
            return fresh;
        }
    }
    std::vector<int> rowsInOrder(static_cast<std::size_t>(n));
    for (int r = 0; r < n; ++r) rowsInOrder[static_cast<std::size_t>(r)] = r;
    const bool down = localDescending_;
    std::stable_sort(rowsInOrder.begin(), rowsInOrder.end(), [&](int a, int b) {
        const double va = values[static_cast<std::size_t>(a)], vb = values[static_cast<std::size_t>(b)];
        if (std::isnan(va) || std::isnan(vb)) return !std::isnan(va) && std::isnan(vb);
        return down ? va > vb : va < vb;
    });
    return fresh.Rows(rowsInOrder);
}

std::string EventTable::GridCell(int row, int column) const {
    return column < ColumnCount() ? Cell(row, column) : LocalCell(row, column - ColumnCount());
}

}  // namespace corvane
