// The hand-over documents of the ten windows for the fixture rows, byte for byte: every row, every
// event type the dialog offers, both frames, the selected event and the list of all events, in UT
// and TD, beside the dialog's set-up for every grid column. The expected files were written once
// and read through; with QEL_UPDATE_GOLDEN=1 they are rewritten instead of compared.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "handover/recipes.hpp"
#include "handover_fixture.hpp"
#include "timecore/error.hpp"

namespace corvane::test {
namespace {

namespace fs = std::filesystem;

struct Selection {
    std::string Name;
    std::function<void(EventTable&)> Apply;  // empty: the window's initial selection
};

// Selections that change what a recipe reads besides the row: the kind of conjunction (captions,
// stations), a single body, pair or phase (lists may be sent, the chart centre), every eclipse type.
std::vector<Selection> Selections(int window) {
    switch (window) {
        case 0:
            return {{"initial", {}},
                    {"inferior Venus", [](EventTable& t) { t.SetConjType(1), t.SetBodies({1}); }},
                    {"superior Venus", [](EventTable& t) { t.SetConjType(2), t.SetBodies({1}); }}};
        case 1:
            return {{"initial", {}}, {"western, Mercury and Venus", [](EventTable& t) {
                                          t.SetElongation(2), t.SetBodies({0, 1});
                                      }}};
        case 2:
            return {{"initial", {}}, {"Mars to Pluto", [](EventTable& t) {
                                          t.SetBodies({3, 4, 5, 6, 7, 8});
                                      }}};
        case 3:
            return {{"initial", {}},
                    {"Saturn", [](EventTable& t) { t.SetBodies({5}); }},
                    {"Mars to Pluto", [](EventTable& t) {
                         t.SetBodies({3, 4, 5, 6, 7, 8});
                     }}};
        case 4:
            return {{"initial", {}},
                    {"aphelia and perihelia", [](EventTable& t) { t.SetAP(3), t.Calculate(); }}};
        case 6:
            return {{"initial", {}}, {"full moon", [](EventTable& t) { t.SetPhases({2}); }}};
        case 7:
            return {{"initial", {}}, {"Mercury-Venus", [](EventTable& t) { t.SetPairs({1}); }}};
        case 8:
        case 9:
            return {{"initial", {}},
                    {"every type", [](EventTable& t) { t.SetEclTypes(TEclTypes::FromValue(31)); }}};
        default:
            return {{"initial", {}}};
    }
}

std::string Optional(const std::optional<int>& value) {
    return value ? std::to_string(*value) : "-";
}

std::string SetupLine(const TSendDialogSetup& s) {
    static constexpr const char* kKinds[] = {"none", "full", "short"};
    std::string line = std::string("dialog ") + kKinds[static_cast<int>(s.Kind)] + ", types [";
    for (std::size_t i = 0; i < s.EventTypeStrings.size(); ++i)
        line += (i ? "|" : "") + s.EventTypeStrings[i];
    return line + "], frame " + Optional(s.ReferenceFrame) + ", all " + (s.CanSendAll ? "yes" : "no");
}

class RecipesGolden : public HandoverTest {
  protected:
    // Hands the table over with the dialog answering `choice`; the written file's bytes, or the
    // error's message.
    std::string Document(const EventTable& table, const TSendChoice& choice) {
        fs::remove(HandoverFile());
        try {
            RunInZR(table, 0, Environment(), [&](const TSendDialogSetup&) { return choice; });
        } catch (const Error& e) {
            return std::string("error: ") + e.what();
        }
        return ReadText(HandoverFile());
    }

    // A document as the expected files keep it: its length and digest, which pin every byte, and
    // the values in which it differs from the window's first document, for a reader to look at.
    // The first document itself is kept whole.
    std::string Entry(const std::string& bytes) {
        if (bytes.rfind("error: ", 0) == 0) return bytes + "\n";
        if (reference_.empty()) {
            reference_ = bytes;
            referenceValues_ = Values(bytes);
            return std::to_string(bytes.size()) + " bytes, fnv1a " + Digest(bytes) + ", whole:\n" + bytes +
                   "\n";
        }
        std::string entry = std::to_string(bytes.size()) + " bytes, fnv1a " + Digest(bytes) + "\n";
        const std::map<std::string, std::string> values = Values(bytes);
        for (const auto& [path, value] : values) {
            const auto other = referenceValues_.find(path);
            if (other == referenceValues_.end() || other->second != value)
                entry += "  " + path + " = " + Escaped(value) + "\n";
        }
        for (const auto& [path, value] : referenceValues_)
            if (!values.contains(path)) entry += "  " + path + " (none)\n";
        return entry;
    }

