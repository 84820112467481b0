#include "ui/DodekoMain.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "engine/FieldSyntax.h"
#include "engine/RowInput.h"
#include "settings/ProfileFile.h"
#include "ui/HelpWindow.h"
#include "ui/Named.h"
#include "ui/ProgramPaths.h"
#include "ui/RowsBrowser.h"
#include "ui/RunController.h"
#include "ui/WindowPlacement.h"

namespace dodeko {
namespace {

// Field texts are 8-bit: one character, one byte, so positions agree with the field's.
std::string Bytes(const QString& s) {
    return s.toLatin1().toStdString();
}

}  // namespace

TFrmMain::TFrmMain(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("FrmMain"));
    setWindowTitle(QStringLiteral("Dodeko 2.0"));

    // 1. Program-wide values, before anything reads them.
    appDir_ = QCoreApplication::applicationDirPath() + QDir::separator();
    windowsListSeparator_ = LocaleListSeparator();
    settingsPath_ = SettingsFileFor(appDir_);
    reportError_ = [this](const QString& text) { QMessageBox::critical(this, tr("Dodeko"), text); };
    OutputSettings s = output_.Get();
    s.ListSeparator = windowsListSeparator_;
    output_.Set(s);

    BuildControls();
    BuildMenu();

    // The run's reports come as signals, on this window's thread.
    run_ = new RunController(this);
    connect(run_, &RunController::Progress, this,
            [this](RowCounter count) { SetStatusText(QString::number(count)); });
    connect(run_, &RunController::ShareDone, this, &TFrmMain::ShowShare);
    connect(run_, &RunController::Ended, this,
            [this](const RunOutcome& end) { EndRun(end, true); });

    // 2. The row model's start values.
    row_ = RowState{};
    row_.NoteCount = 1;
    row_.StartPosition = 1;
    row_.RowSize = SENum->value();
}

TFrmMain::~TFrmMain() {
    EndRunForShutdown(false);
    if (shown_ && !placementSaved_) SaveMainPlacement(true);
}

void TFrmMain::SaveMainPlacement(bool visible) {
    placementSaved_ = true;
    try {
        SavePlacement(settingsPath_, QStringLiteral("MainWindow"), this, visible);
    } catch (const ProfileWriteError& e) {
        ReportError(QString::fromStdString(e.what()));
    }
}

void TFrmMain::BuildControls() {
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
    connect(SENum, &QSpinBox::valueChanged, this, &TFrmMain::SENumChange);
    connect(CBRowType, &QComboBox::activated, this, &TFrmMain::CBRowTypeChange);
    connect(EdtNotes, &QLineEdit::textChanged, this, &TFrmMain::EdtNotesChange);
    connect(EdtIntervals, &QLineEdit::textChanged, this, &TFrmMain::EdtIntervalsChange);
    connect(EdtDInt, &QLineEdit::textChanged, this, &TFrmMain::EdtDIntChange);
    connect(up, &QToolButton::clicked, this, &TFrmMain::SpinButton1UpClick);
    connect(down, &QToolButton::clicked, this, &TFrmMain::SpinButton1DownClick);
    connect(ButRunStop, &QPushButton::clicked, this, &TFrmMain::ButRunStopClick);
    connect(ButExit, &QPushButton::clicked, this, &TFrmMain::ExitProgram);
    for (QLineEdit* field : {EdtNotes, EdtIntervals, EdtDInt}) field->installEventFilter(this);

    setFixedSize(sizeHint().expandedTo(QSize(625, 168)));
}

