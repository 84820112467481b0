// Writing a row's report as JSON.
#include "engine/rows/RowReportJson.h"

#include <nlohmann/json.hpp>
#include <vector>

namespace dodeko {

// Gathers a row's computed properties and its matrix into one JSON object and returns that as
// text. The values are taken over as they come; what is worked out here is the partner names,
// which PartnerForms derives from the hexachord levels. A missing Forte name or derived class
// becomes null, while the whole combinatoriality block is left out when the row has no hexachord
// data.
std::string PropertiesJson(const RowProperties& p, const RowMatrix& matrix, int indent) {
    using nlohmann::json;
    const std::int32_t n = p.Size;
    auto segments = [&](const std::vector<SegmentClass>& list) {
        json out = json::array();
        for (const SegmentClass& s : list)
            out.push_back({{"position", s.From},
                           {"notes", s.Notes},
                           {"prime_form", s.Prime},
                           {"forte", s.Forte.empty() ? json() : json(s.Forte)},
                           {"interval_vector", s.Vector}});
        return out;
    };
    json out{{"size", n},
             {"notes", p.Notes},
             {"intervals", p.Intervals},
             {"all_interval", p.AllInterval},
             {"class",
              {{"group", GroupText(p.Group)},
               {"representative", p.Class.Representative},
               {"orbit_size", p.Class.OrbitSize},
               {"is_representative", p.Class.IsRepresentative},
               {"rotation_left_out", p.RotationLeftOut}}},
             {"invariances", p.Invariances},
             {"segment_size", p.SegmentSize},
             {"discrete_segments", segments(p.Discrete)},
             {"contiguous_segments", segments(p.Contiguous)},
             {"derived", p.Derived ? json(*p.Derived) : json()}};
    if (p.Hexachords) {
        const Combinatoriality& c = *p.Hexachords;
        // The notes base stays at its default of 0, so the form names count from 0 like the notes
        // in the rest of the report.
        const CombinatorialForms f = PartnerForms(c, p.Notes, n);
        out["combinatoriality"] = {
            {"P", c.P},       {"I", c.I},
            {"RI", c.RI},     {"R", c.R},
            {"all", c.All()}, {"forms", {{"P", f.P}, {"I", f.I}, {"RI", f.RI}, {"R", f.R}}}};
    }
    // One inner array per matrix line, so matrix[i][j] in the JSON is At(i, j); the matrix must be
    // at least n by n.
    json cells = json::array();
    for (std::int32_t i = 0; i < n; ++i) {
        json line = json::array();
        for (std::int32_t j = 0; j < n; ++j) line.push_back(matrix.At(i, j));
        cells.push_back(line);
    }
    out["matrix"] = cells;
    return out.dump(indent);
}

}  // namespace dodeko
