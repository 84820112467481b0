// The staves of rows as one SVG picture.
#include "engine/music/RowPictures.h"

#include <algorithm>
#include <variant>

#include "engine/music/CircleLayout.h"
#include "engine/music/DrawingSvg.h"
#include "engine/music/StaffLayout.h"

namespace dodeko {
namespace {

// The items of `part` moved down by `dy` into `whole`.
void Append(Drawing& whole, const Drawing& part, double dy) {
    for (Drawing::Item item : part.Items) {
        std::visit(
            [dy](auto& i) {
                if constexpr (requires { i.Y1; }) {
                    i.Y1 += dy;
                    i.Y2 += dy;
                } else {
                    i.Y += dy;
                }
            },
            item);
        whole.Items.push_back(std::move(item));
    }
}

}  // namespace

std::string StaffSvg(const std::vector<NamedRow>& rows, std::int32_t n,
                     const ExportSettings& options, double width) {
    Drawing picture;
    picture.Width = width;
    std::string description;
    for (const NamedRow& row : rows) {
        const StaffLayout staff(row.Notes, n, options.Pitch, row.Name);
        Append(picture, staff.Draw(width), picture.Height);
        picture.Height += staff.Height(width);
        description += (description.empty() ? "" : "; ") + staff.Description();
    }
    const std::string title = !options.Title.empty() ? options.Title
                              : rows.size() == 1     ? rows.front().Name
                                                     : "";
    return DrawingSvg(picture, title, description);
}

std::string CircleSvg(const Row& notes, std::int32_t n, const LineLayout& layout,
                      const std::string& title, double side) {
    RowState row;
    row.RowSize = n;
    row.NoteCount = n;
    for (std::size_t k = 0; k < notes.size(); ++k) row.Notes[k + 1] = notes[k];
    const CircleLayout circle(row, layout);
    // Texts as the desktop saves its pictures: a fortieth of the side, with a fifth more line.
    const double line = 1.2 * std::max(10.0, side / 40);
    return DrawingSvg(circle.Draw(side, side, line), title, circle.Description());
}

}  // namespace dodeko