// Row 1: scale and row type.
void TFrmMain::BuildScaleRow(QWidget* panel, QGridLayout* grid) {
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
std::pair<QToolButton*, QToolButton*> TFrmMain::BuildNotesRow(QWidget* panel, QGridLayout* grid) {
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
void TFrmMain::BuildIntervalsRow(QWidget* panel, QGridLayout* grid) {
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

void TFrmMain::BuildButtons(QWidget* central, QWidget* panel) {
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

void TFrmMain::BuildStatusBar() {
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
    connect(ButShowRows, &QToolButton::clicked, this, &TFrmMain::ButShowRowsClick);
    setStatusBar(bar);
}

void TFrmMain::ShowShare(double share, double secondsLeft) {
    if (!IsRunning()) return;
    progressBar_->setValue(static_cast<int>(share * 1000));
    progressBar_->show();
    if (secondsLeft >= 0) {
        timeLeft_->setText(tr("%1 left").arg(QString::fromStdString(TimeText(secondsLeft))));
        timeLeft_->show();
    }
}

void TFrmMain::BuildSaveDialog() {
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

void TFrmMain::BuildMenu() {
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
            &TFrmMain::ItmOpenRowsClick);
    file->addSeparator();
    connect(item(file, "ItmExit", tr("E&xit")), &QAction::triggered, this, &TFrmMain::ExitProgram);

    QMenu* row = menu("MItmRow", tr("Ro&w"));
    ItmAll = item(row, "ItmAll", tr("&All"));
    ItmAllInt = item(row, "ItmAllInt", tr("All &Int"));
    ItmAllInt1 = item(row, "ItmAllInt1", tr("All Int-&1"));
    for (QAction* a : {ItmAll, ItmAllInt, ItmAllInt1}) a->setCheckable(true);
    ItmAll->setChecked(true);
    connect(ItmAll, &QAction::triggered, this, &TFrmMain::ItmAllClick);
    connect(ItmAllInt, &QAction::triggered, this, &TFrmMain::ItmAllIntClick);
    connect(ItmAllInt1, &QAction::triggered, this, &TFrmMain::ItmAllInt1Click);

    QMenu* run = menu("MItmRun", tr("&Run"));
    ItmRun = item(run, "ItmRun", tr("&Run"));
    connect(ItmRun, &QAction::triggered, this, &TFrmMain::Run);

    QAction* options = bar->addAction(tr("&Options"));
    options->setObjectName(QStringLiteral("MItmOptions"));
    connect(options, &QAction::triggered, this, &TFrmMain::MItmOptionsClick);

    QMenu* help = menu("MItmHelp", tr("&Help"));
    QAction* helpItem = item(help, "ItmHelp", tr("&Help"));
    helpItem->setShortcut(QKeySequence(Qt::Key_F1));
    helpItem->setShortcutContext(Qt::WindowShortcut);
    connect(helpItem, &QAction::triggered, this, &TFrmMain::ItmHelpClick);
    connect(item(help, "HelpContent1", tr("Help Content")), &QAction::triggered, this,
            &TFrmMain::HelpContent1Click);
    connect(item(help, "ItmAbout", tr("&About")), &QAction::triggered, this,
            &TFrmMain::ItmAboutClick);
}

// --- Status text ---------------------------------------------------------------------------

QString TFrmMain::StatusText() const {
    return statusLabel_->text();
}
void TFrmMain::SetStatusText(const QString& text) {
    statusLabel_->setText(text);
}

// --- Entry fields --------------------------------------------------------------------------

void TFrmMain::SetFieldText(QLineEdit* field, const QString& text, bool detached) {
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
bool TFrmMain::ParseField(QLineEdit* field, FieldKind kind, bool typing) {
    using Status = TokenReading::Status;
    const std::string sep(1, ListSeparator());
    const OutputSettings s = output_.Get();
    const std::int32_t shownOffset = kind == FieldKind::Intervals ? s.IntervalsOffset : s.NotesBase;
    const std::int32_t n = CountSubStrings(Bytes(field->text()), sep);
    auto& values = kind == FieldKind::Intervals ? row_.Intervals : row_.Notes;

    for (std::int32_t i = 1; i <= n; ++i) {
        // 1. The text is fetched anew for every token: a nested change may have rewritten it.
        const tSubStr t = GetSubString(Bytes(field->text()), sep, i);
        const TokenReading r = ReadFieldToken(t.Str, i, kind, shownOffset, row_.RowSize);
        if (r.status == Status::NoInterval) values[i] = 0;
        if (r.status != Status::Read) {
            // 2. A "-" or "$" being typed is left alone until the user has finished the number.
            const int caret = field->cursorPosition();
            const bool beingTyped = typing && r.status == Status::Unreadable &&
                                    IsTokenBeginning(t.Str) && caret >= t.Start - 1 &&
                                    caret <= t.Start - 1 + t.Len;
            if (!beingTyped) field->setSelection(t.Start - 1, t.Len);
            return false;
        }
        // 3. A number the reduction changed is rewritten where it stands.
        values[i] = r.value;
        if (r.rewrite) {
            const QString number = QString::fromStdString(r.shown);
            QString text = field->text();
            text.replace(t.Start - 1, t.Len, number);
            field->setText(text);
            field->setCursorPosition(t.Start - 1 + static_cast<int>(number.size()));
        }
    }
    row_.NoteCount = kind == FieldKind::Intervals ? n + 1 : n;
    return true;
}

bool TFrmMain::ParseNotes() {
    return ParseField(EdtNotes, FieldKind::Notes, false);
}
bool TFrmMain::ParseIntervals() {
    return ParseField(EdtIntervals, FieldKind::Intervals, false);
}

// A field holds one line: a pasted line break ends the text there, as in any single-line field.
// Returns whether the text was cut (its change handler has then already run).
bool TFrmMain::CutAtLineBreak(QLineEdit* field) {
    const QString text = field->text();
    const auto lineBreak =
        std::find_if(text.begin(), text.end(), [](QChar c) { return c == u'\r' || c == u'\n'; });
    if (lineBreak == text.end()) return false;
    field->setText(text.left(lineBreak - text.begin()));
    return true;
}

void TFrmMain::NotesFromIntervals(std::int32_t count) {
    dodeko::NotesFromIntervals(row_, count);
    ShowNotes(std::max(count, 1));  // the first note is shown whatever the count
}

void TFrmMain::IntervalsFromNotes(std::int32_t count) {
    dodeko::IntervalsFromNotes(row_, count);
    ShowIntervals(count);
}

// Rebuilding a field never reads it back: its change handler is detached while it is written.
void TFrmMain::ShowNotes(std::int32_t count) {
    const OutputSettings s = output_.Get();
    const std::string text = FieldText(row_, FieldKind::Notes, count, s.NotesBase, s.ListSeparator);
    SetFieldText(EdtNotes, QString::fromStdString(text), true);
}

void TFrmMain::ShowIntervals(std::int32_t count) {
    const OutputSettings s = output_.Get();
    const std::string text =
        FieldText(row_, FieldKind::Intervals, count, s.IntervalsOffset, s.ListSeparator);
    SetFieldText(EdtIntervals, QString::fromStdString(text), true);
}

void TFrmMain::TransposeUp() {
    Transpose(+1);
}
void TFrmMain::TransposeDown() {
    Transpose(-1);
}

// Moves every fixed note; the intervals stay as they are.
void TFrmMain::Transpose(std::int32_t step) {
    dodeko::Transpose(row_, step);
    if (row_.NoteCount > 0) ShowNotes(row_.NoteCount);
}

void TFrmMain::EdtNotesChange() {
    if (CutAtLineBreak(EdtNotes)) return;
    SetStatusText(QString());
    ParseField(EdtNotes, FieldKind::Notes, true);
    IntervalsFromNotes(row_.NoteCount - 1);
}

void TFrmMain::EdtNotesExit() {
    if (!ParseNotes()) RefocusLater(EdtNotes);
}

void TFrmMain::EdtIntervalsChange() {
    if (CutAtLineBreak(EdtIntervals)) return;
    SetStatusText(QString());
    ParseField(EdtIntervals, FieldKind::Intervals, true);
    NotesFromIntervals(row_.NoteCount);
}

void TFrmMain::EdtIntervalsExit() {
    if (!ParseIntervals()) RefocusLater(EdtIntervals);
}

// Called while the field is losing the focus: it takes the focus back once that has happened,
// with its whole text selected. The fields the focus passes on the way run no exit handler
// (two unreadable fields would otherwise pass the focus back and forth for ever), and a mouse
// button still held is let go first: taking the focus from a button being pressed cancels
// its click.
void TFrmMain::RefocusLater(QLineEdit* field) {
    refocusTarget_ = field;
    QTimer::singleShot(0, this, [this, field] { Refocus(field); });
}

void TFrmMain::Refocus(QLineEdit* field) {
    if (refocusTarget_ != field) return;
    if (QGuiApplication::mouseButtons() != Qt::NoButton) {
        QTimer::singleShot(20, this, [this, field] { Refocus(field); });
        return;
    }
    FocusAndSelect(field, QString(), 0);
    refocusTarget_ = nullptr;
}

void TFrmMain::SpinButton1UpClick() {
    SetStatusText(QString());
    TransposeUp();
}

void TFrmMain::SpinButton1DownClick() {
    SetStatusText(QString());
    TransposeDown();
}

// Enter anywhere in the window presses Run/Stop, as a dialog's default button does: the fields
// pass the key on to their window.
void TFrmMain::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        (focused && focused->isEnabled() ? focused : ButRunStop)->click();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

bool TFrmMain::eventFilter(QObject* watched, QEvent* event) {
    // Leaving a field, but not the window losing the focus to another window or a popup.
    if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        const bool onTheWayBack = refocusTarget_ != nullptr && refocusTarget_ != watched;
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
            !onTheWayBack) {
            if (watched == EdtNotes) EdtNotesExit();
            if (watched == EdtIntervals) EdtIntervalsExit();
            if (watched == EdtDInt) EdtDIntExit();
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// Gives a field the focus from code, which selects its whole text, then selects token
// `token` of `text` when one is named.
void TFrmMain::FocusAndSelect(QLineEdit* field, const QString& text, std::int32_t token) {
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
    if (token <= 0) return;
    const tSubStr t = GetSubString(Bytes(text), std::string(1, ListSeparator()), token);
    field->setSelection(t.Start - 1, t.Len);
}

// --- Input check ---------------------------------------------------------------------------

std::int32_t TFrmMain::ScaleValue() const {
    return std::clamp(SENum->value(), kMinRowSize, kMaxRowSize);
}

// The notes are read in the current scale; a fault selects its token in its field.
bool TFrmMain::CheckInput() {
    row_.RowSize = ScaleValue();
    if (!ParseNotes()) return false;
    const std::optional<InputFault> fault =
        CheckFixedBeginning(row_, SelectedRowType().value_or(RowType::All));
    if (!fault || fault->field == FieldKind::Intervals) ShowIntervals(row_.NoteCount - 1);
    if (!fault) return true;
    SetStatusText(QString::fromLatin1(fault->message));
    QLineEdit* field = fault->field == FieldKind::Notes ? EdtNotes : EdtIntervals;
    FocusAndSelect(field, field->text(), fault->token);
    return false;
}

void TFrmMain::SENumChange() {
    SetStatusText(QString());
    row_.RowSize = ScaleValue();
    CheckInput();
}

void TFrmMain::EdtDIntChange() {
    if (CutAtLineBreak(EdtDInt)) return;
    SetStatusText(QString());
    const auto value = ReadDuplicateInterval(Bytes(EdtDInt->text()));
    if (!value) {
        EdtDInt->setSelection(0, static_cast<int>(EdtDInt->text().size()));
        return;
    }
    row_.DuplicateInterval = *value;
    if (*value == 0)
        EdtDInt->setText(QStringLiteral("Any"));  // runs this handler again, which selects it
}

void TFrmMain::EdtDIntExit() {
    SetStatusText(QString());
    row_.DuplicateInterval = ReadDuplicateInterval(Bytes(EdtDInt->text())).value_or(0);
    if (row_.DuplicateInterval == 0) EdtDInt->setText(QStringLiteral("Any"));
}

// --- Row type ------------------------------------------------------------------------------

void TFrmMain::SetRowType(RowType type) {
    SetStatusText(QString());
    ItmAll->setChecked(type == RowType::All);
    ItmAllInt->setChecked(type == RowType::AllInt);
    ItmAllInt1->setChecked(type == RowType::AllInt1);
    CBRowType->setCurrentIndex(static_cast<int>(type));  // from code: no change handler
    if (type == RowType::AllInt && SENum->value() % 2 == 1) SENum->setValue(SENum->value() - 1);
    SENum->setSingleStep(type == RowType::AllInt ? 2 : 1);
    Label4->setVisible(type == RowType::AllInt1);
    EdtDInt->setVisible(type == RowType::AllInt1);
}

void TFrmMain::ItmAllClick() {
    SetRowType(RowType::All);
}
void TFrmMain::ItmAllIntClick() {
    SetRowType(RowType::AllInt);
}
void TFrmMain::ItmAllInt1Click() {
    SetRowType(RowType::AllInt1);
}

void TFrmMain::CBRowTypeChange() {
    SetStatusText(QString());
    if (const std::optional<RowType> type = SelectedRowType()) SetRowType(*type);
}

// The list's items are numbered as the row types; no item chosen is no row type.
std::optional<RowType> TFrmMain::SelectedRowType() const {
    const int index = CBRowType->currentIndex();
    if (index < static_cast<int>(RowType::All) || index > static_cast<int>(RowType::AllInt1))
        return std::nullopt;
    return static_cast<RowType>(index);
}

// --- Run and Stop --------------------------------------------------------------------------

void TFrmMain::ButRunStopClick() {
    if (IsRunning())
        Stop();
    else
        Run();
}

// The window's state during a run, set at both of its ends.
void TFrmMain::SetRunning(bool running) {
    if (running) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
        progressBar_->hide();
        progressBar_->reset();
        timeLeft_->hide();
        timeLeft_->clear();
    }
    ButExit->setEnabled(!running);
    if (running) ButShowRows->hide();
    ButRunStop->setText(running ? tr("Stop") : tr("Run"));
    ItmRun->setEnabled(!running);
}

bool TFrmMain::IsRunning() const {
    return run_->IsRunning();
}

void TFrmMain::Run() {
    if (IsRunning()) return;  // never a second worker
    const std::optional<RowType> type = SelectedRowType();
    if (!type) {
        SetStatusText(tr("Choose a row type first."));
        return;
    }

    // 1. The input check reports its own faults.
    if (!CheckInput()) return;

    // 2. Move the first fixed note to 0.
    if (ChBAutoTranspose->isChecked() && row_.NoteCount > 0) Transpose(-row_.Notes[1]);

    // 3. The result file, proposed as the scale size plus ".txt" in the last results folder.
    saveDialog_->setDirectory(IsResultsFolder(resultsPath_) ? resultsPath_ : QDir::homePath());
    saveDialog_->selectFile(QString::number(row_.RowSize) + QStringLiteral(".txt"));
    if (saveDialog_->exec() != QDialog::Accepted || saveDialog_->selectedFiles().isEmpty()) return;
    resultFileName_ = saveDialog_->selectedFiles().first();
    const QString folder = QFileInfo(resultFileName_).absolutePath() + QDir::separator();
    if (IsResultsFolder(folder)) resultsPath_ = folder;
    ReleaseBrowsedFile();

    // 4. Running, before the worker can report anything.
    SetRunning(true);
    SetStatusText(tr("Running..."));

    // 5. The worker gets its own copy of the row state.
    RunRequest request;
    request.Type = *type;
    request.Row = row_;
    request.ResultFileName = QFile::encodeName(resultFileName_).toStdString();
    if (!run_->Start(std::move(request), output_)) {
        SetRunning(false);
        SetStatusText(QString());
        QMessageBox::critical(this, windowTitle(),
                              tr("The search could not be started: no thread."));
    }
}

void TFrmMain::Stop() {
    run_->Stop();
}

// The end-of-run actions. A file that failed is told in the status text, and its path and
// reason in a message box, which is left out only while the window is being destroyed.
void TFrmMain::EndRun(const RunOutcome& end, bool reportFileError) {
    SetRunning(false);
    QString text = QString::fromStdString(FinalStatusText(end.Result, end.RowCount));
    if (end.Error) text += tr(" Writing the file failed.");
    SetStatusText(text);
    ButShowRows->setVisible(!end.Error && QFileInfo(resultFileName_).isFile());
    if (end.Error && reportFileError)
        ReportError(tr("The file %1 could not be written: %2.")
                        .arg(QString::fromStdString(end.Error->path),
                             QString::fromStdString(end.Error->reason)));
}

// --- Rows browser --------------------------------------------------------------------------

void TFrmMain::OpenRows(const QString& path) {
    if (!browser_) {
        browser_ = std::make_unique<RowsBrowser>();
        browser_->setWindowIcon(windowIcon());
    }
    browser_->OpenFile(path, LineLayout::From(output_.Get(), row_.RowSize));
    browser_->show();
    browser_->raise();
    browser_->activateWindow();
}

// The run is about to empty its file: the browser must not read it meanwhile.
void TFrmMain::ReleaseBrowsedFile() {
    if (!browser_ || !browser_->File()) return;
    const QFileInfo browsed(QFile::decodeName(browser_->File()->Path().c_str()));
    if (browsed.canonicalFilePath() == QFileInfo(resultFileName_).canonicalFilePath())
        browser_->CloseFile(tr("The file is being written again; open it when the run has ended."));
}

void TFrmMain::ItmOpenRowsClick() {
    const QString folder =
        resultFileName_.isEmpty() ? resultsPath_ : QFileInfo(resultFileName_).absolutePath();
    openDialog_->setDirectory(IsResultsFolder(folder) ? folder : QDir::homePath());
    if (openDialog_->exec() != QDialog::Accepted || openDialog_->selectedFiles().isEmpty()) return;
    OpenRows(openDialog_->selectedFiles().first());
}

void TFrmMain::ButShowRowsClick() {
    if (!resultFileName_.isEmpty()) OpenRows(resultFileName_);
}

// --- Settings ------------------------------------------------------------------------------

void TFrmMain::LoadInputs(const ProgramSettings& s) {
    resultsPath_ = QString::fromStdString(s.ResultsPath);
    ChBAutoTranspose->setChecked(s.AutoTranspose);
    // The size first, since the fields are read in it.
    row_.RowSize = s.RowSize;
    CBRowType->setCurrentIndex(s.Type ? static_cast<int>(*s.Type) : -1);
    EdtNotes->setText(QString::fromStdString(s.Notes));
    EdtIntervals->setText(QString::fromStdString(s.Intervals));
    EdtDInt->setText(QString::fromStdString(s.DuplicateInterval));
}

void TFrmMain::ApplyInputs() {
    SENum->setValue(row_.RowSize);
    CBRowTypeChange();
}

void TFrmMain::SaveInputs(ProgramSettings& s) const {
    s.ResultsPath = resultsPath_.toStdString();
    s.AutoTranspose = ChBAutoTranspose->isChecked();
    s.RowSize = row_.RowSize;
    s.Type = SelectedRowType();
    s.Notes = Bytes(EdtNotes->text());
    s.Intervals = Bytes(EdtIntervals->text());
    s.DuplicateInterval = Bytes(EdtDInt->text());
}

// --- Other commands ------------------------------------------------------------------------

void TFrmMain::MItmOptionsClick() {
    SetStatusText(QString());
    if (optionsDialog_) optionsDialog_->exec();
}

void TFrmMain::ItmAboutClick() {
    SetStatusText(QString());
    if (aboutBox_) aboutBox_->exec();
}

// A window of its own, with no parent: a modal dialog (the options) does not block it, so
// help opened with F1 there can be read, scrolled and closed beside it.
HelpWindow* TFrmMain::Help() {
    if (!help_) help_ = std::make_unique<HelpWindow>();
    return help_.get();
}

void TFrmMain::ItmHelpClick() {
    Help()->ShowContents();
}
void TFrmMain::HelpContent1Click() {
    Help()->ShowIndex();
}

void TFrmMain::showEvent(QShowEvent* event) {
    placementSaved_ = false;
    // Centred on the screen unless a stored position applies.
    if (!shown_ && !RestorePlacement(settingsPath_, QStringLiteral("MainWindow"), this, true))
        if (QScreen* screen = this->screen())
            move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    QMainWindow::showEvent(event);
    if (shown_) return;
    shown_ = true;
    // The focus starts on the first control of the tab order; a fault found while the
    // settings are loaded then moves it to its field.
    ButRunStop->setFocus(Qt::OtherFocusReason);
    if (onFirstShow_) onFirstShow_();
}

// A run in progress is stopped as Stop does, and its file closed, before the program ends.
void TFrmMain::EndRunForShutdown(bool reportFileError) {
    if (IsRunning()) EndRun(run_->StopAndWait(), reportFileError);
}

void TFrmMain::closeEvent(QCloseEvent* event) {
    EndRunForShutdown(true);
    SaveMainPlacement(false);
    if (help_) help_->close();  // a window of its own would keep the program running
    event->accept();
}

// Ends the event loop without closing the windows (which quit() would do, saving the placement
// as closed): the window saves its placement when it is destroyed, after the settings.
void TFrmMain::ExitProgram() {
    EndRunForShutdown(true);
    QCoreApplication::exit(0);
}

}  // namespace dodeko
