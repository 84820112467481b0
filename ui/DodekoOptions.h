#pragma once

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace dodeko {

class RadioGroup;
class TFrmMain;

// The options dialog: the list separator and the layout of the result lines. Its switches
// reach a running search at once through the main window's output options. It loads the
// settings file at start and writes it when it is destroyed, at shutdown.
class TFrmOptions : public QDialog {
    Q_OBJECT

public:
    explicit TFrmOptions(TFrmMain& main);
    ~TFrmOptions() override;  // writes the settings file

    void LoadSettings();
    void SaveSettings();
    void ApplySettings();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildListSeparator(QWidget* panel);
    void BuildFieldSeparator(QWidget* panel);
    void BuildSave(QWidget* panel);
    void ESepChange();
    void EFSepChange();
    void RGListSepClick();
    void ChBSepFieldsClick();
    void ChBMIntervalClick();
    void RGNotesClick();
    void RGIntervalsClick();
    int HelpContextOf(QWidget* widget) const;

    TFrmMain& main_;
    RadioGroup* RGListSep;
    QLineEdit* ESep;
    QGroupBox* GBFieldSep;
    QCheckBox* ChBSepFields;
    QLabel* Label1;
    QLineEdit* EFSep;
    QGroupBox* GBSave;
    QCheckBox* ChBNotes;
    RadioGroup* RGNotes;
    QCheckBox* ChBIntervals;
    RadioGroup* RGIntervals;
    QCheckBox* ChBMInterval;
    QCheckBox* ChBForceMissing;
};

}  // namespace dodeko
