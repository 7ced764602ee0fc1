#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Rows of the solar eclipse canon as the generator's golden files keep them (what the table shows).
namespace corvane::sky::test {

struct SolarRow {
    int catNo = 0;
    double jd = 0;   // greatest eclipse, TT
    int deltaT = 0;  // seconds, the canon's
    std::string type;
    int gamma = 0;      // x 10000
    int latitude = 0;   // 0.1 degree, north positive
    int longitude = 0;  // 0.1 degree, west positive
    std::string pathWidth;
};

// The data rows of one table of a golden file, each as its tab-separated fields: the section runs
// from the line "# <table>" to the next "# " line; comments, empty lines and the "CatNo" header
// line are left out.
inline std::vector<std::vector<std::string>> ReadTableFields(const std::string& file,
                                                             const std::string& table) {
    std::ifstream in(file);
    std::vector<std::vector<std::string>> rows;
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        if (line.rfind("# ", 0) == 0) inside = line.rfind("# " + table, 0) == 0;
        if (!inside || line.empty() || line[0] == '#' || line.rfind("CatNo", 0) == 0) continue;
        std::istringstream fields(line);
        std::vector<std::string> f;
        std::string cell;
        while (std::getline(fields, cell, '\t')) f.push_back(cell);
        rows.push_back(std::move(f));
    }
    return rows;
}

inline std::vector<SolarRow> ReadSolarRows(const std::string& file) {
    std::vector<SolarRow> rows;
    for (const std::vector<std::string>& f : ReadTableFields(file, "Table_08")) {
        if (f.size() != 14) continue;
        SolarRow r;
        r.catNo = std::stoi(f[0]);
        r.jd = std::stod(f[1]);
        r.deltaT = std::stoi(f[2]);
        r.type = f[5];
        r.gamma = std::stoi(f[6]);
        r.latitude = std::stoi(f[8]);
        r.longitude = std::stoi(f[9]);
        r.pathWidth = f[12] == "NULL" ? "" : f[12];
        rows.push_back(r);
    }
    return rows;
}

inline std::vector<SolarRow> CanonFixtureRows() {
    std::vector<SolarRow> all;
    for (const char* name : {"canon_2017_2024.tsv", "canon_-0700_-0601.tsv"}) {
        for (const SolarRow& r :
             ReadSolarRows(std::string(QEL_TEST_FIXTURES) + "/generator/eclipses/" + name)) {
            all.push_back(r);
        }
    }
    return all;
}

}  // namespace corvane::sky::test
