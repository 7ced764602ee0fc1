#include "timecore/data_series.hpp"

#include "timecore/error.hpp"

namespace corvane {
std::string TDataItem::AsString() const { throw Error("not implemented"); }
TSimpleDataSeries::TSimpleDataSeries(std::uint32_t ID) : FID(ID) {}
void TSimpleDataSeries::UserFormat(const TDataItem&, long double, std::string&) const {}
void TSimpleDataSeries::Add(long double) { throw Error("not implemented"); }
void TSimpleDataSeries::Clear() { throw Error("not implemented"); }
const TDataItem& TSimpleDataSeries::DataItems(std::int32_t) const { throw Error("not implemented"); }
void TSimpleDataSeries::Append(std::unique_ptr<TDataItem>) { throw Error("not implemented"); }
TTimeSeries::TTimeSeries(std::uint32_t ID) : TSimpleDataSeries(ID) {}
void TTimeSeries::UserFormat(const TDataItem&, long double, std::string&) const { throw Error("not implemented"); }
void TTimeSeries::Add(long double) { throw Error("not implemented"); }
void TTimeSeries::AddAsStr(const std::string&) { throw Error("not implemented"); }
void TTimeSeries::SetTimeShift(std::int32_t) { throw Error("not implemented"); }
void TTimeSeries::SetShowSeconds(bool) { throw Error("not implemented"); }
}  // namespace corvane
