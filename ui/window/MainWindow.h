// The main window: the fixed beginning, the row type, Run and Stop, and the status.
#pragma once

#include <QMainWindow>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/files/OutputSettings.h"
#include "engine/rows/RowFilter.h"
#include "engine/rows/RowInput.h"
#include "engine/rows/RowModel.h"
#include "settings/ProgramSettings.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDialog;
class QFileDialog;
class QGridLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QTimer;
class QSpinBox;
class QToolButton;

namespace dodeko {

class FilterDialog;
class HelpWindow;
class RowsBrowser;
struct ProgramSettings;
class RunController;
struct RunOutcome;

// Field texts are 8-bit: one character, one byte, so positions agree with the field's.
inline std::string FieldBytes(const QString& s) {
    return s.toLatin1().toStdString();
}

// The main window: the fixed beginning of the row, the row type, Run/Stop and the status text.
// It owns the row state and the program-wide values; a run works on its own copy of the row.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // Commands.
    void Run();
    void Stop();
    bool IsRunning() const;

    // The entry fields and the input check.
    bool ParseNotes();
    bool ParseIntervals();
    void NotesFromIntervals(std::int32_t count);
    void IntervalsFromNotes(std::int32_t count);
    void TransposeUp();
    void TransposeDown();
    void Transpose(std::int32_t step);
    bool CheckInput();

    // Row type commands.
    void ChooseAll();
    void ChooseAllInt();
    void ChooseAllInt1();
    void ApplyListedRowType();
    std::optional<RowType> SelectedRowType() const;

    QString StatusText() const;
    void SetStatusText(const QString& text);

    RowState& Row() { return row_; }
    SharedOutputSettings& Output() { return output_; }
    char ListSeparator() const { return output_.Get().ListSeparator; }

    // Program-wide values.
    char WindowsListSeparator() const { return windowsListSeparator_; }
    const QString& ResultFileName() const { return resultFileName_; }
    const QString& ResultsPath() const { return resultsPath_; }
    void SetResultsPath(const QString& folder) { resultsPath_ = folder; }
    // Dodeko.ini beside the program, or in the user's configuration folder.
    const QString& SettingsPath() const { return settingsPath_; }
    void SetSettingsPath(const QString& path) { settingsPath_ = path; }

    // The window's part of the settings: the last inputs, the folder of the results and the
    // transposition switch. Loading sets the fields as typing would; applying then brings the
    // scale size and the row type into force.
    void LoadInputs(const ProgramSettings& settings);
    void ApplyInputs();
    void SaveInputs(ProgramSettings& settings) const;

    // Errors that must not stop the program (a refused write of the settings file): a message
    // box unless another reporter is set.
    void SetErrorReporter(std::function<void(const QString&)> reporter) {
        reportError_ = std::move(reporter);
    }
    void ReportError(const QString& text) const {
        if (reportError_) reportError_(text);
    }
    // Exit: the run is stopped and its file closed, then the program ends.
    void ExitProgram();

    void SetOptionsDialog(QDialog* dialog) { optionsDialog_ = dialog; }
    void SetAboutBox(QDialog* about) { aboutBox_ = about; }
    HelpWindow* Help();
    // Runs once the main window is first shown (the settings are loaded there).
    void SetOnFirstShow(std::function<void()> action) { onFirstShow_ = std::move(action); }

    // The result file chooser; replaceable so that a script can answer it.
    QFileDialog* SaveDialog() const { return saveDialog_; }

    // Row > Filter...: the rows a run keeps; none chosen keeps every row. The status bar says
    // while one is on.
    const FilterChoice& Filter() const { return filter_; }
    void SetFilter(const FilterChoice& choice);
    FilterDialog* FilterWindow();

