#pragma once

#include <array>
#include <cstdint>

namespace corvane {

// The vocabulary of the ephemeris document, shared by the hand-over writer and the legacy converter.

// Quantity numbers (the idx of Ephemeris/Quantities/Quantity and YAxis/Quantity).
enum TQuantity : std::int32_t {
    qtyNone = 0,
    qtyX,
    qtyY,
    qtyZ,
    qtyVX,
    qtyVY,
    qtyVZ,
    qtyV,
    qtyLon,
    qtyLat,
    qtyRA = 10,
    qtyDec,
    qtyAz,
    qtyAlt,
    qtyR,
    qtyAngSep,
    qtyMag,
    qtyPhase,
    qtyAppDia,
    qtyElong,
    qtyMeanElong = 20,
    qtyPA,
    qtyLibL,
    qtyLibB,
    qtyLonSun,
    qtyLatSun,
    qtyColong,
    qtyPALimb,
    qtyA,
    qtyE,
    qtyI = 30,
    qtyL,
    qtyPeri,
    qtyNode,
    qtyTimeSpan,
    qtyCns,
    qtydLon,
    qtydLat,
    qtydRA,
    qtydDec,
    qtydR = 40,
    qtyAppX,
    qtyAppY,
    qtyAppZ,
    qtyJulianDay,
    qtyDeltaT,
    qtyObliquity,
    qtyNutObl,
    qtyNutLon,
    qtyGeneralPrec,
    qtyLuniSolPrec = 50,
    qtyMeanSun,
    qtyEquOfTime,
    qtyAppTime,
    qtyGMST,
    qtyLMST,
    qtyUser = 56
};
inline constexpr std::int32_t QuantityCount = 57;  // qtyNone .. qtyUser

// Units of measurement (UnitOfMeasurement / DataUnit).
enum TUnit : std::int32_t {
    unNone = 0,
    unNumeric,
    unDegree,
    unRadian,
    unArcMin,
    unArcSec,
    unAU,
    unKm,
    unRadii,
    unAUperDay,
    unKmPerSec = 10,
    unDay,
    unUser = 12
};
inline constexpr std::int32_t UnitCount = 13;  // unNone .. unUser

// Reference frame and coordinate centre of an ephemeris.
enum TReferenceFrame : std::int32_t { rfEquatorial = 0, rfEcliptical = 1, rfHorizontal = 2 };
enum TCoordinateCenter : std::int32_t {
    ccHeliocentric = 0,
    ccPlanetocentric = 1,
    ccGeocentric = 2,
    ccTopocentric = 3
};

// Number of Body elements under Ephemeris/Bodies (body numbers 0..254).
inline constexpr std::int32_t DocumentBodyCount = 255;

// Plot series identifier: body number times 1000 plus quantity number; -1 for "no data".
constexpr std::int32_t SeriesID(std::int32_t Body, std::int32_t Quantity) noexcept {
    return Body * 1000 + Quantity;
}

// The 32-colour palette of the plots, colours as 0x00BBGGRR, entries 0..31 in document order.
inline constexpr std::array<std::uint32_t, 32> ZRPalette = {
    0x00800000, 0x00FF0000, 0x00ED9564, 0x0082004B, 0x00FFBF00, 0x00E22B8A, 0x00E6D8AD, 0x00701919,
    0x003C14DC, 0x0000008B, 0x00507FFF, 0x009314FF, 0x00B469FF, 0x005C5CCD, 0x00C1B6FF, 0x004763FF,
    0x00008000, 0x00006400, 0x002FFFAD, 0x0032CD32, 0x008B8B00, 0x0032CD9A, 0x00238E6B, 0x0090EE90,
    0x00000000, 0x00808080, 0x00C0C0C0, 0x00D3D3D3, 0x00696969, 0x00908070, 0x00998877, 0x00B48246};

// Fixed colours of the document.
inline constexpr std::uint32_t ZRGridColor = 0x00C0C0C0;
inline constexpr std::uint32_t ZRBlack = 0x00000000;

// Body names (BodyName, "timecore/body_names.hpp") cover the body list; StarChart/Series lists
// bodies 0..10 under these names.
inline constexpr std::int32_t StarChartBodyCount = 11;

}  // namespace corvane
