// The colours the circle and the staff draw with: the palette's on screen, so that a dark one
// keeps the contrast of a light one, and a white page's in the pictures saved.
#pragma once

#include <QColor>

class QPalette;

namespace dodeko {

struct ViewColours {
    QColor Back;          // the ground, and the inside of the notes' dots
    QColor Ink;           // text, staff lines, notes
    QColor Rim;           // the circle itself, a quiet line
    QColor Path;          // the row's chords and their labels
    QColor Duplicate;     // the interval an All Int - 1 row repeats
    QColor Missing;       // the interval it leaves out
    QColor Sounding;      // the note playing
    QColor SoundingBack;  // behind the note playing on the staff
    QColor LabelBack;     // behind a chord's label, over the chords it crosses
};

// Light colours on a light ground, their light tints on a dark one.
ViewColours ColoursOf(const QPalette& palette);
// Black on white, as a page or a slide shows a saved picture.
ViewColours PageColours();

// WCAG's contrast ratio of two colours, 1 (none) to 21 (black on white).
double ContrastRatio(const QColor& a, const QColor& b);

}  // namespace dodeko