    static std::string Digest(std::string_view bytes) {
        std::uint64_t h = 14695981039346656037ull;
        for (const unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
        return text;
    }

    static std::string Escaped(const std::string& value) {
        std::string out;
        for (const char c : value)
            out += c == '\n' ? std::string("\\n") : c == '\r' ? std::string("\\r") : std::string(1, c);
        return out;
    }

    // Every element without child elements and every attribute, by its path; repeated names are
    // told apart by their order.
    static std::map<std::string, std::string> Values(const std::string& bytes) {
        std::map<std::string, std::string> out;
        const auto doc = xmlio::XmlDocument::Parse(bytes, "document");
        std::function<void(pugi::xml_node, const std::string&)> walk = [&](pugi::xml_node node,
                                                                           const std::string& path) {
            for (pugi::xml_attribute a : node.attributes()) out[path + "@" + a.name()] = a.value();
            std::map<std::string, int> seen;
            bool leaf = true;
            for (pugi::xml_node child : node.children()) {
                if (child.type() != pugi::node_element) continue;
                leaf = false;
                const int n = seen[child.name()]++;
                walk(child, path + "/" + child.name() + (n ? "[" + std::to_string(n) + "]" : std::string()));
            }
            if (leaf) out[path] = node.text().get();
        };
        walk(doc.Root(), doc.Root().name());
        return out;
    }

    std::string reference_;
    std::map<std::string, std::string> referenceValues_;

    std::string Window(int window) {
        reference_.clear();
        std::ostringstream out;
        for (const Selection& selection : Selections(window)) {
            struct Scale {
                bool TD;
                TDateTimeFmt Format;
                const char* Name;
            };
            std::vector<Scale> scales{{false, dtfDateTime, "UT"}, {true, dtfDateTime, "TD"}};
            // The descriptions quote the grid's date texts, the instants never do.
            if (!selection.Apply) scales.push_back({false, dtfYear, "UT, decimal years"});
            for (const Scale& scale : scales) {
                formats_.DateTimeFmt = scale.Format;
                auto table = Open(window, !selection.Apply);
                if (selection.Apply) selection.Apply(*table);
                table->SetUseET(scale.TD);
                out << "=== window " << window << ", " << selection.Name << ", " << scale.Name << ", "
                    << table->RowCount() << " rows\n";
                for (int row = 1; row <= table->RowCount(); ++row) {
                    EXPECT_TRUE(table->MoveToRecord(row));
                    // The set-up at column 0, and the event type every column presets.
                    out << "--- row " << row << ": " << SetupLine(SendDialogSetup(*table, 0))
                        << "; event type by column from -1:";
                    for (int column = -1; column <= static_cast<int>(table->Definition().Columns.size());
                         ++column)
                        out << " " << Optional(SendDialogSetup(*table, column).EventType);
                    out << "\n";
                    const TSendDialogSetup setup = SendDialogSetup(*table, 0);
                    const int types = std::max<int>(1, static_cast<int>(setup.EventTypeStrings.size()));
                    // A list is the same whatever row is current but for the row's own words:
                    // written from the first and the last row. The frame changes the same few
                    // values everywhere: the equatorial one is tried on the first row.
                    const bool listed =
                        setup.Kind != TSendDialogKind::None && (row == 1 || row == table->RowCount());
                    std::vector<int> frames{setup.Kind == TSendDialogKind::None ? 2 : 1};
                    if (setup.Kind != TSendDialogKind::None && row == 1) frames.push_back(0);
                    std::vector<TEphemerisType> kinds{etSelected};
                    if (listed) kinds.push_back(etAll);
                    for (const TEphemerisType kind : kinds)
                        for (int type = 0; type < types; ++type)
                            for (const int frame : frames) {
                                out << "--- row " << row << ", " << (kind == etAll ? "all" : "selected")
                                    << ", event type " << type << ", frame " << frame << ": ";
                                out << Entry(Document(*table, TSendChoice{kind, frame, type}));
                            }
                    EXPECT_EQ(table->RecNo(), row);
                }
            }
        }
        formats_.DateTimeFmt = dtfDateTime;
        return out.str();
    }
};

TEST_F(RecipesGolden, DocumentsOfTheTenWindowsStayTheSameBytes) {
    const bool update = [] {
        const char* value = std::getenv("QEL_UPDATE_GOLDEN");
        return value && std::string(value) == "1";
    }();
    for (int window = 0; window < kTableCount; ++window) {
        SCOPED_TRACE("window " + std::to_string(window));
        const std::string actual = Window(window);
        const fs::path golden =
            fs::path(QEL_TEST_FIXTURES) / "handover" / ("recipes_window_0" + std::to_string(window) + ".txt");
        if (update) {
            fs::create_directories(golden.parent_path());
            std::ofstream(golden, std::ios::binary) << actual;
            continue;
        }
        ASSERT_TRUE(fs::exists(golden)) << golden;
        const std::string expected = ReadText(golden);
        if (actual == expected) continue;
        // Name the first line that differs rather than printing two large texts.
        std::istringstream a(actual), e(expected);
        std::string la, le;
        int line = 0;
        bool moreA = true, moreE = true;
        while (moreA || moreE) {
            la.clear(), le.clear();
            moreA = static_cast<bool>(std::getline(a, la));
            moreE = static_cast<bool>(std::getline(e, le));
            ++line;
            if (la != le || moreA != moreE) break;
        }
        ADD_FAILURE() << golden.filename() << " differs from line " << line << " on\n  expected: " << le
                      << "\n  actual:   " << la;
    }
    if (update) GTEST_SKIP() << "rewrote the expected documents";
}

}  // namespace
}  // namespace corvane::test
