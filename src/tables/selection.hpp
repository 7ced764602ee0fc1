#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace corvane {

// A set of small non-negative codes (0 .. N-1), the shape of every selection set a table window keeps.
// Codes outside the range are ignored on insertion and never contained.
template <std::size_t N, class Tag>
class CodeSet {
  public:
    static constexpr int Capacity = static_cast<int>(N);

    CodeSet() = default;
    CodeSet(std::initializer_list<int> codes) {
        for (int c : codes) Include(c);
    }

    bool Contains(int code) const { return InRange(code) && bits_.test(static_cast<std::size_t>(code)); }
    void Include(int code) {
        if (InRange(code)) bits_.set(static_cast<std::size_t>(code));
    }
    void Exclude(int code) {
        if (InRange(code)) bits_.reset(static_cast<std::size_t>(code));
    }
    void Clear() { bits_.reset(); }
    bool Empty() const { return bits_.none(); }
    int Count() const { return static_cast<int>(bits_.count()); }

    // The codes held, ascending.
    std::vector<int> Codes() const {
        std::vector<int> out;
        for (std::size_t i = 0; i < N; ++i)
            if (bits_.test(i)) out.push_back(static_cast<int>(i));
        return out;
    }

    friend bool operator==(const CodeSet&, const CodeSet&) = default;

  private:
    static bool InRange(int code) { return code >= 0 && code < Capacity; }
    std::bitset<N> bits_;
};

struct BodiesTag {};
struct BodyCombinationsTag {};
struct PhasesTag {};

// Body codes 0 to 255 (0 Mercury, 1 Venus, 3 Mars ... 13 Earth).
using TBodies = CodeSet<256, BodiesTag>;
// Pair codes of the planetary conjunctions: ten times the first body code plus the second.
using TBodyCombinations = CodeSet<256, BodyCombinationsTag>;
// Moon phase codes 0 "New Moon" .. 3 "Last Quarter".
using TPhases = CodeSet<4, PhasesTag>;

// Eclipse types, in this order as bits 0 to 4 of the stored set value.
enum TEclTypeItems { etTotal = 0, etAnnular = 1, etHybrid = 2, etPartial = 3, etPenumbral = 4 };

class TEclTypes {
  public:
    TEclTypes() = default;
    TEclTypes(std::initializer_list<TEclTypeItems> items) {
        for (auto i : items) Include(i);
    }
    // The set from its bit value (bit i stands for item i; bits above 4 are dropped).
    static TEclTypes FromValue(unsigned value) {
        TEclTypes t;
        t.bits_ = value & 0x1Fu;
        return t;
    }
    unsigned Value() const { return bits_; }
    bool Contains(TEclTypeItems item) const { return (bits_ >> item) & 1u; }
    void Include(TEclTypeItems item) { bits_ |= 1u << item; }
    void Exclude(TEclTypeItems item) { bits_ &= ~(1u << item); }
    bool Empty() const { return bits_ == 0; }
    friend bool operator==(const TEclTypes&, const TEclTypes&) = default;

  private:
    unsigned bits_ = 0;
};

// The first letter of the stored type code of an eclipse ("T", "A", "H", "P", "N").
inline char EclTypeLetter(TEclTypeItems item) {
    constexpr char kLetters[] = {'T', 'A', 'H', 'P', 'N'};
    return item >= etTotal && item <= etPenumbral ? kLetters[item] : 'N';
}

// One pair of Table_07, in the order of the statement terms and of the dialog's check boxes.
struct TBodyPair {
    int Code;
    int Body1;
    int Body2;
    std::string_view Caption;
};

inline constexpr std::array<TBodyPair, 10> kBodyPairs{{
    {1, 0, 1, "Mercury - Venus"},
    {3, 0, 3, "Mercury - Mars"},
    {4, 0, 4, "Mercury - Jupiter"},
    {5, 0, 5, "Mercury - Saturn"},
    {13, 1, 3, "Venus - Mars"},
    {14, 1, 4, "Venus - Jupiter"},
    {15, 1, 5, "Venus - Saturn"},
    {34, 3, 4, "Mars - Jupiter"},
    {35, 3, 5, "Mars - Saturn"},
    {45, 4, 5, "Jupiter - Saturn"},
}};

// Phase names by code; any other code is "unknown".
inline std::string_view PhaseName(long code) {
    switch (code) {
        case 0:
            return "New Moon";
        case 1:
            return "First Quarter";
        case 2:
            return "Full Moon";
        case 3:
            return "Last Quarter";
        default:
            return "unknown";
    }
}

}  // namespace corvane
