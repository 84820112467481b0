// The staff tab of the row pane: how the row is written (note 0, spelling, register, form),
// the staff itself, and its copies.
#pragma once

#include <QWidget>

#include "engine/files/RowLine.h"
#include "engine/music/RowExport.h"
#include "engine/music/SoundSettings.h"

class QComboBox;
class QFileDialog;
class QPushButton;
class QScrollArea;
class QSpinBox;

namespace dodeko {

class RowStaff;

class RowStaffView : public QWidget {
    Q_OBJECT

public:
    explicit RowStaffView(QWidget* parent = nullptr);

    // A new row: the form follows it (P, I, R or RI as chosen, on the row's first note).
    void ShowRow(const RowState& row, const LineLayout& layout);
    void Clear();
    bool HasRow() const { return !row_.empty(); }

    // The row as given and the form the staff shows ("P0", its notes).
    const Row& ShownRowNotes() const { return row_; }
    const NamedRow& Form() const { return form_; }
    std::int32_t Size() const { return n_; }
    // Where note 0 is written and how the notes are spelled and placed.
    PitchSettings Pitch() const;
    // The staff's part of the sound: the pitch of note 0, the spelling and the register; the
    // range it writes in follows the sound options.
    void SetSound(const SoundSettings& sound);
    void ReadSound(SoundSettings& sound) const;
    // The name the user gave the row, over the staff; empty for the form's own name.
    void SetRowName(const QString& name);

    RowStaff& Staff() const { return *staff_; }
    bool SaveStaff(const QString& path) const;
    QFileDialog* SaveDialog() const { return saveDialog_; }

signals:
    // The form or the way it is written changed: what plays and what is exported follow.
    void FormChanged();
    // Said in the pane's heading ("Saved ...").
    void Message(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void FitStaff();
    QWidget* BuildOptions();
    QWidget* BuildButtons();
    void Redraw();
    void SaveStaffAs();

    Row row_;
    NamedRow form_;
    std::int32_t n_ = 12;
    LineLayout layout_;

    QComboBox* CBNote0_ = nullptr;
    QComboBox* CBSpelling_ = nullptr;
    QComboBox* CBRegister_ = nullptr;
    QComboBox* CBForm_ = nullptr;
    QSpinBox* SpinFormNote_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    RowStaff* staff_ = nullptr;
    QPushButton* ButCopyStaff_ = nullptr;
    QPushButton* ButSaveStaff_ = nullptr;
    QFileDialog* saveDialog_ = nullptr;
    SoundSettings sound_;  // the rest of the sound, kept for the range
    QString rowName_;
};

}  // namespace dodeko