    // The rows browser on a result file, read with the line layout of the options in force.
    void OpenRows(const QString& path);
    // The rows browser with its field for a row typed in, holding the notes field's text.
    void LookAtRow();
    RowsBrowser* Browser() const { return browser_.get(); }
    // The chooser of File > Open Rows...
    QFileDialog* OpenDialog() const { return openDialog_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void BuildScaleRow(QWidget* panel, QGridLayout* grid);
    std::pair<QToolButton*, QToolButton*> BuildNotesRow(QWidget* panel, QGridLayout* grid);
    void BuildIntervalsRow(QWidget* panel, QGridLayout* grid);
    void BuildButtons(QWidget* central, QWidget* panel);
    void BuildStatusBar();
    void BuildSaveDialog();
    void BuildMenu();
    void SetRowType(RowType type);

    // Handlers of the fields.
    void ReadTypedNotes();
    void CheckNotesOnLeave();
    void ReadTypedIntervals();
    void CheckIntervalsOnLeave();
    void StepNotesUp();
    void StepNotesDown();
    void ChangeScaleSize();
    void ReadTypedRepeat();
    void CheckRepeatOnLeave();
    void RunOrStop();
    void ShowOptions();
    void ShowAbout();
    void ShowHelpContents();
    void ShowHelpIndex();
    void ChooseRowsToOpen();
    void ChooseFilter();
    // The filter of a run of this type at the window's size, or why it cannot be used.
    std::optional<RowFilter> FilterFor(RowType type, std::string& refusal) const;
    void ShowRunRows();
    void ShowBrowser();
    void ReleaseBrowsedFile();

    bool ParseField(QLineEdit* field, FieldKind kind, bool typing);
    void ShowNotes(std::int32_t count);
    void ShowIntervals(std::int32_t count);
    void SetRunning(bool running);
    bool CutAtLineBreak(QLineEdit* field);
    void Refocus(QLineEdit* field);
    void FocusAndSelect(QLineEdit* field, const QString& text, std::int32_t token);
    void RefocusLater(QLineEdit* field);
    void SetFieldText(QLineEdit* field, const QString& text, bool detached);
    std::int32_t ScaleValue() const;

    // The run's reports, from its controller.
    void ShowShare(double share, double secondsLeft);
    void EndRun(const RunOutcome& end, bool reportFileError);
    void EndRunForShutdown(bool reportFileError);
    void SaveMainPlacement(bool visible);

    RowState row_;
    SharedOutputSettings output_;
    RunController* run_ = nullptr;
    bool shown_ = false;
    bool placementSaved_ = false;

    QSpinBox* SENum = nullptr;
    QComboBox* CBRowType = nullptr;
    QLineEdit* EdtNotes = nullptr;
    QLineEdit* EdtIntervals = nullptr;
    QWidget* SpinButton1 = nullptr;
    QCheckBox* ChBAutoTranspose = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* EdtDInt = nullptr;
    QPushButton* ButRunStop = nullptr;
    QPushButton* ButExit = nullptr;
    QLabel* statusLabel_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
    QLabel* timeLeft_ = nullptr;
    QLabel* filterNote_ = nullptr;
    FilterChoice filter_;
    FilterDialog* filterDialog_ = nullptr;
    QToolButton* ButShowRows = nullptr;
    QFileDialog* saveDialog_ = nullptr;
    QFileDialog* openDialog_ = nullptr;
    std::unique_ptr<RowsBrowser> browser_;
    SoundSettings sound_;  // the browser's staff and sound, kept until it is opened
    QAction* ItmAll = nullptr;
    QAction* ItmAllInt = nullptr;
    QAction* ItmAllInt1 = nullptr;
    QAction* ItmRun = nullptr;
    QDialog* optionsDialog_ = nullptr;
    QDialog* aboutBox_ = nullptr;
    std::unique_ptr<HelpWindow> help_;
    QLineEdit* refocusTarget_ = nullptr;  // a field taking the focus back, while on its way

    QString appDir_;
    char windowsListSeparator_ = ',';
    QString resultFileName_;
    QString resultsPath_;
    QString settingsPath_;
    std::function<void(const QString&)> reportError_;
    std::function<void()> onFirstShow_;
};

}  // namespace dodeko
