// A row written on a staff in the Bravura music font.
#pragma once

#include <QString>
#include <QWidget>
#include <vector>

#include "engine/music/RowPitch.h"
#include "ui/views/ViewColours.h"

class QPainter;

namespace dodeko {

// One note as the staff writes it: its pitch, its place on the staff and its sign.
struct StaffNote {
    NotePitch Pitch;
    int Position = 0;    // in half staff spaces above the bottom line
    QString Accidental;  // the music font's glyph, empty for none
    QString Cents;       // "+33" above the note; empty where the accidental says it all
    // Octaves the note sounds above (+) or below (-) where it is written: "8va", "15mb"...
    int Ottava = 0;
};

// The row on a five-line staff in a SMuFL music font (Bravura): a clef and whole notes in row
// order, wrapped onto as many staves as the width needs. Sizes other than 12 write each note at
// its nearest pitch with its cents above; 24 uses quarter-tone accidentals instead. A note
// that would need more than four ledger lines is written an octave or two nearer the staff,
// marked 8va, 15ma, 8vb or 15mb.
class RowStaff : public QWidget {
    Q_OBJECT

public:
    explicit RowStaff(QWidget* parent = nullptr);

    void SetRow(const Row& notes, std::int32_t n, const PitchSettings& options,
                const QString& name);
    void Clear();
    bool HasRow() const { return !notes_.empty(); }
    // The note sounding, drawn in colour; -1 for none.
    void SetHighlight(int index);
    int Highlight() const { return highlight_; }
    const std::vector<StaffNote>& Notes() const { return notes_; }
    bool Treble() const { return treble_; }
    // The pitches in order, as a screen reader reads them.
    QString Description() const;

    // Draws into any paint device, in the colours given; the height the staves take at a width.
    void Paint(QPainter& painter, const QRectF& area, const ViewColours& colours) const;
    double PaintHeight(double width) const;
    QImage Image(int width = 1600) const;
    bool SavePng(const QString& path) const;
    bool SaveSvg(const QString& path) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

    // The family of the bundled music font, loaded on first use.
    static QString MusicFamily();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct System {
        int First = 0;  // the notes [First, First + Count) on this staff
        int Count = 0;
        double Above = 0;  // room above the top line and below the bottom line
        double Below = 0;
        double Marks = 0;  // of Above: the line of octave signs
        double Name = 0;   // of Above: the line of the name
    };
    std::vector<System> Systems(double width) const;
    bool HasCents() const;
    double Slot() const;  // the room of a note, in staff spaces
    double Space(double width) const;

    std::vector<StaffNote> notes_;
    QString name_;
    bool treble_ = true;
    int highlight_ = -1;
};

}  // namespace dodeko
