#include "timecore/data_series.hpp"

#include "timecore/error.hpp"
#include "timecore/number_text.hpp"

namespace corvane {

std::string TDataItem::AsString() const {
    std::string text = FormatGeneral(FValue, 15);
    if (FOnUserFormat) FOnUserFormat(*this, FValue, text);
    return text;
}

TSimpleDataSeries::TSimpleDataSeries(std::uint32_t ID) : FID(ID) {}

void TSimpleDataSeries::UserFormat(const TDataItem&, long double, std::string&) const {}

void TSimpleDataSeries::Add(long double Value) {
    Append(std::make_unique<TDataItem>(Value));
}

void TSimpleDataSeries::Append(std::unique_ptr<TDataItem> Item) {
    FItems.push_back(std::move(Item));
}

void TSimpleDataSeries::Clear() {
    FItems.clear();
    FFirstIdx = 0;
    FCaption.clear();
}

const TDataItem& TSimpleDataSeries::DataItems(std::int32_t i) const {
    if (i < FFirstIdx || i > LastIdx()) throw Error("Index out of range (" + std::to_string(i) + ").");
    return *FItems[static_cast<std::size_t>(i - FFirstIdx)];
}

TTimeSeries::TTimeSeries(std::uint32_t ID) : TSimpleDataSeries(ID), FD(std::make_unique<TDate>()) {
    FD->SetTimeShift(0);
    FD->SetShowSeconds(false);
}

void TTimeSeries::UserFormat(const TDataItem&, long double Value, std::string& ValStr) const {
    // The working date object takes the instant and gives the text in the series' time shift.
    FD->SetJD(Value);
    ValStr = FD->AsString();
}

void TTimeSeries::Add(long double Value) {
    if (!(Value >= FAllowedJDMin && Value <= FAllowedJDMax))
        throw Error("Value to be added (" + FormatFixed(Value, 2) + ") is out of range (" +
                    FormatFixed(MinJD, 2) + " .. " + FormatFixed(MaxJD, 2) + ").");
    Append(std::make_unique<TDataItem>(Value, [this](const TDataItem& Sender, long double V,
                                                     std::string& Text) { UserFormat(Sender, V, Text); }));
}

void TTimeSeries::AddAsStr(const std::string& Value) {
    long double x = 0;
    if (ParseNumber(Value, x)) {
        if (x < FAllowedJDMin) x = DecimalYearToJD(x);  // a decimal year
        try {
            Add(x);
            return;
        } catch (const Error&) {
            // not an instant in range: try it as a date text
        }
    }
    const TDate saved = *FD;
    try {
        FD->SetAsString(Value);
        Add(FD->JD());
        return;
    } catch (const Error&) {
        *FD = saved;  // a failed call leaves the series as it was
    }
    throw Error("Invalid date/time statement.");
}

void TTimeSeries::SetTimeShift(std::int32_t Value) {
    if (Value < -MaxTimeShift || Value > MaxTimeShift) throw Error("Time shift value out of range.");
    FTimeShift = Value;
    FD->SetTimeShift(Value);
}

void TTimeSeries::SetShowSeconds(bool Value) {
    FShowSeconds = Value;
    FD->SetShowSeconds(Value);
}

}  // namespace corvane
