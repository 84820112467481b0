// The main window's controls, menu, status bar and file dialogs, built and wired.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "engine/rows/RowKinds.h"
#include "ui/widgets/Named.h"
#include "ui/window/MainWindow.h"

namespace dodeko {

void MainWindow::BuildControls() {
    auto* central = new QWidget(this);
    setCentralWidget(central);
    auto* panel = Named(new QFrame(central), "Panel1", QString());
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(12, 8, 8, 4);
    grid->setHorizontalSpacing(8);

    // 1. The panel's three rows, then the buttons below it.
    BuildScaleRow(panel, grid);
    const auto [up, down] = BuildNotesRow(panel, grid);
    BuildIntervalsRow(panel, grid);
    BuildButtons(central, panel);

    // 2. The status bar and the result file chooser.
    BuildStatusBar();
    BuildSaveDialog();

    // 3. Tab order: the buttons first, then the panel's fields.
    SetTabOrder({ButRunStop, ButExit, SENum, EdtNotes, EdtIntervals, CBRowType, ChBAutoTranspose,
                 up, down, EdtDInt});

    // 4. The handlers; the fields' exits are seen by the event filter.
    connect(SENum, &QSpinBox::valueChanged, this, &MainWindow::ChangeScaleSize);
    connect(CBRowType, &QComboBox::activated, this, &MainWindow::ApplyListedRowType);
    connect(EdtNotes, &QLineEdit::textChanged, this, &MainWindow::ReadTypedNotes);
    connect(EdtIntervals, &QLineEdit::textChanged, this, &MainWindow::ReadTypedIntervals);
    connect(EdtDInt, &QLineEdit::textChanged, this, &MainWindow::ReadTypedRepeat);
    connect(up, &QToolButton::clicked, this, &MainWindow::StepNotesUp);
    connect(down, &QToolButton::clicked, this, &MainWindow::StepNotesDown);
    connect(ButRunStop, &QPushButton::clicked, this, &MainWindow::RunOrStop);
    connect(ButExit, &QPushButton::clicked, this, &MainWindow::ExitProgram);
    for (QLineEdit* field : {EdtNotes, EdtIntervals, EdtDInt}) field->installEventFilter(this);

    setFixedSize(sizeHint().expandedTo(QSize(625, 168)));
}

// Row 1: scale and row type.
void MainWindow::BuildScaleRow(QWidget* panel, QGridLayout* grid) {
    SENum = Named(new QSpinBox(panel), "SENum", tr("Scale:"));
    SENum->setRange(kMinRowSize, kMaxRowSize);
    SENum->setValue(12);
    // A typed size applies when it is complete (Enter, leaving the field, the arrows), never
    // at a keystroke on the way: "13" does not pass through a 2-note scale at its "1".
    SENum->setKeyboardTracking(false);
    SENum->setToolTip(tr("The size of scale - number of notes"));
    CBRowType = Named(new QComboBox(panel), "CBRowType", tr("Row type:"));
    for (const RowType type : {RowType::All, RowType::AllInt, RowType::AllInt1})
        CBRowType->addItem(tr(RowTypeText(type)));
    CBRowType->setCurrentIndex(0);
    CBRowType->setToolTip(tr("Type of row"));
    CBRowType->setMinimumWidth(145);
    auto* scaleRow = new QHBoxLayout;
    scaleRow->setSpacing(6);
    scaleRow->addWidget(SENum);
    scaleRow->addSpacing(24);
    scaleRow->addStretch(1);
    scaleRow->addWidget(BuddyLabel(panel, "Label6", tr("Row type:"), CBRowType));
    scaleRow->addWidget(CBRowType);
    grid->addWidget(BuddyLabel(panel, "Label1", tr("Scale:"), SENum), 0, 0);
    grid->addLayout(scaleRow, 0, 1);
}

// Row 2: notes and transposition. Returns the two arrows.
std::pair<QToolButton*, QToolButton*> MainWindow::BuildNotesRow(QWidget* panel, QGridLayout* grid) {
    EdtNotes = Named(new QLineEdit(QStringLiteral("0"), panel), "EdtNotes", tr("Notes:"));
    EdtNotes->setMinimumWidth(250);
    SpinButton1 = Named(new QWidget(panel), "SpinButton1", tr("Transpose:"));
    SpinButton1->setToolTip(tr("Transpose row up or down"));
    auto* up = Named(new QToolButton(SpinButton1), "SpinButton1Up", tr("Transpose up"));
    auto* down = Named(new QToolButton(SpinButton1), "SpinButton1Down", tr("Transpose down"));
    // Side by side at their natural size: stacked in one row of the form they were too small
    // to hit and to see.
    auto* arrows = new QHBoxLayout(SpinButton1);
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(2);
    for (QToolButton* b : {up, down}) {
        b->setArrowType(b == up ? Qt::UpArrow : Qt::DownArrow);
        b->setToolTip(SpinButton1->toolTip());
        b->setAutoRepeat(true);
        arrows->addWidget(b);
    }
    ChBAutoTranspose = Named(new QCheckBox(tr("Transpose to 1st position"), panel),
                             "ChBAutoTranspose", tr("Transpose to 1st position"));
    ChBAutoTranspose->setChecked(true);
    ChBAutoTranspose->setToolTip(
        tr("Automatically transpose the row to the 1st position\n"
           "(first note of the row = first note of the scale)."));
    // The right-hand side: each row's own label and controls, so that neither row widens
    // the other.
    auto* transposeRow = new QHBoxLayout;
    transposeRow->setSpacing(4);
    transposeRow->addWidget(BuddyLabel(panel, "Label5", tr("Transpose:"), up));
    transposeRow->addWidget(SpinButton1);
    transposeRow->addSpacing(6);
    transposeRow->addWidget(ChBAutoTranspose);
    transposeRow->addStretch(1);
    grid->addWidget(BuddyLabel(panel, "Label2", tr("Notes:"), EdtNotes), 1, 0);
    grid->addWidget(EdtNotes, 1, 1);
    grid->addLayout(transposeRow, 1, 2);
    return {up, down};
}

// Row 3: intervals and the duplicated interval.
void MainWindow::BuildIntervalsRow(QWidget* panel, QGridLayout* grid) {
    EdtIntervals = Named(new QLineEdit(panel), "EdtIntervals", tr("Intervals:"));
    EdtDInt =
        Named(new QLineEdit(QStringLiteral("Any"), panel), "EdtDInt", tr("Duplicated interval:"));
    Label4 = BuddyLabel(panel, "Label4", tr("Duplicated interval:"), EdtDInt);
    EdtDInt->setFixedWidth(48);
    auto* dupRow = new QHBoxLayout;
    dupRow->setSpacing(4);
    dupRow->addWidget(Label4);
    dupRow->addWidget(EdtDInt);
    dupRow->addStretch(1);
    grid->addWidget(BuddyLabel(panel, "Label3", tr("Intervals:"), EdtIntervals), 2, 0);
    grid->addWidget(EdtIntervals, 2, 1);
    grid->addLayout(dupRow, 2, 2);
    // Hidden, the pair still keeps its place: the window does not jump when it appears.
    for (QWidget* w : {static_cast<QWidget*>(Label4), static_cast<QWidget*>(EdtDInt)}) {
        QSizePolicy p = w->sizePolicy();
        p.setRetainSizeWhenHidden(true);
        w->setSizePolicy(p);
        w->setVisible(false);
    }
}

void MainWindow::BuildButtons(QWidget* central, QWidget* panel) {
    // Announced by its caption, which changes to "Stop" during a run.
    ButRunStop = Named(new QPushButton(tr("Run"), central), "ButRunStop", QString());
    ButRunStop->setDefault(true);
    ButExit = Named(new QPushButton(tr("Exit"), central), "ButExit", tr("Exit"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ButRunStop);
    buttons->addWidget(ButExit);
    buttons->setContentsMargins(8, 0, 8, 8);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(panel);
    column->addLayout(buttons);
}

void MainWindow::BuildStatusBar() {
    auto* bar = Named(new QStatusBar(this), "StatusBar", tr("Status"));
    bar->setSizeGripEnabled(false);
    // Its text is its accessible name, so each change is announced (the label raises the
    // name-changed event only while it has no name of its own).
    statusLabel_ = Named(new QLabel(bar), "StatusText", QString());
    statusLabel_->setAccessibleDescription(tr("Status"));
    bar->addWidget(statusLabel_, 1);
    // During a run: how far the search has got, and the time left, beside the status text.
    progressBar_ = Named(new QProgressBar(bar), "ProgressBar", tr("Share of the search done"));
    progressBar_->setRange(0, 1000);
    progressBar_->setTextVisible(false);
    // As tall as the status text, so that the bar does not make the window taller.
    progressBar_->setFixedSize(120, statusLabel_->sizeHint().height());
    timeLeft_ = Named(new QLabel(bar), "TimeLeft", QString());
    timeLeft_->setAccessibleDescription(tr("Time left"));
    // While a filter is on: which, so that a short file is not taken for a fault.
    filterNote_ = Named(new QLabel(bar), "FilterNote", QString());
    filterNote_->setMaximumWidth(260);
    bar->addPermanentWidget(filterNote_);
    filterNote_->hide();
    bar->addPermanentWidget(timeLeft_);
    bar->addPermanentWidget(progressBar_);
    progressBar_->hide();
    timeLeft_->hide();
    // After a run: its file in the rows browser.
    ButShowRows = Named(new QToolButton(bar), "ButShowRows", tr("Show rows"));
    ButShowRows->setText(tr("&Show rows"));
    ButShowRows->setAutoRaise(true);
    ButShowRows->setFixedHeight(statusLabel_->sizeHint().height());
    bar->addPermanentWidget(ButShowRows);
    ButShowRows->hide();
    connect(ButShowRows, &QToolButton::clicked, this, &MainWindow::ShowRunRows);
    setStatusBar(bar);
}

void MainWindow::BuildSaveDialog() {
    saveDialog_ = Named(new QFileDialog(this), "SaveDialog", tr("Save rows as"));
    saveDialog_->setAcceptMode(QFileDialog::AcceptSave);
    saveDialog_->setFileMode(QFileDialog::AnyFile);
    saveDialog_->setDefaultSuffix(QStringLiteral("txt"));
    saveDialog_->setNameFilters({tr("Text files (*.txt)"), tr("All files (*)")});
    saveDialog_->setOption(QFileDialog::DontUseNativeDialog);

    openDialog_ = Named(new QFileDialog(this), "OpenRowsDialog", tr("Open rows"));
    openDialog_->setAcceptMode(QFileDialog::AcceptOpen);
    openDialog_->setFileMode(QFileDialog::ExistingFile);
    openDialog_->setNameFilters({tr("Text files (*.txt)"), tr("All files (*)")});
    openDialog_->setOption(QFileDialog::DontUseNativeDialog);
}

void MainWindow::BuildMenu() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu"));
    auto menu = [&](const char* name, const QString& title) {
        QMenu* m = bar->addMenu(title);
        m->setObjectName(QString::fromLatin1(name));
        m->menuAction()->setObjectName(QString::fromLatin1(name));
        return m;
    };
    auto item = [&](QMenu* m, const char* name, const QString& text) {
        QAction* a = m->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };

    QMenu* file = menu("MItmFile", tr("&File"));
    connect(item(file, "ItmOpenRows", tr("&Open Rows...")), &QAction::triggered, this,
            &MainWindow::ChooseRowsToOpen);
    file->addSeparator();
    connect(item(file, "ItmExit", tr("E&xit")), &QAction::triggered, this,
            &MainWindow::ExitProgram);

    QMenu* row = menu("MItmRow", tr("Ro&w"));
    ItmAll = item(row, "ItmAll", tr("&All"));
    ItmAllInt = item(row, "ItmAllInt", tr("All &Int"));
    ItmAllInt1 = item(row, "ItmAllInt1", tr("All Int-&1"));
    for (QAction* a : {ItmAll, ItmAllInt, ItmAllInt1}) a->setCheckable(true);
    ItmAll->setChecked(true);
    connect(ItmAll, &QAction::triggered, this, &MainWindow::ChooseAll);
    connect(ItmAllInt, &QAction::triggered, this, &MainWindow::ChooseAllInt);
    connect(ItmAllInt1, &QAction::triggered, this, &MainWindow::ChooseAllInt1);
    row->addSeparator();
    connect(item(row, "ItmFilter", tr("&Filter...")), &QAction::triggered, this,
            &MainWindow::ChooseFilter);
    connect(item(row, "ItmLookAtRow", tr("&Look at a row...")), &QAction::triggered, this,
            &MainWindow::LookAtRow);

    QMenu* run = menu("MItmRun", tr("&Run"));
    ItmRun = item(run, "ItmRun", tr("&Run"));
    connect(ItmRun, &QAction::triggered, this, &MainWindow::Run);

    QAction* options = bar->addAction(tr("&Options"));
    options->setObjectName(QStringLiteral("MItmOptions"));
    connect(options, &QAction::triggered, this, &MainWindow::ShowOptions);

    QMenu* help = menu("MItmHelp", tr("&Help"));
    QAction* helpItem = item(help, "ItmHelp", tr("&Help"));
    helpItem->setShortcut(QKeySequence(Qt::Key_F1));
    helpItem->setShortcutContext(Qt::WindowShortcut);
    connect(helpItem, &QAction::triggered, this, &MainWindow::ShowHelpContents);
    connect(item(help, "HelpContent1", tr("Help Content")), &QAction::triggered, this,
            &MainWindow::ShowHelpIndex);
    connect(item(help, "ItmAbout", tr("&About")), &QAction::triggered, this,
            &MainWindow::ShowAbout);
}

}  // namespace dodeko
