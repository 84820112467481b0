// The options dialog: the separators and the fields of a result line.
#pragma once

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace dodeko {

class RadioGroup;
class MainWindow;
struct ProgramSettings;

// The options dialog: the list separator and the layout of the result lines. Its switches
// reach a running search at once through the main window's output options. Its part of the
// settings is mapped to and from a ProgramSettings; the program reads and writes the file.
class OptionsDialog : public QDialog {
    Q_OBJECT

public:
    explicit OptionsDialog(MainWindow& main);

    // The separators (into the output options) and the switches, from the settings; a change
    // runs its handler as a click would.
    void LoadSettings(const ProgramSettings& s);
    // The settings from the controls; the separators also go into the output options.
    void SaveSettings(ProgramSettings& s);
    // Brings what was loaded into force, the main window's part too.
    void ApplySettings();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildListSeparator(QWidget* panel);
    void BuildFieldSeparator(QWidget* panel);
    void BuildSave(QWidget* panel);
    void KeepOneListSeparator();
    void KeepOneFieldSeparator();
    void ApplyListSeparatorChoice();
    void ApplySeparateFields();
    void ApplySaveMissingInterval();
    void ApplyNotesBase();
    void ApplyIntervalsBase();
    int HelpContextOf(QWidget* widget) const;

    MainWindow& main_;
    RadioGroup* RGListSep_;
    QLineEdit* ESep_;
    QGroupBox* GBFieldSep_;
    QCheckBox* ChBSepFields_;
    QLabel* Label1_;
    QLineEdit* EFSep_;
    QGroupBox* GBSave_;
    QCheckBox* ChBNotes_;
    RadioGroup* RGNotes_;
    QCheckBox* ChBIntervals_;
    RadioGroup* RGIntervals_;
    QCheckBox* ChBMInterval_;
    QCheckBox* ChBForceMissing_;
};

}  // namespace dodeko
