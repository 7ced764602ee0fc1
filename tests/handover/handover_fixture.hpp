#pragma once

// The surroundings of a hand-over in the tests: a companion folder with blanks in its name, the
// installed layout templates, a recording port and a fixed open command.

#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../tables/table_fixture.hpp"
#include "handover/ephemeris_writer.hpp"
#include "xmlio/xml_document.hpp"

namespace corvane::test {

// Records what the writers hand to the companion; answers the question as told.
class RecordingPort : public TCompanionPort {
  public:
    bool Running = true;
    bool AnswerYes = false;
    std::vector<TZRMessageFrame> Messages;
    std::vector<std::string> Questions;
    std::vector<std::vector<std::string>> Starts;  // program first, then its arguments
    bool StartSucceeds = true;
    std::vector<std::string> Reports;

    bool PostMessage(const TZRMessageFrame& frame) override {
        if (!Running) return false;
        Messages.push_back(frame);
        return true;
    }
    bool AskToStart(std::string_view question) override {
        Questions.emplace_back(question);
        return AnswerYes;
    }
    bool StartDetached(const std::string& program, const std::vector<std::string>& arguments) override {
        std::vector<std::string> call{program};
        call.insert(call.end(), arguments.begin(), arguments.end());
        Starts.push_back(call);
        return StartSucceeds;
    }
    void Report(std::string_view message) override { Reports.emplace_back(message); }
};

class FixedLookup : public TCompanionLookup {
  public:
    std::string Command;
    std::string OpenCommand() const override { return Command; }
};

class HandoverTest : public TablesTest {
  protected:
    void SetUp() override {
        TablesTest::SetUp();
        paths_.ZRInstallationDir = (dir_ / "Corvane Ephemeris").string() + "/";
        paths_.ZRTemporaryDir = paths_.ZRInstallationDir + "Temporary/";
        paths_.ZRAvailable = true;
        paths_.TemplatesDir = std::string(QEL_DATA_DIR) + "/templates/";
        std::filesystem::create_directories(paths_.ZRTemporaryDir);
        lookup_.Command = "\"" + paths_.ZRInstallationDir + "zr\" %f";
    }

    THandoverEnvironment Environment() { return {paths_, *deltaT_, lookup_, port_}; }
    std::filesystem::path HandoverFile() const { return ZRHandoverFile(paths_); }
    xmlio::XmlDocument Written() const { return xmlio::XmlDocument::Load(HandoverFile()); }

    // Adds rows to the fixture database through a connection of its own.
    void Execute(const std::string& sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(dbPath_.string().c_str(), &db), SQLITE_OK);
        char* err = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
        sqlite3_free(err);
        sqlite3_close(db);
    }

    TInstallationPaths paths_;
    FixedLookup lookup_;
    RecordingPort port_;
};

// The text of the element at a slash-separated path below the root ("" when it is missing).
inline std::string At(const xmlio::XmlDocument& doc, const std::string& path) {
    const pugi::xml_node node = doc.Root().first_element_by_path(path.c_str());
    return node ? node.text().get() : "<missing>";
}

// A text as it reads back from a file: XML folds every CR LF to LF.
inline std::string Lf(std::string text) {
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at))
        text.erase(at, 1);
    return text;
}

// The names of an element's child elements in order.
inline std::vector<std::string> ChildNames(pugi::xml_node node) {
    std::vector<std::string> names;
    for (pugi::xml_node child : node.children())
        if (child.type() == pugi::node_element) names.emplace_back(child.name());
    return names;
}

}  // namespace corvane::test
