// Writing a row on a staff: clef, notes, accidentals and cents.
#include "ui/views/RowStaff.h"

#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QSvgGenerator>
#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

// The font lives in a static library: its resource must be registered by hand.
static void InitFontResource() {
    Q_INIT_RESOURCE(fonts);
}

namespace dodeko {
namespace {

// SMuFL code points.
constexpr char16_t kGClef = 0xE050;
constexpr char16_t kFClef = 0xE062;
constexpr char16_t kWholeHead = 0xE0A2;
constexpr char16_t kFlat = 0xE260;
constexpr char16_t kNatural = 0xE261;
constexpr char16_t kSharp = 0xE262;
constexpr char16_t kQuarterFlat = 0xE280;   // Stein-Zimmermann
constexpr char16_t kQuarterSharp = 0xE282;  // Stein-Zimmermann
constexpr char16_t kOttavaAlta = 0xE511;
constexpr char16_t kQuindicesimaAlta = 0xE515;
constexpr char16_t kOttavaBassa = 0xE51C;
constexpr char16_t kQuindicesimaBassa = 0xE51D;

// The staff space, in pixels: as large as one staff of the row allows, within reason.
constexpr double kLeastSpace = 8;
constexpr double kMostSpace = 12;
constexpr int kTrebleBottom = 4 * 7 + 2;  // E4, in diatonic steps from C0
constexpr int kBassBottom = 2 * 7 + 4;    // G2
// Four ledger lines at most: above the top line up to the space over the fourth, below the
// bottom line down to the space under the fourth.
constexpr int kHighestPosition = 17;
constexpr int kLowestPosition = -9;

int StepIndex(char step) {
    return std::string_view("CDEFGAB").find(step);
}

QString Glyph(char16_t code) {
    return QString(QChar(code));
}

// Glyphs as outlines, so that an SVG file shows them without the font.
void DrawGlyph(QPainter& painter, const QPointF& at, const QFont& font, const QString& glyph,
               const QColor& colour) {
    QPainterPath path;
    path.addText(at, font, glyph);
    painter.fillPath(path, colour);
}

// The sign of an alteration counted in quarter tones (-2 flat .. +2 sharp).
QString AccidentalGlyph(int quarters) {
    switch (quarters) {
        case -2:
            return Glyph(kFlat);
        case -1:
            return Glyph(kQuarterFlat);
        case 0:
            return Glyph(kNatural);
        case 1:
            return Glyph(kQuarterSharp);
        case 2:
            return Glyph(kSharp);
        default:
            return {};
    }
}

QString OttavaGlyph(int octaves) {
    switch (octaves) {
        case 1:
            return Glyph(kOttavaAlta);
        case -1:
            return Glyph(kOttavaBassa);
        case 0:
            return {};
        default:
            return Glyph(octaves > 0 ? kQuindicesimaAlta : kQuindicesimaBassa);
    }
}

}  // namespace

QString RowStaff::MusicFamily() {
    static const QString family = [] {
        InitFontResource();
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/bravura.otf"));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QStringLiteral("Bravura") : families.first();
    }();
    return family;
}

RowStaff::RowStaff(QWidget* parent) : QWidget(parent) {
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void RowStaff::SetRow(const Row& row, std::int32_t n, const PitchSettings& options,
                      const QString& name) {
    notes_.clear();
    name_ = name;
    highlight_ = -1;
    const std::vector<NotePitch> pitches = RowPitches(row, n, options);
    double sum = 0;
    for (const NotePitch& p : pitches) sum += p.Nearest;
    treble_ = pitches.empty() || sum / static_cast<double>(pitches.size()) >= 59.5;
    const int bottom = treble_ ? kTrebleBottom : kBassBottom;
    // A natural is written where the same line or space had an accidental earlier in the row.
    std::map<int, int> lastSign;
    for (const NotePitch& p : pitches) {
        StaffNote note;
        note.Pitch = p;
        const int diatonic = p.Octave * 7 + StepIndex(p.Step);
        note.Position = diatonic - bottom;
        for (; note.Position > kHighestPosition; note.Position -= 7) ++note.Ottava;
        for (; note.Position < kLowestPosition; note.Position += 7) --note.Ottava;
        // Quarter tones have signs of their own; any other deviation is written in cents.
        const int sign = 2 * p.Alter + p.Quarter;
        if (p.Quarter == 0 && !p.Tuned) note.Cents = QString::fromStdString(CentsText(p.Cents));
        const auto last = lastSign.find(diatonic);
        if (sign != 0 || (last != lastSign.end() && last->second != 0))
            note.Accidental = AccidentalGlyph(sign);
        lastSign[diatonic] = sign;
        notes_.push_back(note);
    }
    setAccessibleDescription(Description());
    updateGeometry();
    update();
}

void RowStaff::Clear() {
    notes_.clear();
    name_.clear();
    highlight_ = -1;
    setAccessibleDescription(QString());
    updateGeometry();
    update();
}

void RowStaff::SetHighlight(int index) {
    if (index == highlight_) return;
    highlight_ = index;
    update();
}

QString RowStaff::Description() const {
    if (notes_.empty()) return {};
    QStringList names;
    for (const StaffNote& note : notes_) names << QString::fromStdString(PitchName(note.Pitch));
    return tr("%1 on the staff, %2 clef: %3")
        .arg(name_, treble_ ? tr("treble") : tr("bass"), names.join(QStringLiteral(", ")));
}

bool RowStaff::HasCents() const {
    return std::any_of(notes_.begin(), notes_.end(),
                       [](const StaffNote& n) { return !n.Cents.isEmpty(); });
}

double RowStaff::Slot() const {
    return HasCents() ? 4.6 : 4.0;
}

double RowStaff::Space(double width) const {
    const double fit =
        width / (6.5 + Slot() * static_cast<double>(std::max<std::size_t>(notes_.size(), 1)));
    return std::clamp(fit, kLeastSpace, kMostSpace);
}

std::vector<RowStaff::System> RowStaff::Systems(double width) const {
    const double sp = Space(width);
    const bool cents = HasCents();
    const double slot = Slot() * sp;
    const int perSystem =
        std::max(1, static_cast<int>(std::floor((width - 6.0 * sp) / std::max(1.0, slot))));
    std::vector<System> systems;
    for (int first = 0; first < static_cast<int>(notes_.size()); first += perSystem) {
        System s;
        s.First = first;
        s.Count = std::min(perSystem, static_cast<int>(notes_.size()) - first);
        int high = 8;
        int low = 0;
        bool markAbove = false;
        bool markBelow = false;
        for (int i = first; i < first + s.Count; ++i) {
            high = std::max(high, notes_[i].Position);
            low = std::min(low, notes_[i].Position);
            markAbove = markAbove || notes_[i].Ottava > 0;
            markBelow = markBelow || notes_[i].Ottava < 0;
        }
        // Above the notes and their cents, a line for the octave signs, and over the first
        // staff, one for the name.
        s.Marks = markAbove ? 2.5 * sp : 0;
        s.Name = first == 0 && !name_.isEmpty() ? 2.0 * sp : 0;
        s.Above =
            std::max(3.5 * sp, (high - 8) / 2.0 * sp + (cents ? 3.5 : 2.0) * sp) + s.Marks + s.Name;
        s.Below = std::max(2.5 * sp, -low / 2.0 * sp + 2.0 * sp) + (markBelow ? 2.5 * sp : 0);
        systems.push_back(s);
    }
    return systems;
}

double RowStaff::PaintHeight(double width) const {
    double height = 0;
    for (const System& s : Systems(width)) height += s.Above + 4 * Space(width) + s.Below;
    return height;
}

int RowStaff::heightForWidth(int width) const {
    return std::max(static_cast<int>(std::ceil(PaintHeight(width))), 80);
}

QSize RowStaff::sizeHint() const {
    return {480, heightForWidth(480)};
}

void RowStaff::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The staves wrap at the width: a scroll area holding the staff must learn its new height.
    if (heightForWidth(event->size().width()) != event->size().height()) updateGeometry();
}

void RowStaff::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    Paint(painter, QRectF(rect()), ColoursOf(palette()));
}

