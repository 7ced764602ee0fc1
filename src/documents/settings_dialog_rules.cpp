#include "documents/settings_dialog_rules.hpp"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <system_error>
#include <utility>

#include "timecore/ascii_text.hpp"

namespace corvane {

namespace fs = std::filesystem;

namespace {

// The item a radio group selects for an index: beyond the last the last, below 0 none.
int RadioItem(int index, int count) {
    if (index < 0) return -1;
    return std::min(index, count - 1);
}

}  // namespace

// ---- "Formatting" ----

void TFormattingDlgRules::SetAngleFormat(TAngleFormat value) {
    angleFormat_ = value;
    angleItem_ = RadioItem(value, static_cast<int>(kAngleItems.size()));
}

void TFormattingDlgRules::SetDateTimeFmt(TDateTimeFmt value) {
    dateTimeFmt_ = value;
    dateTimeItem_ = RadioItem(value, static_cast<int>(kDateTimeItems.size()));
}

void TFormattingDlgRules::ClickAngleItem(int item) {
    if (item >= 0 && item < static_cast<int>(kAngleItems.size())) angleItem_ = item;
}

void TFormattingDlgRules::ClickDateTimeItem(int item) {
    if (item >= 0 && item < static_cast<int>(kDateTimeItems.size())) dateTimeItem_ = item;
}

void TFormattingDlgRules::OK() {
    if (dateTimeItem_ >= 0) dateTimeFmt_ = kDateTimeCodes[static_cast<std::size_t>(dateTimeItem_)];
    if (angleItem_ >= 0) angleFormat_ = static_cast<TAngleFormat>(angleItem_);
}

// ---- "delta T" ----

TDeltaTDlgRules::TDeltaTDlgRules(TDeltaTState& deltaT, std::string deltaTDir)
    : deltaT_(deltaT), dirs_{std::move(deltaTDir)} {}

TDeltaTDlgRules::TDeltaTDlgRules(TDeltaTState& deltaT, std::string deltaTDir, std::string installedDir)
    : deltaT_(deltaT), dirs_{std::move(deltaTDir)} {
    if (!installedDir.empty() && installedDir != dirs_.front()) dirs_.push_back(std::move(installedDir));
}

TDeltaTDlgRules::~TDeltaTDlgRules() = default;

std::string TDeltaTDlgRules::CheckBoxCaption() const {
    return "from 1620 use internal delta T table  (v" + std::string(deltaT_.BuiltInVersion()) + ")";
}

void TDeltaTDlgRules::Show() {
    std::vector<std::pair<std::string, std::string>> found;  // name, full path
    for (const std::string& dir : dirs_) {
        std::error_code ec;
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            std::error_code typeError;
            if (name.empty() || name.front() == '.' || !it->is_regular_file(typeError)) continue;
            const bool hidden = std::any_of(found.begin(), found.end(), [&](const auto& f) { return f.first == name; });
            if (!hidden) found.emplace_back(name, (fs::path(dir) / name).string());
        }
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return LessIgnoringCase(a.first, b.first); });
    files_.clear();
    filePaths_.clear();
    for (auto& [name, path] : found) {
        files_.push_back(std::move(name));
        filePaths_.push_back(std::move(path));
    }
    atOpening_ = std::make_unique<TDeltaTState>(deltaT_);
    SelectFileInUse();
}

// The file in use is selected when it lies in the folder; otherwise nothing is, and OK reloads it.
void TDeltaTDlgRules::SelectFileInUse() {
    deltaTFile_ = deltaT_.DeltaTTable().FileName;
    selected_ = -1;
    if (deltaTFile_.empty()) return;
    const fs::path inUse = fs::path(deltaTFile_).lexically_normal();
    for (std::size_t i = 0; i < files_.size(); ++i)
        if (fs::path(filePaths_[i]).lexically_normal() == inUse) {
            selected_ = static_cast<int>(i);
            return;
        }
}

void TDeltaTDlgRules::ClickFile(std::size_t index) {
    if (index >= files_.size()) return;
    selected_ = static_cast<int>(index);
    deltaTFile_ = filePaths_[index];
}

void TDeltaTDlgRules::ClickInternalTable(bool checked) {
    deltaT_.SetUseInternalDeltaTTable(checked);
}

std::optional<std::string> TDeltaTDlgRules::OK() {
    std::string message;
    try {
        deltaT_.LoadDeltaTTable(deltaTFile_);
        return std::nullopt;
    } catch (const std::exception& e) {
        message = e.what();
    }
    // The loader has emptied the user table: the source found at opening comes back, with the
    // switch as the user left it.
    if (atOpening_) {
        const bool useInternal = deltaT_.UseInternalDeltaTTable();
        deltaT_ = *atOpening_;
        deltaT_.SetUseInternalDeltaTTable(useInternal);
    }
    SelectFileInUse();
    return message;
}

std::optional<std::string> TDeltaTDlgRules::DoubleClickFile(std::size_t index) {
    ClickFile(index);
    return OK();
}

// ---- "Corvane Ephemeris Installation" ----

TZRStatusLine ZRStatusLine(ZRCheckResult result) {
    switch (result) {
        case zrFound:
            return {"Corvane Ephemeris installation has been found.", kStatusBlack};
        case zrTooOld:
            return {"Corvane Ephemeris v4.0 or higher is required.", kStatusRed};
        case zrNotFound:
            break;
    }
    return {"Corvane Ephemeris installation has NOT been found.", kStatusRed};
}

TPathToZRDlgRules::TPathToZRDlgRules(const TCompanionLookup& lookup) : lookup_(lookup) {
    FieldTextChanged(std::string());
}

void TPathToZRDlgRules::SetAutoDetectPathToZR(bool value) {
    autoDetect_ = value;
    if (autoDetectBox_ != value) ClickAutoDetect(value);
}

void TPathToZRDlgRules::SetZRInstallationPath(std::string path) {
    AddTrailingBackslash(path);
    FieldTextChanged(path);
}

void TPathToZRDlgRules::ClickAutoDetect(bool checked) {
    autoDetectBox_ = checked;
    autoDetect_ = checked;
    if (checked) SetZRInstallationPath(DetectZRInstallation(lookup_));
}

void TPathToZRDlgRules::FieldTextChanged(std::string text) {
    fieldText_ = std::move(text);
    path_ = fieldText_;
    AddTrailingBackslash(path_);
    status_ = CheckZRInstallation(path_);
    problem_ = status_ == zrFound ? ZRTemporaryProblem(path_) : std::string();
}

TZRStatusLine TPathToZRDlgRules::StatusLine() const {
    if (!problem_.empty()) return {problem_, kStatusRed};
    return ZRStatusLine(status_);
}

}  // namespace corvane
