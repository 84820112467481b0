// The fixed beginning's fields: read token by token into the row state, rewritten in place,
// and given the focus back when what they hold does not read.
#include <QFocusEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTimer>
#include <algorithm>

#include "engine/rows/FieldSyntax.h"
#include "engine/rows/RowInput.h"
#include "ui/window/RowBeginningPanel.h"

namespace dodeko {

void RowBeginningPanel::SetFieldText(QLineEdit* field, const QString& text, bool detached) {
    if (!detached) {
        field->setText(text);
        return;
    }
    const QSignalBlocker detach(field);  // rebuilding a field never reads it back
    field->setText(text);
}

// Reads a field into the row state, token by token. Only the window's part is here: a reduced
// number is rewritten in place, with the change handler attached, so the nested reading
// rebuilds the other field; the caret goes after it; a refused token is selected.
bool RowBeginningPanel::ParseField(QLineEdit* field, FieldKind kind, bool typing) {
    using Status = TokenReading::Status;
    const std::string sep(1, ListSeparator());
    const OutputSettings s = output_.Get();
    const std::int32_t shownOffset = kind == FieldKind::Intervals ? s.IntervalsOffset : s.NotesBase;
    const std::int32_t n = CountTokens(FieldBytes(field->text()), sep);
    auto& values = kind == FieldKind::Intervals ? row_.Intervals : row_.Notes;

    for (std::int32_t i = 1; i <= n; ++i) {
        // 1. The text is fetched anew for every token: a nested change may have rewritten it.
        const FieldToken t = TokenAt(FieldBytes(field->text()), sep, i);
        const TokenReading r = ReadFieldToken(t.Str, i, kind, shownOffset, row_.RowSize);
        if (r.Result == Status::NoInterval) values[i] = 0;
        if (r.Result != Status::Read) {
            // 2. A "-" or "$" being typed is left alone until the user has finished the number.
            const int caret = field->cursorPosition();
            const bool beingTyped = typing && r.Result == Status::Unreadable &&
                                    IsTokenBeginning(t.Str) && caret >= t.Start - 1 &&
                                    caret <= t.Start - 1 + t.Len;
            if (!beingTyped) field->setSelection(t.Start - 1, t.Len);
            return false;
        }
        // 3. A number the reduction changed is rewritten where it stands.
        values[i] = r.Value;
        if (r.Rewrite) {
            const QString number = QString::fromStdString(r.Shown);
            QString text = field->text();
            text.replace(t.Start - 1, t.Len, number);
            field->setText(text);
            field->setCursorPosition(t.Start - 1 + static_cast<int>(number.size()));
        }
    }
    row_.NoteCount = kind == FieldKind::Intervals ? n + 1 : n;
    return true;
}

bool RowBeginningPanel::ParseNotes() {
    return ParseField(EdtNotes_, FieldKind::Notes, false);
}
bool RowBeginningPanel::ParseIntervals() {
    return ParseField(EdtIntervals_, FieldKind::Intervals, false);
}

// A field holds one line: a pasted line break ends the text there, as in any single-line field.
// Returns whether the text was cut (its change handler has then already run).
bool RowBeginningPanel::CutAtLineBreak(QLineEdit* field) {
    const QString text = field->text();
    const auto lineBreak =
        std::find_if(text.begin(), text.end(), [](QChar c) { return c == u'\r' || c == u'\n'; });
    if (lineBreak == text.end()) return false;
    field->setText(text.left(lineBreak - text.begin()));
    return true;
}

void RowBeginningPanel::NotesFromIntervals(std::int32_t count) {
    dodeko::NotesFromIntervals(row_, count);
    ShowNotes(std::max(count, 1));  // the first note is shown whatever the count
}

void RowBeginningPanel::IntervalsFromNotes(std::int32_t count) {
    dodeko::IntervalsFromNotes(row_, count);
    ShowIntervals(count);
}

// Rebuilding a field never reads it back: its change handler is detached while it is written.
void RowBeginningPanel::ShowNotes(std::int32_t count) {
    const OutputSettings s = output_.Get();
    const std::string text = FieldText(row_, FieldKind::Notes, count, s.NotesBase, s.ListSeparator);
    SetFieldText(EdtNotes_, QString::fromStdString(text), true);
}

void RowBeginningPanel::ShowIntervals(std::int32_t count) {
    const OutputSettings s = output_.Get();
    const std::string text =
        FieldText(row_, FieldKind::Intervals, count, s.IntervalsOffset, s.ListSeparator);
    SetFieldText(EdtIntervals_, QString::fromStdString(text), true);
}

// Moves every fixed note; the intervals stay as they are.
void RowBeginningPanel::Transpose(std::int32_t step) {
    dodeko::Transpose(row_, step);
    if (row_.NoteCount > 0) ShowNotes(row_.NoteCount);
}

void RowBeginningPanel::Step(std::int32_t step) {
    emit Said(QString());
    Transpose(step);
}

void RowBeginningPanel::ReadTypedNotes() {
    if (CutAtLineBreak(EdtNotes_)) return;
    emit Said(QString());
    ParseField(EdtNotes_, FieldKind::Notes, true);
    IntervalsFromNotes(row_.NoteCount - 1);
}

void RowBeginningPanel::ReadTypedIntervals() {
    if (CutAtLineBreak(EdtIntervals_)) return;
    emit Said(QString());
    ParseField(EdtIntervals_, FieldKind::Intervals, true);
    NotesFromIntervals(row_.NoteCount);
}

void RowBeginningPanel::ReadTypedRepeat() {
    if (CutAtLineBreak(EdtDInt_)) return;
    emit Said(QString());
    const auto value = ReadDuplicateInterval(FieldBytes(EdtDInt_->text()));
    if (!value) {
        EdtDInt_->setSelection(0, static_cast<int>(EdtDInt_->text().size()));
        return;
    }
    row_.DuplicateInterval = *value;
    if (*value == 0)
        EdtDInt_->setText(QStringLiteral("Any"));  // runs this handler again, which selects it
}

void RowBeginningPanel::CheckRepeatOnLeave() {
    emit Said(QString());
    row_.DuplicateInterval = ReadDuplicateInterval(FieldBytes(EdtDInt_->text())).value_or(0);
    if (row_.DuplicateInterval == 0) EdtDInt_->setText(QStringLiteral("Any"));
}

// Called while the field is losing the focus: it takes the focus back once that has happened,
// with its whole text selected. The fields the focus passes on the way run no exit handler
// (two unreadable fields would otherwise pass the focus back and forth for ever), and a mouse
// button still held is let go first: taking the focus from a button being pressed cancels
// its click.
void RowBeginningPanel::RefocusLater(QLineEdit* field) {
    refocusTarget_ = field;
    QTimer::singleShot(0, this, [this, field] { Refocus(field); });
}

void RowBeginningPanel::Refocus(QLineEdit* field) {
    if (refocusTarget_ != field) return;
    if (QGuiApplication::mouseButtons() != Qt::NoButton) {
        QTimer::singleShot(20, this, [this, field] { Refocus(field); });
        return;
    }
    FocusAndSelect(field, QString(), 0);
    refocusTarget_ = nullptr;
}

bool RowBeginningPanel::eventFilter(QObject* watched, QEvent* event) {
    // Leaving a field, but not the window losing the focus to another window or a popup.
    if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        const bool onTheWayBack = refocusTarget_ != nullptr && refocusTarget_ != watched;
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
            !onTheWayBack) {
            if (watched == EdtNotes_ && !ParseNotes()) RefocusLater(EdtNotes_);
            if (watched == EdtIntervals_ && !ParseIntervals()) RefocusLater(EdtIntervals_);
            if (watched == EdtDInt_) CheckRepeatOnLeave();
        }
    }
    return QFrame::eventFilter(watched, event);
}

// Gives a field the focus from code, which selects its whole text, then selects token
// `token` of `text` when one is named.
void RowBeginningPanel::FocusAndSelect(QLineEdit* field, const QString& text, std::int32_t token) {
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
    if (token <= 0) return;
    const FieldToken t = TokenAt(FieldBytes(text), std::string(1, ListSeparator()), token);
    field->setSelection(t.Start - 1, t.Len);
}

}  // namespace dodeko