void RowStaff::Paint(QPainter& painter, const QRectF& area, const ViewColours& colours) const {
    painter.setRenderHint(QPainter::Antialiasing);
    if (notes_.empty()) return;
    const double sp = Space(area.width());
    QFont music(MusicFamily());
    music.setPixelSize(static_cast<int>(4 * sp));  // a SMuFL em is four staff spaces
    QFont small = painter.font();
    small.setPixelSize(static_cast<int>(1.5 * sp));
    const QFontMetricsF musicMetrics(music);
    const double head = musicMetrics.horizontalAdvance(Glyph(kWholeHead));
    const QColor ink = colours.Ink;
    const double slot = Slot() * sp;

    double top = area.top();
    for (const System& s : Systems(area.width())) {
        // 1. The five lines and the clef.
        const double bottomLine = top + s.Above + 4 * sp;
        auto y = [&](int position) { return bottomLine - position * sp / 2; };
        const double left = area.left() + sp;
        const double right = std::min(area.right() - sp, left + 5 * sp + s.Count * slot);
        painter.setPen(QPen(ink, std::max(1.0, sp / 8)));
        for (int line = 0; line < 5; ++line)
            painter.drawLine(QPointF(left, y(2 * line)), QPointF(right, y(2 * line)));
        DrawGlyph(painter, QPointF(left + 0.5 * sp, y(treble_ ? 2 : 6)), music,
                  Glyph(treble_ ? kGClef : kFClef), ink);
        if (s.Name > 0) {
            painter.setFont(small);
            painter.drawText(QPointF(left, top + 1.5 * sp), name_);
        }

        // 2. The notes: ledger lines, accidental, head, and the cents above.
        for (int i = s.First; i < s.First + s.Count; ++i) {
            const StaffNote& note = notes_[i];
            const double x = left + 5 * sp + (i - s.First) * slot + 1.2 * sp;
            const bool lit = i == highlight_;
            if (lit) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(colours.SoundingBack);
                painter.drawRoundedRect(QRectF(x - 2.1 * sp, top + 0.3 * sp, head + 2.7 * sp,
                                               s.Above + 4 * sp + s.Below - 0.6 * sp),
                                        sp / 2, sp / 2);
            }
            const QColor colour = lit ? colours.Sounding : ink;
            painter.setPen(QPen(colour, std::max(1.0, sp / 6)));
            for (int q = -2; q >= note.Position; q -= 2)
                painter.drawLine(QPointF(x - 0.4 * sp, y(q)), QPointF(x + head + 0.4 * sp, y(q)));
            for (int q = 10; q <= note.Position; q += 2)
                painter.drawLine(QPointF(x - 0.4 * sp, y(q)), QPointF(x + head + 0.4 * sp, y(q)));
            DrawGlyph(painter, QPointF(x, y(note.Position)), music, Glyph(kWholeHead), colour);
            if (!note.Accidental.isEmpty()) {
                const double width = musicMetrics.horizontalAdvance(note.Accidental);
                DrawGlyph(painter, QPointF(x - width - 0.25 * sp, y(note.Position)), music,
                          note.Accidental, colour);
            }
            const double centsBase = std::min(y(8) - 1.2 * sp, y(note.Position) - 2 * sp);
            if (!note.Cents.isEmpty()) {
                painter.setFont(small);
                painter.setPen(lit ? colours.Sounding : colours.Path);
                const QRectF box(x + head / 2 - 2.5 * sp, centsBase - 1.6 * sp, 5 * sp, 1.6 * sp);
                painter.drawText(box, Qt::AlignHCenter | Qt::AlignBottom, note.Cents);
            }
        }

        // 3. The octave signs: one for each run of notes moved alike, dashed to its last note.
        QFont markFont = music;
        markFont.setPixelSize(static_cast<int>(3 * sp));
        const QFontMetricsF markMetrics(markFont);
        for (int i = s.First; i < s.First + s.Count;) {
            const int octaves = notes_[i].Ottava;
            int last = i;
            while (last + 1 < s.First + s.Count && notes_[last + 1].Ottava == octaves) ++last;
            if (octaves != 0) {
                const auto noteX = [&](int k) {
                    return left + 5 * sp + (k - s.First) * slot + 1.2 * sp;
                };
                const bool up = octaves > 0;
                const double at =
                    up ? top + s.Name + 1.8 * sp : top + s.Above + 4 * sp + s.Below - 0.6 * sp;
                const QString mark = OttavaGlyph(octaves);
                const double start = noteX(i) - 0.6 * sp;
                DrawGlyph(painter, QPointF(start, at), markFont, mark, ink);
                const double from = start + markMetrics.horizontalAdvance(mark) + 0.3 * sp;
                const double to = noteX(last) + head + 0.3 * sp;
                const double lineY = at - (up ? 0.6 : 0.4) * sp;
                if (to > from) {
                    painter.setPen(QPen(ink, std::max(1.0, sp / 10), Qt::DashLine));
                    painter.drawLine(QPointF(from, lineY), QPointF(to, lineY));
                    painter.setPen(QPen(ink, std::max(1.0, sp / 10)));
                    painter.drawLine(QPointF(to, lineY),
                                     QPointF(to, lineY + (up ? 0.8 : -0.8) * sp));
                }
            }
            i = last + 1;
        }
        top += s.Above + 4 * sp + s.Below;
    }
}

// Drawn larger than on screen, for print and slides.
QImage RowStaff::Image(int width) const {
    constexpr double scale = 2;
    const double logical = width / scale;
    const int height = std::max(1, static_cast<int>(std::ceil(PaintHeight(logical) * scale)));
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(scale, scale);
    Paint(painter, QRectF(0, 0, logical, height / scale), PageColours());
    painter.end();
    return image;
}

bool RowStaff::SavePng(const QString& path) const {
    return HasRow() && Image().save(path, "PNG");
}

bool RowStaff::SaveSvg(const QString& path) const {
    if (!HasRow()) return false;
    const int width = 1000;
    const int height = static_cast<int>(std::ceil(PaintHeight(width)));
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setSize(QSize(width, height));
    svg.setViewBox(QRect(0, 0, width, height));
    svg.setTitle(name_);
    svg.setDescription(Description());
    QPainter painter;
    if (!painter.begin(&svg)) return false;
    Paint(painter, QRectF(0, 0, width, height), PageColours());
    return painter.end() && QFile::exists(path);
}

}  // namespace dodeko
