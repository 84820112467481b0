// The main window's menus and file dialogs.
#include <QAction>
#include <QDialog>
#include <QFileDialog>
#include <QMenuBar>

#include "ui/widgets/Named.h"
#include "ui/window/HelpWindow.h"
#include "ui/window/MainWindow.h"
#include "ui/window/RecentFiles.h"
#include "ui/window/RowBeginningPanel.h"

namespace dodeko {

// Creates the window's two file dialogs and its menu bar, and connects the menu actions to window
// methods or small lambdas. The dialogs are made once and kept in members, so a later call such as
// ChooseRowsToOpen only sets the folder and runs the dialog again. The lambdas read beginning_,
// optionsDialog_ and aboutBox_ when an action fires, not while the menus are built, which lets
// Program hand over the options dialog and the about box afterwards.
void MainWindow::BuildDialogs() {
    saveDialog_ = Named(new QFileDialog(this), "SaveDialog", tr("Save rows as"));
    saveDialog_->setAcceptMode(QFileDialog::AcceptSave);
    saveDialog_->setFileMode(QFileDialog::AnyFile);
    // A name typed without a suffix gets this one: "rows" is returned as "rows.txt".
    saveDialog_->setDefaultSuffix(QStringLiteral("txt"));
    saveDialog_->setNameFilters({tr("Text files (*.txt)"), tr("All files (*)")});
    saveDialog_->setOption(QFileDialog::DontUseNativeDialog);

    openDialog_ = Named(new QFileDialog(this), "OpenRowsDialog", tr("Open rows"));
    openDialog_->setAcceptMode(QFileDialog::AcceptOpen);
    // Several files may be picked at once; ChooseRowsToOpen then opens them one after the other.
    openDialog_->setFileMode(QFileDialog::ExistingFiles);
    openDialog_->setNameFilters({tr("Text files (*.txt)"), tr("All files (*)")});
    openDialog_->setOption(QFileDialog::DontUseNativeDialog);
}

void MainWindow::BuildMenu() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu"));
    auto menu = [&](const char* name, const QString& title) {
        QMenu* m = bar->addMenu(title);
        m->setObjectName(QString::fromLatin1(name));
        // A menu's entry in the bar is an action, an object apart from the menu itself, so both
        // get the name. A search by name has to give the type too, to tell them apart.
        m->menuAction()->setObjectName(QString::fromLatin1(name));
        return m;
    };
    auto item = [&](QMenu* m, const char* name, const QString& text) {
        QAction* a = m->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    // A command clears the status text before it runs, as the fields' edits do.
    auto said = [this](auto&& command) {
        // The command is copied into the returned lambda, because the parameter is gone by the
        // time the action fires.
        return [this, command] {
            SetStatusText(QString());
            command();
        };
    };

    // The desktop's own keys and words: Ctrl+O, Ctrl+Q and "Quit" on Linux, whatever the
    // platform's are elsewhere.
    QMenu* file = menu("MItmFile", tr("&File"));
    QAction* open = item(file, "ItmOpenRows", tr("&Open Rows..."));
    open->setShortcut(QKeySequence::Open);
    connect(open, &QAction::triggered, this, &MainWindow::ChooseRowsToOpen);
    // This menu hangs under File and not in the bar, so the helper above does not fit and the
    // names are set by hand.
    QMenu* recent = file->addMenu(tr("Open &Recent"));
    recent->setObjectName(QStringLiteral("MItmRecent"));
    recent->menuAction()->setObjectName(QStringLiteral("MItmRecent"));
    recent_ = new RecentFiles(recent, this);
    // OpenRows has two overloads; the lambda picks the one without a browser, which a plain member
    // pointer would leave ambiguous.
    connect(recent_, &RecentFiles::OpenAsked, this,
            [this](const QString& path) { OpenRows(path); });
    file->addSeparator();
    QAction* quit = item(file, "ItmExit", tr("&Quit"));
    quit->setShortcut(QKeySequence::Quit);
    // On macOS the role, not the text, moves the entry to the application menu.
    quit->setMenuRole(QAction::QuitRole);
    connect(quit, &QAction::triggered, this, &MainWindow::ExitProgram);

    QMenu* row = menu("MItmRow", tr("Ro&w"));
    ItmAll_ = item(row, "ItmAll", tr("&All"));
    ItmAllInt_ = item(row, "ItmAllInt", tr("All &Int"));
    ItmAllInt1_ = item(row, "ItmAllInt1", tr("All Int-&1"));
    const std::pair<QAction*, RowType> types[] = {
        {ItmAll_, RowType::All}, {ItmAllInt_, RowType::AllInt}, {ItmAllInt1_, RowType::AllInt1}};
    for (const auto& [action, type] : types) {
        action->setCheckable(true);
        // The type is copied into the lambda, since the table ends with this function.
        connect(action, &QAction::triggered, this, [this, t = type] { beginning_->SetRowType(t); });
    }
    // setChecked does not emit triggered, so marking the starting choice does not call SetRowType.
    ItmAll_->setChecked(true);
    row->addSeparator();
    connect(item(row, "ItmFilter", tr("&Filter...")), &QAction::triggered, this,
            &MainWindow::ChooseFilter);
    connect(item(row, "ItmLookAtRow", tr("&Look at a row...")), &QAction::triggered, this,
            &MainWindow::LookAtRow);

    QMenu* run = menu("MItmRun", tr("&Run"));
    ItmRun_ = item(run, "ItmRun", tr("&Run"));
    connect(ItmRun_, &QAction::triggered, this, &MainWindow::Run);

    // An action placed straight in the bar has no menu to drop down: one click opens the dialog.
    QAction* options = bar->addAction(tr("&Options"));
    options->setObjectName(QStringLiteral("MItmOptions"));
    connect(options, &QAction::triggered, this, said([this] {
                if (optionsDialog_) optionsDialog_->exec();
            }));

    QMenu* help = menu("MItmHelp", tr("&Help"));
    QAction* helpItem = item(help, "ItmHelp", tr("&Help"));
    helpItem->setShortcut(QKeySequence::HelpContents);
    // The key works while this window is the active one; the options dialog handles F1 itself, in
    // keyPressEvent.
    helpItem->setShortcutContext(Qt::WindowShortcut);
    connect(helpItem, &QAction::triggered, this, [this] { Help()->ShowContents(); });
    connect(item(help, "HelpContent1", tr("Help Content")), &QAction::triggered, this,
            [this] { Help()->ShowIndex(); });
    connect(item(help, "ItmAbout", tr("&About")), &QAction::triggered, this, said([this] {
                if (aboutBox_) aboutBox_->exec();
            }));
}

}  // namespace dodeko
