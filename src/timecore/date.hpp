#pragma once

#include <cstdint>
#include <string>

#include "timecore/calendar.hpp"

namespace corvane {

// Most seconds a time shift may hold in either direction.
inline constexpr std::int32_t MaxTimeShift = 46801;

// One instant as a JD with its calendar fields in local time (JD time + TimeShift) and its text.
// Every failed change throws corvane::Error and leaves the object as it was.
class TDate {
  public:
    // TimeShift 0, ShowSeconds true, JD 2451544.5 (1 January 2000 0h).
    TDate();

    long double JD() const noexcept { return FJD; }
    // Throws "Julian date out of range (%f)." outside MinJD..MaxJD.
    void SetJD(long double Value);

    std::int32_t TimeShift() const noexcept { return FTimeShift; }
    // Throws "Time shift out of range (%d)." outside -46801..46801; the JD stays.
    void SetTimeShift(std::int32_t Value);

    bool ShowSeconds() const noexcept { return FShowSeconds; }
    void SetShowSeconds(bool Value) noexcept { FShowSeconds = Value; }

    // Calendar fields of the local time; Year in ASTRONOMICAL numbering (0 = 1 BC).
    std::int32_t Year() const noexcept { return FYear; }
    std::int32_t Month() const noexcept { return FMonth; }
    std::int32_t Day() const noexcept { return FDay; }
    std::int32_t Hour() const noexcept { return FHour; }
    std::int32_t Minute() const noexcept { return FMinute; }
    std::int32_t Second() const noexcept { return FSecond; }
    // The instant as a decimal year (astronomical).
    long double Epoch() const noexcept { return FEpoch; }

    // Sets the instant from a local calendar date (Year astronomical). Years 2999 BC .. AD 3000.
    // Throws "Year out of range (%d).", "Impossible month number (%d).", "Impossible day number (%d).",
    // "Impossible date (%d-%d-%d).". Hour, minute and second are not checked.
    void SetCalendarDate(std::int32_t Year, std::int32_t Month, std::int32_t Day, std::int32_t Hour,
                         std::int32_t Minute, std::int32_t Second);

    // "2000-01-01  12:00:00" (without ":ss" when ShowSeconds is false), local time.
    std::string AsString() const;
    // Reads a local date/time text (an " (DST)" is ignored). Throws "Can not convert string to date (%s).".
    void SetAsString(const std::string& Value);

  private:
    void Refresh() noexcept;

    long double FJD = 0;
    long double FEpoch = 0;
    std::int32_t FDay = 0, FMonth = 0, FYear = 0;
    std::int32_t FMinute = 0, FHour = 0;
    std::int32_t FTimeShift = 0;
    std::int32_t FSecond = 0;
    bool FShowSeconds = true;
};

// A geographic place with its weather and time zone, carried to the ephemeris hand-over.
// Plain value; the setters only store.
class TObserverData {
  public:
    long double Pressure() const noexcept { return FPressure; }  // hPa
    void SetPressure(long double v) noexcept { FPressure = v; }
    long double Temperature() const noexcept { return FTemperature; }  // degrees Celsius
    void SetTemperature(long double v) noexcept { FTemperature = v; }
    long double GeoLongitude() const noexcept { return FGeoLongitude; }  // radians, positive WEST
    void SetGeoLongitude(long double v) noexcept { FGeoLongitude = v; }
    long double GeoLatitude() const noexcept { return FGeoLatitude; }  // radians, positive north
    void SetGeoLatitude(long double v) noexcept { FGeoLatitude = v; }
    long double GeoElevation() const noexcept { return FGeoElevation; }  // metres
    void SetGeoElevation(long double v) noexcept { FGeoElevation = v; }
    const std::string& Place() const noexcept { return FPlace; }
    void SetPlace(const std::string& v) { FPlace = v; }
    std::int32_t StdTimeZone() const noexcept { return FStdTimeZone; }  // seconds ahead of UT
    void SetStdTimeZone(std::int32_t v) noexcept { FStdTimeZone = v; }
    const std::string& DSTs() const noexcept { return FDSTs; }  // passed on unchanged
    void SetDSTs(const std::string& v) { FDSTs = v; }

  private:
    static constexpr long double DegToRad = 3.14159265358979323846264338327950288L / 180.0L;
    long double FPressure = 1010;
    long double FTemperature = 20;
    long double FGeoLongitude = -13.511L * DegToRad;
    long double FGeoLatitude = 52.5L * DegToRad;
    long double FGeoElevation = 50;
    std::string FPlace = "Berlin (Germany)";
    std::int32_t FStdTimeZone = 3600;
    std::string FDSTs = "202-003###203-010###199600000600";
};

}  // namespace corvane
