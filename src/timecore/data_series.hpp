#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "timecore/date.hpp"
#include "timecore/delta_t.hpp"
#include "timecore/formatting.hpp"

namespace corvane {

class TDataItem;

// Formatting hook: may replace the default text ValStr of an item with the given value.
using TUserFormatEvent = std::function<void(const TDataItem& Sender, long double Value, std::string& ValStr)>;

// One value with a text form that a hook may replace.
class TDataItem {
  public:
    explicit TDataItem(long double Value, TUserFormatEvent OnUserFormat = {})
        : FValue(Value), FOnUserFormat(std::move(OnUserFormat)) {}
    virtual ~TDataItem() = default;

    virtual long double Value() const { return FValue; }
    virtual void SetValue(long double Value) { FValue = Value; }
    // The value in general format with up to 15 significant digits, passed through the hook.
    virtual std::string AsString() const;

  private:
    long double FValue;
    TUserFormatEvent FOnUserFormat;
};

// An indexed series of data items that owns them; items are addressed FirstIdx..LastIdx.
// Not copyable or movable: its items' hooks refer back to it.
class TSimpleDataSeries {
  public:
    explicit TSimpleDataSeries(std::uint32_t ID);
    virtual ~TSimpleDataSeries() = default;
    TSimpleDataSeries(const TSimpleDataSeries&) = delete;
    TSimpleDataSeries& operator=(const TSimpleDataSeries&) = delete;

    // Does nothing here; a specialisation replaces the text of its items.
    virtual void UserFormat(const TDataItem& Sender, long double Value, std::string& ValStr) const;
    // Appends an item without hook.
    virtual void Add(long double Value);
    // Frees every item; FirstIdx 0, caption empty.
    virtual void Clear();

    // Item with index i, FirstIdx <= i <= LastIdx (throws corvane::Error otherwise).
    const TDataItem& DataItems(std::int32_t i) const;
    std::int32_t Count() const noexcept { return static_cast<std::int32_t>(FItems.size()); }
    std::int32_t FirstIdx() const noexcept { return FFirstIdx; }
    void SetFirstIdx(std::int32_t Value) noexcept { FFirstIdx = Value; }
    std::int32_t LastIdx() const noexcept { return FFirstIdx + Count() - 1; }

    const std::string& Caption() const noexcept { return FCaption; }
    void SetCaption(const std::string& Value) { FCaption = Value; }
    bool Visible() const noexcept { return FVisible; }
    void SetVisible(bool Value) noexcept { FVisible = Value; }
    std::uint32_t ID() const noexcept { return FID; }

  protected:
    void Append(std::unique_ptr<TDataItem> Item);

  private:
    std::string FCaption;
    bool FVisible = true;
    std::uint32_t FID;
    std::int32_t FFirstIdx = 0;
    std::vector<std::unique_ptr<TDataItem>> FItems;
};

// A series of instants (JDs) for the hand-over: checks them against the supported span, accepts
// them as texts, and writes each as the date/time text of its working date object.
class TTimeSeries : public TSimpleDataSeries {
  public:
    // TimeScale tsTD, TimeShift 0, Format dtfDateTime, ShowSeconds false, allowed 625673.5..2816787.5.
    explicit TTimeSeries(std::uint32_t ID);

    // Item text: the instant's date/time text in TimeShift, with seconds if ShowSeconds.
    void UserFormat(const TDataItem& Sender, long double Value, std::string& ValStr) const override;
    // Appends an instant; throws "Value to be added (%f) is out of range (%f .. %f)." outside the span.
    void Add(long double Value) override;
    // Appends an instant given as a text: a number (a JD, or a decimal year when below AllowedJDMin)
    // or a date/time text read in TimeShift. Throws "Invalid date/time statement.".
    void AddAsStr(const std::string& Value);

    TTimeScale TimeScale() const noexcept { return FTimeScale; }
    void SetTimeScale(TTimeScale Value) noexcept { FTimeScale = Value; }
    std::int32_t TimeShift() const noexcept { return FTimeShift; }
    // Throws "Time shift value out of range." outside -46801..46801.
    void SetTimeShift(std::int32_t Value);
    bool ShowSeconds() const noexcept { return FShowSeconds; }
    void SetShowSeconds(bool Value);
    TDateTimeFmt Format() const noexcept { return FFormat; }
    void SetFormat(TDateTimeFmt Value) noexcept { FFormat = Value; }
    long double AllowedJDMin() const noexcept { return FAllowedJDMin; }
    void SetAllowedJDMin(long double Value) noexcept { FAllowedJDMin = Value; }
    long double AllowedJDMax() const noexcept { return FAllowedJDMax; }
    void SetAllowedJDMax(long double Value) noexcept { FAllowedJDMax = Value; }
    const TDate& D() const noexcept { return *FD; }

  private:
    std::unique_ptr<TDate> FD;  // working date object; mutable through the pointer for UserFormat
    TTimeScale FTimeScale = tsTD;
    std::int32_t FTimeShift = 0;
    bool FShowSeconds = false;
    long double FAllowedJDMin = MinJD;
    long double FAllowedJDMax = MaxJD;
    TDateTimeFmt FFormat = dtfDateTime;
};

}  // namespace corvane
