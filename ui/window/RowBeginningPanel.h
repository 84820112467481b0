// The panel of the row's fixed beginning: the scale, the row type, the notes and intervals,
// the transposition and the repeated interval. It owns the row state the window runs.
#pragma once

#include <QFrame>
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "engine/files/OutputSettings.h"
#include "engine/rows/RowInput.h"
#include "engine/rows/RowModel.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QSpinBox;
class QToolButton;

namespace dodeko {

struct ProgramSettings;

// Field texts are 8-bit: one character, one byte, so positions agree with the field's.
inline std::string FieldBytes(const QString& s) {
    return s.toLatin1().toStdString();
}

class RowBeginningPanel : public QFrame {
    Q_OBJECT

public:
    // The fields are read and rebuilt in the output settings' bases and separator.
    RowBeginningPanel(const SharedOutputSettings& output, QWidget* parent = nullptr);

    RowState& Row() { return row_; }
    const RowState& Row() const { return row_; }

    // The fields read into the row state; a fault selects its token in its field.
    bool ParseNotes();
    bool ParseIntervals();
    void NotesFromIntervals(std::int32_t count);
    void IntervalsFromNotes(std::int32_t count);
    void Transpose(std::int32_t step);
    // The input check before a run, in the current scale: the fault said and selected.
    bool CheckInput();
    // Before a run, when the switch is on: the first fixed note moved to 0.
    void TransposeIfAsked();

    void SetRowType(RowType type);
    // The row type listed; none when no item is chosen.
    std::optional<RowType> SelectedRowType() const;
    // The text of the notes field, for the rows browser's row typed in.
    QString NotesText() const;

    // Loading sets the fields as typing would; applying then brings the scale size and the
    // row type into force.
    void LoadInputs(const ProgramSettings& settings);
    void ApplyInputs();
    void SaveInputs(ProgramSettings& settings) const;

    // The panel's controls in the keyboard's order.
    std::vector<QWidget*> TabOrder() const;

signals:
    // A word for the status text: a fault, or empty when an edit clears it.
    void Said(const QString& text);
    void RowTypeChosen(RowType type);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildScaleRow(QGridLayout* grid);
    void BuildNotesRow(QGridLayout* grid);
    void BuildIntervalsRow(QGridLayout* grid);
    void Connect();

    void ReadTypedNotes();
    void ReadTypedIntervals();
    void ReadTypedRepeat();
    void CheckRepeatOnLeave();
    void ChangeScaleSize();
    void ApplyListedRowType();
    void Step(std::int32_t step);
    bool ParseField(QLineEdit* field, FieldKind kind, bool typing);
    void ShowNotes(std::int32_t count);
    void ShowIntervals(std::int32_t count);
    bool CutAtLineBreak(QLineEdit* field);
    void RefocusLater(QLineEdit* field);
    void Refocus(QLineEdit* field);
    void FocusAndSelect(QLineEdit* field, const QString& text, std::int32_t token);
    void SetFieldText(QLineEdit* field, const QString& text, bool detached);
    std::int32_t ScaleValue() const;
    char ListSeparator() const { return output_.Get().ListSeparator; }

    const SharedOutputSettings& output_;
    RowState row_;
    QLineEdit* refocusTarget_ = nullptr;  // a field taking the focus back, while on its way

    QSpinBox* SENum_ = nullptr;
    QComboBox* CBRowType_ = nullptr;
    QLineEdit* EdtNotes_ = nullptr;
    QLineEdit* EdtIntervals_ = nullptr;
    QWidget* SpinButton1_ = nullptr;
    QToolButton* SpinButton1Up_ = nullptr;
    QToolButton* SpinButton1Down_ = nullptr;
    QCheckBox* ChBAutoTranspose_ = nullptr;
    QLabel* Label4_ = nullptr;
    QLineEdit* EdtDInt_ = nullptr;
};

}  // namespace dodeko
