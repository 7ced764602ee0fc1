#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tables/common_dialog_rules.hpp"
#include "tables/data_selection_dialog_rules.hpp"
#include "tables/sort_dialog_rules.hpp"

namespace corvane {

void PrintTo(const TDialogRefusal& r, std::ostream* os) {
    *os << '"' << r.Message << "\" focus " << static_cast<int>(r.Focus);
}

namespace {

const TDialogRefusal kAccepted{"accepted", TDialogFocus::dfUnchanged};

// What OK did: the refusal, or kAccepted when the dialog closed.
TDialogRefusal Outcome(DataSelectionRules& dlg) {
    TDialogOutcome r = dlg.OK();
    return r ? *r : kAccepted;
}

std::string Span(int years) {
    return "The selected time range exceeds the maximum value of " + std::to_string(years) + " years.";
}

// Fills a dialog as its window does, with the years given.
template <class Dlg>
void Years(Dlg& d, double start, double stop) {
    d.SetStart(start);
    d.SetStop(stop);
}

InferiorPlanetSelection Dlg4(const TBodies& bodies, int conjType, double start, double stop) {
    InferiorPlanetSelection d;
    d.SetValidBodies({0, 1});
    d.SetBodies(bodies);
    d.SetConjType(conjType);
    Years(d, start, stop);
    d.SetMaxTimeRange(1000);
    return d;
}

ApsidesSelection Dlg5(const TBodies& bodies, int ap, double start, double stop) {
    ApsidesSelection d;
    d.SetValidBodies({0, 1, 3, 4, 5, 6, 7, 13});
    d.SetBodies(bodies);
    d.SetAP(ap);
    Years(d, start, stop);
    d.SetMaxTimeRange(2000);
    return d;
}

PlanetPairSelection Dlg6(const TBodyCombinations& pairs, double start, double stop) {
    PlanetPairSelection d;
    d.SetBodies(pairs);
    Years(d, start, stop);
    return d;
}

struct OkCase {
    const char* name;
    std::function<TDialogRefusal()> run;
    TDialogRefusal expected;
};

const std::vector<OkCase>& OkCases() {
    using F = TDialogFocus;
    static const std::vector<OkCase> cases{
        {"dlg4_span_of_exactly_1000_years_is_accepted",
         [] {
             auto d = Dlg4({1}, 3, 1000, 2000);
             return Outcome(d);
         },
         kAccepted},
        // 2900.01 - 1900.01 comes out a little above 1000 in binary arithmetic.
        {"dlg4_typed_years_exactly_1000_apart_are_accepted",
         [] {
             auto d = Dlg4({1}, 3, 1900, 2100);
             d.StartEdit().SetText("1900.01");
             d.StopEdit().SetText("2900.01");
             return Outcome(d);
         },
         kAccepted},
        {"dlg4_longer_span_is_refused_with_1000_in_the_message",
         [] {
             auto d = Dlg4({1}, 3, 1000, 2000.01);
             return Outcome(d);
         },
         {Span(1000), F::dfStartEdit}},
        {"dlg4_empty_body_set_goes_to_the_body_list",
         [] {
             auto d = Dlg4({}, 3, 1900, 2100);
             return Outcome(d);
         },
         {std::string(kMsgNoBody), F::dfBodyList}},
        {"dlg4_body_check_comes_before_kind_and_span",
         [] {
             auto d = Dlg4({}, 0, -3000, 3000);
             return Outcome(d);
         },
         {std::string(kMsgNoBody), F::dfBodyList}},
        {"dlg4_no_kind_goes_to_the_kind_list",
         [] {
             auto d = Dlg4({0}, 0, 1900, 2100);
             return Outcome(d);
         },
         {std::string(kMsgNoConjType), F::dfKindList}},
        {"dlg4_kind_check_comes_before_span",
         [] {
             auto d = Dlg4({0}, 0, -3000, 3000);
             return Outcome(d);
         },
         {std::string(kMsgNoConjType), F::dfKindList}},
        {"dlg2_empty_body_set_goes_to_the_body_list",
         [] {
             ElongationSelection d;
             d.SetValidBodies({0, 1});
             d.SetBodies({});
             d.SetElongation(3);
             Years(d, 1900, 2100);
             return Outcome(d);
         },
         {std::string(kMsgNoBody), F::dfBodyList}},
        {"dlg2_no_side_goes_to_the_side_list",
         [] {
             ElongationSelection d;
             d.SetValidBodies({0, 1});
             d.SetBodies({1});
             d.SetElongation(0);
             Years(d, 1900, 2100);
             return Outcome(d);
         },
         {std::string(kMsgNoElongation), F::dfKindList}},
        {"dlg2_span_always_applies",
         [] {
             ElongationSelection d;
             d.SetValidBodies({0, 1});
             d.SetBodies({1});
             d.SetElongation(1);
             Years(d, 0, 1000.5);
             return Outcome(d);
         },
         {Span(1000), F::dfStartEdit}},
        {"dlg1_empty_body_set_leaves_the_focus",
         [] {
             SuperiorPlanetSelection d;
             d.SetValidBodies({3, 4, 5, 6, 7});
             d.SetBodies({});
             Years(d, 1900, 2100);
             return Outcome(d);
         },
         {std::string(kMsgNoBody), F::dfUnchanged}},
        {"dlg1_span_does_not_apply_without_mercury",
         [] {
             SuperiorPlanetSelection d;
             d.SetValidBodies({3, 4, 5, 6, 7});
             d.SetBodies({3, 7});
             d.SetMaxTimeRange(100);
             Years(d, 1000, 2000);
             return Outcome(d);
         },
         kAccepted},
        {"dlg1_span_applies_with_mercury",
         [] {
             SuperiorPlanetSelection d;
             d.SetValidBodies({0, 3});
             d.SetBodies({0});
             d.SetMaxTimeRange(100);
             Years(d, 1000, 2000);
             return Outcome(d);
         },
         {Span(100), F::dfStartEdit}},
        {"dlg5_mercury_with_2500_years_is_refused",
         [] {
             auto d = Dlg5({0, 3}, 3, -500, 2000);
             return Outcome(d);
         },
         {Span(2000), F::dfStartEdit}},
        {"dlg5_same_span_without_mercury_is_accepted",
         [] {
             auto d = Dlg5({1, 3}, 3, -500, 2000);
             return Outcome(d);
         },
         kAccepted},
        {"dlg5_empty_body_set_leaves_the_focus",
         [] {
             auto d = Dlg5({}, 3, 1900, 2100);
             return Outcome(d);
         },
         {std::string(kMsgNoBody), F::dfUnchanged}},
        {"dlg5_no_passage_kind_goes_to_the_kind_list",
         [] {
             auto d = Dlg5({3}, 0, 1900, 2100);
             return Outcome(d);
         },
         {std::string(kMsgNoAP), F::dfKindList}},
        {"dlg3_empty_phases_go_to_the_phase_list",
         [] {
             MoonPhaseSelection d;
             d.SetPhases({});
             Years(d, 1900, 2100);
             return Outcome(d);
         },
         {std::string(kMsgNoPhase), F::dfPhaseList}},
        {"dlg3_span_of_500_years_is_its_own",
         [] {
             MoonPhaseSelection d;
             d.SetPhases({2});
             Years(d, 1900, 2400.25);
             return Outcome(d);
         },
         {Span(500), F::dfStartEdit}},
        {"dlg6_mercury_venus_limits_to_2000",
         [] {
             auto d = Dlg6({1, 45}, 0, 2000.5);
             return Outcome(d);
         },
         {Span(2000), F::dfStartEdit}},
        {"dlg6_venus_mars_alone_limits_to_3000",
         [] {
             auto d = Dlg6({13}, -1000, 2000.5);
             return Outcome(d);
         },
         {Span(3000), F::dfStartEdit}},
        {"dlg6_venus_mars_alone_accepts_3000",
         [] {
             auto d = Dlg6({13}, -1000, 2000);
             return Outcome(d);
         },
         kAccepted},
        {"dlg6_mars_saturn_alone_accepts_6000",
         [] {
             auto d = Dlg6({35}, -3000, 3000);
             return Outcome(d);
         },
         kAccepted},
        {"dlg6_no_pair_goes_to_the_pair_list",
         [] {
             auto d = Dlg6({}, 1900, 2100);
             return Outcome(d);
         },
         {std::string(kMsgNoPair), F::dfPairList}},
        {"dlg8_no_type_goes_to_the_type_list",
         [] {
             SolarEclipseSelection d;
             d.SetEclTypes({});
             Years(d, 1900, 2100);
             return Outcome(d);
         },
         {std::string(kMsgNoEclType), F::dfTypeList}},
        {"dlg9_whole_span_with_initial_types_is_accepted",
         [] {
             LunarEclipseSelection d;
             d.SetEclTypes(TEclTypes::FromValue(15));
             Years(d, -3000, 3000);
             return Outcome(d);
         },
         kAccepted},
    };
    return cases;
}

void PrintTo(const OkCase& c, std::ostream* os) {
    *os << c.name;
}

class DataSelectionOk : public ::testing::TestWithParam<OkCase> {};

TEST_P(DataSelectionOk, ChecksInOrderWithMessageAndFocus) {
    const OkCase& c = GetParam();
    EXPECT_EQ(c.run(), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Dialogs, DataSelectionOk, ::testing::ValuesIn(OkCases()),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(DataSelectionMessages, PrintTheSpanAsTheShortestNumber) {
    EXPECT_EQ(TimeRangeExceedsMessage(1000),
              "The selected time range exceeds the maximum value of 1000 years.");
    EXPECT_EQ(TimeRangeExceedsMessage(1500.5),
              "The selected time range exceeds the maximum value of 1500.5 years.");
}

TEST(YearEdits, AcceptOnlyYearsWithinTheSpanAndShowTwoDecimals) {
    MoonPhaseSelection d;
    d.SetStart(1900);
    EXPECT_EQ(d.StartEdit().Text(), "1900.00");
    d.SetStart(-3000);
    EXPECT_EQ(d.Start(), -3000);
    EXPECT_EQ(d.StartEdit().Text(), "-3000.00");
    for (double ignored : {3000.01, -3000.5, 3500.0, std::nan("")}) {
        d.SetStart(ignored);
        EXPECT_EQ(d.Start(), -3000) << ignored;
        EXPECT_EQ(d.StartEdit().Text(), "-3000.00") << ignored;
    }
}

// After reading, the edit shows the value in effect with two decimals: a rejected text does not stay.
TEST(YearEdits, LeavingAnEditReadsPointDecimalsAndKeepsTheValueOnBadText) {
    struct Case {
        const char* typed;
        double value;
        const char* shown;
    };
    const Case cases[] = {
        {"1950.5", 1950.5, "1950.50"},    // read
        {" 1950.5 ", 1950.5, "1950.50"},  // blanks around it
        {"1950,5", 1900, "1900.00"},      // the comma is no decimal separator: previous value
        {"abc", 1900, "1900.00"},         // not a number: previous value
        {"", 1900, "1900.00"},
        {"3500", 1900, "1900.00"},  // out of range: ignored
        {"-2999.75", -2999.75, "-2999.75"},
        {"2000.004", 2000.004, "2000.00"},  // the value as typed, shown with two decimals
    };
    for (const Case& c : cases) {
        TYearEdit e;
        e.SetValue(1900);
        e.SetText(c.typed);
        e.Read();
        EXPECT_EQ(e.Value(), c.value) << '"' << c.typed << '"';
        EXPECT_EQ(e.Text(), c.shown) << '"' << c.typed << '"';
    }
}

TEST(DataSelectionOkReads, TypedStartOf3500KeepsThePreviousStart) {
    auto d = Dlg4({1}, 3, 1900, 2100);
    d.StartEdit().SetText("3500");
    EXPECT_EQ(d.OK(), std::nullopt);
    EXPECT_EQ(d.Start(), 1900);
    EXPECT_EQ(d.Stop(), 2100);
}

TEST(DataSelectionOkReads, StartLaterThanStopIsSwappedWithTheEditTexts) {
    auto d = Dlg4({1}, 3, 1900, 2100);
    d.StartEdit().SetText("2100");
    d.StopEdit().SetText("1900");
    EXPECT_EQ(d.OK(), std::nullopt);
    EXPECT_EQ(d.Start(), 1900);
    EXPECT_EQ(d.Stop(), 2100);
    EXPECT_EQ(d.StartEdit().Text(), "1900.00");
    EXPECT_EQ(d.StopEdit().Text(), "2100.00");
}

TEST(DataSelectionOkReads, TheSpanIsCheckedAfterTheSwap) {
    auto d = Dlg4({1}, 3, 1900, 2100);
    d.StartEdit().SetText("2500");
    d.StopEdit().SetText("1499.5");
    EXPECT_EQ(d.OK(), (TDialogRefusal{Span(1000), TDialogFocus::dfStartEdit}));
    EXPECT_EQ(d.Start(), 1499.5);
    EXPECT_EQ(d.Stop(), 2500);
}

std::vector<std::string> Captions(const std::vector<TCheckItem>& items) {
    std::vector<std::string> out;
    for (const auto& i : items) out.push_back(i.Caption);
    return out;
}

std::vector<bool> Checks(const std::vector<TCheckItem>& items) {
    std::vector<bool> out;
    for (const auto& i : items) out.push_back(i.Checked);
    return out;
}

TEST(BodyCheckList, ListsValidBodiesInFixedOrderAndRebuildsTheSetOnClick) {
    BodyCheckList list;
    list.SetValidBodies({13, 7, 6, 5, 4, 3, 1, 0});
    EXPECT_EQ(Captions(list.Items()), (std::vector<std::string>{"Mercury", "Venus", "Earth", "Mars",
                                                                "Jupiter", "Saturn", "Uranus", "Neptune"}));
    list.SetValue({3, 9});  // 9 is not listed: kept in the set, no box for it
    EXPECT_EQ(Checks(list.Items()),
              (std::vector<bool>{false, false, false, true, false, false, false, false}));
    EXPECT_TRUE(list.Value().Contains(9));
    list.Click(2, true);                        // Earth
    EXPECT_EQ(list.Value(), (TBodies{3, 13}));  // rebuilt from the boxes: 9 is gone
    list.Click(3, false);
    EXPECT_EQ(list.Value(), (TBodies{13}));
}

TEST(BodyCheckList, SunMoonAndPlutoComeInTheirPlaces) {
    BodyCheckList list;
    list.SetValidBodies({8, 9, 10, 0});
    EXPECT_EQ(Captions(list.Items()), (std::vector<std::string>{"Sun", "Mercury", "Moon", "Pluto"}));
}

TEST(TwoBoxCheckLists, ValueChecksBitsAndClicksRebuildIt) {
    struct Case {
        int value;
        bool first, second;
        int stored;
    };
    const Case cases[] = {{0, false, false, 0}, {1, true, false, 1},  {2, false, true, 2},
                          {3, true, true, 3},   {4, false, false, 0}, {-1, false, false, 0}};
    for (const Case& c : cases) {
        TwoBoxCheckList l("Inferior", "Superior");
        l.SetValue(c.value);
        EXPECT_EQ(l.Items()[0].Checked, c.first) << c.value;
        EXPECT_EQ(l.Items()[1].Checked, c.second) << c.value;
        EXPECT_EQ(l.Value(), c.stored) << c.value;
    }
    TwoBoxCheckList l("Aphelia", "Perihelia");
    l.SetValue(2);
    l.Click(0, true);
    EXPECT_EQ(l.Value(), 3);
    l.Click(1, false);
    EXPECT_EQ(l.Value(), 1);
}

TEST(PhaseAndPairLists, ChecksFollowTheSetsAndClicksRebuildThem) {
    MoonPhaseSelection phases;
    phases.SetPhases({0, 2});
    EXPECT_EQ(Checks(phases.PhaseList.Items()), (std::vector<bool>{true, false, true, false}));
    phases.PhaseList.Click(3, true);
    EXPECT_EQ(phases.Phases(), (TPhases{0, 2, 3}));

    PlanetPairSelection pairs;
    EXPECT_EQ(pairs.PairList.Items().front().Caption, "Mercury - Venus");
    EXPECT_EQ(pairs.PairList.Items().back().Caption, "Jupiter - Saturn");
    pairs.SetBodies({45, 13, 99});
    EXPECT_EQ(Checks(pairs.PairList.Items()),
              (std::vector<bool>{false, false, false, false, true, false, false, false, false, true}));
    pairs.PairList.Click(0, true);
    EXPECT_EQ(pairs.Bodies(), (TBodyCombinations{1, 13, 45}));
}

// The pair dialog works out its largest span when OK is pressed and keeps it in FMaxTimeRange,
// whether the range passes or not.
TEST(PairDialog, OkStoresTheSpanOfTheCheckedPairs) {
    struct Case {
        const char* name;
        TBodyCombinations pairs;
        double stop;
        double span;
    } cases[] = {
        {"mercury_pair_refused", {1, 45}, 2500, 2000},
        {"venus_pair_accepted", {13}, 2100, 3000},
        {"outer_pairs_only", {35, 45}, 2100, 6000},
    };
    for (const Case& c : cases) {
        auto d = Dlg6(c.pairs, 0, c.stop);
        d.OK();
        EXPECT_EQ(d.MaxTimeRange(), c.span) << c.name;
    }
}

TEST(EclipseTypeLists, LunarDialogShowsTotalAndPartialOfTheInitialSetAndAClickDropsSolarMembers) {
    LunarEclipseSelection d;
    d.SetEclTypes(TEclTypes::FromValue(15));
    EXPECT_EQ(Captions(d.TypeList.Items()), (std::vector<std::string>{"Total", "Partial", "Penumbral"}));
    EXPECT_EQ(Checks(d.TypeList.Items()), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(d.EclTypes().Value(), 15u);  // stored as given until a click
    d.TypeList.Click(2, true);
    EXPECT_EQ(d.EclTypes().Value(), (1u << etTotal) | (1u << etPartial) | (1u << etPenumbral));
    d.TypeList.Click(0, false);
    EXPECT_EQ(d.EclTypes(), (TEclTypes{etPartial, etPenumbral}));

    SolarEclipseSelection s;
    s.SetEclTypes(TEclTypes::FromValue(15));
    EXPECT_EQ(Checks(s.TypeList.Items()), (std::vector<bool>{true, true, true, true}));
    s.TypeList.Click(1, false);
    EXPECT_EQ(s.EclTypes(), (TEclTypes{etTotal, etHybrid, etPartial}));
}

TEST(SarosEdit, BlankSelectsAllSeriesAndBadTextKeepsTheNumber) {
    struct Case {
        const char* typed;
        int saros;
        const char* shown;
    };
    const Case cases[] = {
        {"", -100, ""},     {"   ", -100, ""},   {"abc", 117, "abc"}, {"12.5", 117, "12.5"},
        {" 42 ", 42, "42"}, {"-13", -13, "-13"}, {"-14", -14, ""},    {"99999999999", 117, "99999999999"},
    };
    for (const Case& c : cases) {
        SolarEclipseSelection d;
        d.SetSaros(117);
        EXPECT_EQ(d.SarosEdit().Text(), "117");
        d.SarosEdit().SetText(c.typed);
        d.SarosEdit().Read();
        EXPECT_EQ(d.Saros(), c.saros) << '"' << c.typed << '"';
        EXPECT_EQ(d.SarosEdit().Text(), c.shown) << '"' << c.typed << '"';
    }
    LunarEclipseSelection initial;
    initial.SetSaros(-100);
    EXPECT_EQ(initial.SarosEdit().Text(), "");
}

TEST(SarosEdit, OkReadsTheSarosEdit) {
    SolarEclipseSelection d;
    d.SetEclTypes(TEclTypes::FromValue(15));
    d.SetSaros(-100);
    Years(d, 1900, 2100);
    d.SarosEdit().SetText("136");
    EXPECT_EQ(d.OK(), std::nullopt);
    EXPECT_EQ(d.Saros(), 136);
}

TEST(TimeRangeDialog, SwapsAndDoesNotLimitTheSpan) {
    TTimeRangeDlgRules d;
    d.SetStart(1900);
    d.SetStop(2100);
    d.StartEdit().SetText("3000");
    d.StopEdit().SetText("-3000");
    EXPECT_EQ(d.OK(), std::nullopt);
    EXPECT_EQ(d.Start(), -3000);
    EXPECT_EQ(d.Stop(), 3000);
}

TEST(GotoDialog, ReadsTheYearAndIgnoresYearsOutsideTheSpan) {
    TGotoDlgRules d;
    d.SetEpoch(1987.25);
    EXPECT_EQ(d.EpochEdit().Text(), "1987.25");
    d.SetEpoch(4000);
    EXPECT_EQ(d.Epoch(), 1987.25);
    d.EpochEdit().SetText("1234.5");
    EXPECT_EQ(d.OK(), std::nullopt);
    EXPECT_EQ(d.Epoch(), 1234.5);
    d.EpochEdit().SetText("-3001");
    d.OK();
    EXPECT_EQ(d.Epoch(), 1234.5);
    EXPECT_EQ(TGotoDlgRules::InitialFocus(), TDialogFocus::dfEpochEdit);
}

// The sort list of the Moon phases window.
TSortDlgRules Window06Sort() {
    TSortDlgRules d;
    d.Add("Date/Time", "JD");
    d.Add("dT", "dJD");
    d.Add("Longitude", "l");
    d.Add("Latitude", "b");
    d.Add("Distance", "r");
    return d;
}

TEST(SortDialog, SetOrderSelectsCaptionAndDirection) {
    struct Case {
        const char* order;
        int selected;
        bool ascending, descending;
    };
    const Case cases[] = {
        {"Type asc", -1, true, false},  // the phase code is not in the list
        {"JD asc", 0, true, false},       {"l desc", 2, false, true},
        {"L DESC", 2, false, true},        // fields and direction compare upper-cased
        {"r descending", 4, false, true},  // at most four characters of the direction
        {"b  asc", 3, true, false},        // the four characters " asc", trimmed
        {"b   asc", 3, false, false},      // "  as": the direction is cut after four characters
        {"dJD", 1, false, false},          // no blank: no direction
        {"", -1, false, false},
    };
    for (const Case& c : cases) {
        TSortDlgRules d = Window06Sort();
        d.SetOrder(c.order);
        EXPECT_EQ(d.Selected(), c.selected) << c.order;
        EXPECT_EQ(d.Ascending(), c.ascending) << c.order;
        EXPECT_EQ(d.Descending(), c.descending) << c.order;
        EXPECT_EQ(d.Order(), c.order);
    }
}

TEST(SortDialog, CombinedSarosFieldIsFound) {
    TSortDlgRules d;
    d.Add("Date/Time", "JD");
    d.Add("Saros series", "SarosNum,JD");
    d.SetOrder("SarosNum,JD desc");
    EXPECT_EQ(d.Selected(), 1);
    EXPECT_TRUE(d.Descending());
}

TEST(SortDialog, ClicksRebuildTheOrder) {
    TSortDlgRules d = Window06Sort();
    d.SetOrder("JD asc");
    d.ClickCaption(2);
    EXPECT_EQ(d.Order(), "l asc");
    d.ClickDescending();
    EXPECT_EQ(d.Order(), "l desc");
    d.ClickCaption(4);
    EXPECT_EQ(d.Order(), "r desc");
    d.ClickAscending();
    EXPECT_EQ(d.OK(), "r asc");
}

// With no caption selected a direction applies to the field the window sorts by; only when no
// field is known at all is there no order to apply.
TEST(SortDialog, NoCaptionSelectedTheDirectionAppliesToTheWindowsField) {
    TSortDlgRules d = Window06Sort();
    d.SetOrder("Type asc");
    EXPECT_EQ(d.OK(), "Type asc");  // untouched: the window's own order comes back
    d.ClickDescending();
    EXPECT_EQ(d.Selected(), -1);
    EXPECT_EQ(d.OK(), "Type desc");
    d.ClickAscending();
    EXPECT_EQ(d.OK(), "Type asc");
    // A caption clicked while no direction is checked sorts ascending, as then shown.
    d.SetOrder("Type");
    ASSERT_FALSE(d.Ascending() || d.Descending());
    d.ClickCaption(0);
    EXPECT_EQ(d.Order(), "JD asc");
    EXPECT_TRUE(d.Ascending());
    EXPECT_FALSE(d.Descending());
    d.SetOrder("");
    d.ClickDescending();
    EXPECT_EQ(d.Order(), "");
    EXPECT_EQ(d.OK(), std::nullopt);
}

}  // namespace
}  // namespace corvane
