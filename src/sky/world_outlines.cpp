#include "sky/world_outlines.hpp"

#include <cstdint>
#include <fstream>
#include <iterator>

#include "timecore/error.hpp"

namespace corvane::sky {

std::vector<Polyline> ReadWorldDataBankLines(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw Error("Cannot read the map outlines \"" + file.string() + "\".");
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    if (bytes.size() % 6 != 0) throw Error("The map outlines \"" + file.string() + "\" are damaged.");
    auto word = [&](std::size_t at) {
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8)));
    };
    std::vector<Polyline> lines;
    for (std::size_t at = 0; at < bytes.size(); at += 6) {
        const int code = word(at);
        const double lat = word(at + 2) / 60.0;
        const double lon = word(at + 4) / 60.0;
        if (code < 1 || std::abs(lat) > 90.0 || std::abs(lon) > 180.0) {
            throw Error("The map outlines \"" + file.string() + "\" are damaged.");
        }
        if (code >= 1000 || lines.empty()) lines.emplace_back();
        lines.back().push_back({lat, lon});
    }
    std::erase_if(lines, [](const Polyline& l) { return l.size() < 2; });
    return lines;
}

WorldOutlines ReadWorldOutlines(const std::filesystem::path& folder) {
    WorldOutlines w;
    for (const char* name : {"PCOAST.PNT", "PISLAND.PNT", "PLAKE.PNT"}) {
        if (!std::filesystem::exists(folder / name)) continue;
        for (Polyline& l : ReadWorldDataBankLines(folder / name)) w.coasts.push_back(std::move(l));
    }
    if (std::filesystem::exists(folder / "PDIFFBORDER.PNT"))
        w.borders = ReadWorldDataBankLines(folder / "PDIFFBORDER.PNT");
    return w;
}

}  // namespace corvane::sky
