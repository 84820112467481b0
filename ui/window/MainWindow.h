// The main window: the panel of the fixed beginning above the panel of the run, with the menus,
// the dialogs and the rows browser around them.
#pragma once

#include <QMainWindow>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/files/OutputSettings.h"
#include "engine/rows/RowFilter.h"
#include "engine/rows/RowModel.h"
#include "settings/ProgramSettings.h"

class QAction;
class QDialog;
class QFileDialog;

namespace dodeko {

class FilterDialog;
class HelpWindow;
class ProfileFile;
class RowBeginningPanel;
class RecentFiles;
class RowsBrowser;
class RunPanel;
struct RunOutcome;

// It owns the program-wide values; the beginning's panel owns the row state, and a run works
// on its own copy of it.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // Commands.
    void Run();
    void Stop();
    bool IsRunning() const;

    RowBeginningPanel& Beginning() const { return *beginning_; }
    RunPanel& Runs() const { return *runs_; }
    QString StatusText() const;
    void SetStatusText(const QString& text);
    SharedOutputSettings& Output() { return output_; }

    // Program-wide values.
    char WindowsListSeparator() const { return windowsListSeparator_; }
    const QString& ResultFileName() const { return resultFileName_; }
    const QString& ResultsPath() const { return resultsPath_; }
    void SetResultsPath(const QString& folder) { resultsPath_ = folder; }
    // The settings file, read once by the program; none for a window of its own (a test's),
    // which keeps no placement.
    ProfileFile* SettingsFile() const { return settings_; }
    void SetSettingsFile(ProfileFile* settings) { settings_ = settings; }

    // The window's part of the settings: the last inputs, the folder of the results, the
    // filter and the browser's sound. Loading sets the fields as typing would; applying then
    // brings the scale size and the row type into force.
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
    const std::function<void(const QString&)>& ErrorReporter() const { return reportError_; }
    // Exit: the run is stopped and its file closed, then the program ends.
    void ExitProgram();
    // The end of the session (SIGTERM, SIGHUP): Exit, with no box left waiting for a click
    // that will not come. What must be said from here on goes to standard error.
    void EndOnSignal();

    void SetOptionsDialog(QDialog* dialog) { optionsDialog_ = dialog; }
    void SetAboutBox(QDialog* about) { aboutBox_ = about; }
    HelpWindow* Help();
    // Runs once the main window is first shown (the settings are loaded there).
    void SetOnFirstShow(std::function<void()> action) { onFirstShow_ = std::move(action); }

    // Whether a run of very many rows into a file is asked about first ([Settings]
    // AskBeforeLargeRuns); "Do not ask again" clears it.
    bool AskBeforeLargeRuns() const { return askBeforeLargeRuns_; }
    void SetAskBeforeLargeRuns(bool ask) { askBeforeLargeRuns_ = ask; }

    // The result file chooser; replaceable so that a script can answer it.
    QFileDialog* SaveDialog() const { return saveDialog_; }

    // Row > Filter...: the rows a run keeps; none chosen keeps every row. The status bar says
    // while one is on.
    const FilterChoice& Filter() const { return filter_; }
    void SetFilter(const FilterChoice& choice);
    FilterDialog* FilterWindow();

    // A result file in a rows browser, read with the line layout of the options in force: the
    // browser showing it already, else one showing no file, else a new one. Files opened are
    // kept in File > Open Recent.
    void OpenRows(const QString& path);
    // The rows browser with its field for a row typed in, holding the notes field's text.
    void LookAtRow();
    // The browser opened or shown last; none before the first.
    RowsBrowser* Browser() const { return browser_; }
    std::vector<RowsBrowser*> Browsers() const;
    RecentFiles& Recent() const { return *recent_; }
    // The chooser of File > Open Rows...
    QFileDialog* OpenDialog() const { return openDialog_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void BuildDialogs();
    void BuildMenu();
    void ShowRowType(RowType type);
    void RunOrStop();
    void ChooseFilter();
    // The filter of a run of this type at the window's size, or why it cannot be used.
    std::optional<RowFilter> FilterFor(RowType type, std::string& refusal) const;
    void ChooseRowsToOpen();
    void ShowRunRows();
    void OpenRows(const QString& path, RowsBrowser* here);
    RowsBrowser& BrowserFor(const QString& path, RowsBrowser* here);
    RowsBrowser& NewBrowser();
    void Show(RowsBrowser& browser);
    void OpenIn(RowsBrowser& browser, const QString& path);
    void SaveBrowserPlacement();
    void ReleaseBrowsedFile();
    void EndRun(const RunOutcome& end, bool reportFileError);
    void EndRunForShutdown(bool reportFileError);
    void SaveMainPlacement(bool visible);

    SharedOutputSettings output_;
    RowBeginningPanel* beginning_ = nullptr;
    RunPanel* runs_ = nullptr;
    bool shown_ = false;
    bool placementSaved_ = false;

    FilterChoice filter_;
    FilterDialog* filterDialog_ = nullptr;
    QFileDialog* saveDialog_ = nullptr;
    QFileDialog* openDialog_ = nullptr;
    std::vector<std::unique_ptr<RowsBrowser>> browsers_;
    RowsBrowser* browser_ = nullptr;
    SoundSettings sound_;  // the browsers' staff and sound, kept until one is opened
    RecentFiles* recent_ = nullptr;
    bool askBeforeLargeRuns_ = true;
    QAction* ItmAll_ = nullptr;
    QAction* ItmAllInt_ = nullptr;
    QAction* ItmAllInt1_ = nullptr;
    QAction* ItmRun_ = nullptr;
    QDialog* optionsDialog_ = nullptr;
    QDialog* aboutBox_ = nullptr;
    std::unique_ptr<HelpWindow> help_;

    QString appDir_;
    char windowsListSeparator_ = ',';
    QString resultFileName_;
    QString resultsPath_;
    ProfileFile* settings_ = nullptr;
    std::function<void(const QString&)> reportError_;
    std::function<void()> onFirstShow_;
};

}  // namespace dodeko
