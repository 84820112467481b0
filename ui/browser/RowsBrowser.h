// The rows browser: a result file opened, indexed and watched, Go to line and the find, around
// the list of its lines and the pane of the selected row.
#pragma once

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>

#include "engine/files/RowLine.h"
#include "ui/browser/RowPane.h"

class QFileDialog;
class QSplitter;
class QTimer;

namespace dodeko {

class ChangeBar;
class FindBar;
class IndexBar;
class LayoutBar;
class LookAtBar;
class MarkBar;
class RowFile;
class RowListModel;
class RowPage;

// A window on a result file: its lines as a list that fills while the file is indexed, the
// selected row on a circle, its intervals and its matrix, and a find of note or interval
// segments over the whole file. Each bar around the list is a widget of its own; the window
// holds the file and what the list shows.
class RowsBrowser : public QMainWindow {
    Q_OBJECT

public:
    explicit RowsBrowser(QWidget* parent = nullptr);
    ~RowsBrowser() override;

    // Opens a file with a layout (from the options in force); false, with the reason shown,
    // when it cannot be read.
    bool OpenFile(const QString& path, const LineLayout& layout);
    const RowFile* File() const { return file_.get(); }
    // The path of the file open, empty when none is.
    QString ShownPath() const { return file_ ? path_ : QString(); }
    // Lets the file go, saying why: a file about to be written again would only show as
    // changed, its lines missing, until the run has ended.
    void CloseFile(const QString& why);
    // Opens the file again, staying at the current line where the file still has it.
    void Reload();
    // Whether the window says that the file changed on disk.
    bool ShowsChange() const;

    LineLayout Layout() const { return layout_; }
    void SetLayout(const LineLayout& layout);

    // Selects a line (1-based) and shows its row; false when it is not listed (yet).
    bool GoToLine(std::int64_t line);
    std::int64_t CurrentLine() const { return currentLine_; }  // 0-based, -1 for none

    // Starts a find with what the find controls hold; false with the reason when they do not
    // read.
    bool Find();
    void StopFind();
    bool Finding() const;
    void ShowAllRows();
    // Writes the rows listed (all, or those found) to a new file, their lines as they stand;
    // false with the reason shown.
    bool SaveListed(const QString& path);
    // The chooser of "Save listed rows..."; replaceable so that a script can answer it.
    QFileDialog* SaveListedDialog() const { return saveListedDialog_; }

    // The rows listed, from the first or the selected one on, at most `most`; lines that do
    // not read as rows are left out.
    std::vector<ListedRow> ListedRows(std::size_t most, bool fromSelected) const;

    // A row typed in, shown in the pane with no file; false with the reason in its heading.
    // The field is in the notes base of the layout.
    bool LookAtRow(const QString& text);
    // Puts a row in the field and the cursor there, for the user to look at or change.
    void AskForRow(const QString& text);

    // Marks: the lines checked in the list, shown alone, saved as a result file.
    void SetMarked(std::int64_t line, bool marked);
    std::vector<std::int64_t> MarkedLines() const;
    void ShowMarkedOnly(bool only);
    bool SaveMarked(const QString& path);
    QFileDialog* SaveMarkedDialog() const { return saveMarkedDialog_; }
    std::vector<ListedRow> MarkedRows(std::size_t most) const;

    // The selected row, its views and its copies.
    RowPane& Pane() const { return *pane_; }
    // The status bar: what a command did, a line not there, the layout read from a file.
    void Say(const QString& text);
    QString Said() const;

signals:
    // Local files dropped on the window, for the program to open (the first one here).
    void FilesDropped(const QStringList& files);
    // The window is about to close: its placement is the one to keep.
    void Closing();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QWidget* BuildListPane();
    bool Open(const QString& path, const LineLayout& layout, std::int64_t line);
    void ApplyLayout(const LineLayout& layout);
    void TakeLayout(const LineLayout& read);
    // The index, the list and the find: hidden while a typed row is all there is to show.
    void ShowListArea(bool shown);
    void Tick();
    void ShowIndexState();
    void FollowFind();
    void CancelFind();
    void ShowRow(std::int64_t line);
    // The list shows these lines alone, or every line; the first listed is selected.
    void ShowListed(std::optional<std::vector<std::int64_t>> lines);
    void ShowMarkState();
    void SaveListedRowsAs();
    void SaveMarkedRowsAs();
    bool SaveLinesTo(const std::vector<std::int64_t>& lines, const QString& path);
    // A chooser of a new result file, and its answer: none when cancelled or the file shown.
    QFileDialog* NewResultFileDialog(const char* name, const QString& title);
    std::optional<QString> AskNewResultFile(QFileDialog& dialog);
    std::vector<ListedRow> RowsAt(const std::vector<std::int64_t>& lines, std::size_t most) const;
    std::optional<ListedRow> RowAt(std::int64_t line) const;  // none when it does not read

    std::unique_ptr<RowFile> file_;
    LineLayout layout_;
    bool sizeChecked_ = false;
    std::int64_t currentLine_ = -1;
    std::int64_t pendingLine_ = -1;  // to go to once the reloaded file has it
    bool typedShown_ = false;        // the pane shows a row typed in, not a line
    QString path_;

    RowListModel* model_ = nullptr;
    QTimer* timer_ = nullptr;
    LayoutBar* layoutBar_ = nullptr;
    ChangeBar* changeBar_ = nullptr;
    LookAtBar* lookAtBar_ = nullptr;
    IndexBar* indexBar_ = nullptr;
    RowPage* page_ = nullptr;
    MarkBar* markBar_ = nullptr;
    FindBar* findBar_ = nullptr;
    QFileDialog* saveListedDialog_ = nullptr;
    QFileDialog* saveMarkedDialog_ = nullptr;
    RowPane* pane_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QList<int> listSizes_;  // the splitter's while a typed row has the room
};

}  // namespace dodeko
