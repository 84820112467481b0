// The help window on the bundled pages.
#include "ui/window/HelpWindow.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

// The pages live in a static library: their resource must be registered by hand.
static void InitHelpResource() {
    // Q_INIT_RESOURCE declares a function of the global namespace, so it cannot be used inside a
    // namespace; that is why this function stands outside dodeko.
    Q_INIT_RESOURCE(help);
}

namespace dodeko {
namespace {

// A line of the contents or the index. The tables hold plain strings, and the title is translated
// only when Fill makes the item, with the application's translations in place.
struct Entry {
    const char* title;
    // Relative to the help folder, with an anchor after "#" where the entry is about one part of a
    // page.
    const char* page;
};

// Listed in this order, as Fill does not sort.
const Entry kContents[] = {
    {"Contents", "index.html"},
    {"Tone rows", "rows.html"},
    {"Row types", "types.html"},
    {"Notes, intervals and scale", "fields.html"},
    {"Transposition", "transposition.html"},
    {"Running and stopping", "running.html"},
    {"Options", "options.html"},
    {"The result file", "resultfile.html"},
    {"The settings file", "settings.html"},
    {"Choosing rows", "filter.html"},
    {"Looking at the rows", "browser.html"},
    {"The command line", "cli.html"},
};

// Kept in alphabetical order by hand, case aside, since neither Fill nor the list sorts it; a new
// entry has to go in at its place. Several entries may lead to the same page.
const Entry kIndex[] = {
    {"All (row type)", "types.html#all"},
    {"All Int (row type)", "types.html#allint"},
    {"All Int - 1 (row type)", "types.html#allint1"},
    {"Any (duplicated interval)", "types.html#dup"},
    {"Base of intervals", "options.html#save"},
    {"Base of notes", "options.html#save"},
    {"Cents on the staff", "browser.html#staff"},
    {"Choosing rows", "filter.html"},
    {"Circle of a row", "browser.html#row"},
    {"Class of a row", "filter.html#classes"},
    {"Combinatoriality", "filter.html#properties"},
    {"Command line", "cli.html"},
    {"Count of rows", "running.html"},
    {"Derived from (a set class)", "filter.html#properties"},
    {"Derived row", "filter.html#properties"},
    {"Duplicated interval", "types.html#dup"},
    {"Duplicated interval ! (message)", "running.html#messages"},
    {"Duplicated note! (message)", "running.html#messages"},
    {"Export (MIDI, MusicXML, LilyPond, WAV)", "browser.html#export"},
    {"Field separator", "options.html#fieldsep"},
    {"Filter", "filter.html"},
    {"Find rows", "browser.html#find"},
    {"Force missing", "options.html#save"},
    {"Forte name", "filter.html#properties"},
    {"Hexachordal combinatoriality", "filter.html#properties"},
    {"Hexadecimal numbers", "fields.html#syntax"},
    {"Instrument (General MIDI)", "browser.html#staff"},
    {"Intervals field", "fields.html#intervals"},
    {"Invariance", "filter.html#properties"},
    {"Invariant under", "filter.html#properties"},
    {"LilyPond", "browser.html#export"},
    {"List separator", "options.html#listsep"},
    {"Look at a row", "browser.html#look"},
    {"Marked rows", "browser.html#mark"},
    {"Matrix of a row", "browser.html#row"},
    {"Meantone spelling", "browser.html#staff"},
    {"MIDI file", "browser.html#export"},
    {"Missing interval", "types.html#missing"},
    {"MusicXML", "browser.html#export"},
    {"Name of a row", "browser.html#name"},
    {"Note 0 at (the pitch of note 0)", "browser.html#staff"},
    {"Notes field", "fields.html#notes"},
    {"Open Rows", "browser.html"},
    {"Play", "browser.html#staff"},
    {"Print a row sheet", "browser.html#print"},
    {"Properties of a row", "browser.html#properties"},
    {"Range of the staff and sound", "browser.html#staff"},
    {"Register", "browser.html#staff"},
    {"Result file", "resultfile.html"},
    {"Row sheet (PDF)", "browser.html#print"},
    {"Row type", "types.html"},
    {"Run", "running.html"},
    {"Save as PDF", "browser.html#print"},
    {"Save marked rows", "browser.html#mark"},
    {"Scale size", "fields.html#scale"},
    {"Segment (set class)", "filter.html#properties"},
    {"Set class", "filter.html#properties"},
    {"Settings file (Dodeko.ini)", "settings.html"},
    {"Sound options", "browser.html#staff"},
    {"SoundFont", "browser.html#staff"},
    {"Spelling", "browser.html#staff"},
    {"Staff", "browser.html#staff"},
    {"Stop", "running.html"},
    {"Tempo", "browser.html#staff"},
    {"Tone row", "rows.html"},
    {"Transpose", "transposition.html"},
    {"Transpose to 1st position", "transposition.html#auto"},
    {"WAV peak (loudest sample)", "browser.html#staff"},
    {"WAV sound", "browser.html#export"},
};

// Each item carries the page it opens.
template <std::size_t N>
void Fill(QListWidget* list, const Entry (&entries)[N]) {
    // N is deduced from the table, so a line added there needs no count changed.
    for (const Entry& e : entries) {
        // Made with the list as its parent, the item is appended to it and the list owns it.
        auto* item = new QListWidgetItem(QObject::tr(e.title), list);
        item->setData(Qt::UserRole, QString::fromLatin1(e.page));
    }
}

}  // namespace

// Sets up the two lists beside the page and connects them, but opens no page: that is left to the
// Show methods and Open.
HelpWindow::HelpWindow(QWidget* parent) : QDialog(parent) {
    // Has to come before any page is loaded, as the pages are read from this resource.
    InitHelpResource();
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(tr("Dodeko Help"));
    resize(760, 520);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("HelpTabs"));
    // Made without a parent; addTab hands it to the tabs, as the layout and the splitter do for
    // the other controls made so.
    contents_ = new QListWidget;
    contents_->setObjectName(QStringLiteral("HelpContents"));
    contents_->setAccessibleName(tr("Contents"));
    // This tab is added first and the index second; ShowContents, ShowIndex and ShowContext rely
    // on their being 0 and 1.
    Fill(contents_, kContents);
    tabs_->addTab(contents_, tr("Contents"));

    auto* indexPage = new QWidget;
    search_ = new QLineEdit;
    search_->setObjectName(QStringLiteral("HelpSearch"));
    search_->setAccessibleName(tr("Search the index"));
    search_->setPlaceholderText(tr("Type a word to find"));
    search_->setClearButtonEnabled(true);
    index_ = new QListWidget;
    index_->setObjectName(QStringLiteral("HelpIndex"));
    index_->setAccessibleName(tr("Index"));
    Fill(index_, kIndex);
    auto* indexLayout = new QVBoxLayout(indexPage);
    indexLayout->setContentsMargins(0, 0, 0, 0);
    indexLayout->addWidget(search_);
    indexLayout->addWidget(index_);
    tabs_->addTab(indexPage, tr("Index"));

    browser_ = new QTextBrowser;
    browser_->setObjectName(QStringLiteral("HelpPage"));
    browser_->setAccessibleName(tr("Help page"));
    // Where the browser looks for what a page refers to by a relative name.
    browser_->setSearchPaths({QStringLiteral(":/help")});

    auto* splitter = new QSplitter(this);
    splitter->addWidget(tabs_);
    splitter->addWidget(browser_);
    // Only the page, at 1, stretches, so widening the window gives the room to the text and not to
    // the lists.
    splitter->setStretchFactor(1, 1);
    // The two add up to the 760 the window starts with.
    splitter->setSizes({220, 540});
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(splitter);

    // One handler for both lists, as each item carries its page in the user role. The test for
    // null guards the read of that data.
    auto openItem = [this](QListWidgetItem* item) {
        if (item) Open(item->data(Qt::UserRole).toString());
    };
    // Both signals are needed: activation covers the Enter key, and the click opens a page at a
    // single click even where the platform activates on a double one.
    connect(contents_, &QListWidget::itemActivated, this, openItem);
    connect(contents_, &QListWidget::itemClicked, this, openItem);
    connect(index_, &QListWidget::itemActivated, this, openItem);
    connect(index_, &QListWidget::itemClicked, this, openItem);
    connect(search_, &QLineEdit::textChanged, this, &HelpWindow::FilterIndex);
    // Enter in the search field opens the first entry still shown, without going to the list.
    // Typing "midi" leaves the "Export" entry on top in the English index, so its page opens. With
    // no entry left nothing happens.
    connect(search_, &QLineEdit::returnPressed, this, [this, openItem] {
        for (int i = 0; i < index_->count(); ++i)
            if (!index_->item(i)->isHidden()) return openItem(index_->item(i));
    });
}

// Takes a page as the tables write it, such as "types.html#dup". The lists, the Show methods and
// the context help all come through here.
void HelpWindow::Open(const QString& page) {
    // Parsing the whole text as a URL splits off the anchor: "types.html#dup" has the fragment
    // "dup".
    const QUrl url(QStringLiteral("qrc:/help/") + page);
    browser_->setSource(url);
    if (url.hasFragment()) browser_->scrollToAnchor(url.fragment());
}

// The reverse of Open, giving "types.html#dup" in the form the tables use. It asks the browser, so
// a link followed within the pages counts too; before any page is open the result is empty.
QString HelpWindow::CurrentPage() const {
    const QUrl url = browser_->source();
    return url.fileName() + (url.hasFragment() ? QStringLiteral("#") + url.fragment() : QString());
}

void HelpWindow::FilterIndex(const QString& text) {
    // Entries are hidden, not removed, so the order and the pages they carry stay. Empty text is
    // contained in every title, so clearing the search brings all of them back.
    for (int i = 0; i < index_->count(); ++i)
        index_->item(i)->setHidden(!index_->item(i)->text().contains(text, Qt::CaseInsensitive));
}

// Works whether the window is closed, covered or merely in the background: show opens it, raise
// puts it on top and activateWindow asks for the keyboard.
void HelpWindow::BringUp() {
    show();
    raise();
    activateWindow();
}

void HelpWindow::ShowContents() {
    tabs_->setCurrentIndex(0);
    Open(QStringLiteral("index.html"));
    BringUp();
}

void HelpWindow::ShowIndex() {
    tabs_->setCurrentIndex(1);
    // A page already open stays, so that looking something up does not lose the reader's place;
    // only a window with no page yet starts at the contents page.
    if (browser_->source().isEmpty()) Open(QStringLiteral("index.html"));
    BringUp();
    // Ready for a word to be typed at once; done after BringUp, when the window is shown.
    search_->setFocus();
}

// Maps the context number of a control to the part of the options page about it. A number not
// listed leads to the contents page, so any number gives a page.
QString HelpWindow::PageOfContext(int context) {
    switch (context) {
        case kHelpListSeparator:
            return QStringLiteral("options.html#listsep");
        case kHelpFieldSeparator:
            return QStringLiteral("options.html#fieldsep");
        case kHelpSaveFields:
            return QStringLiteral("options.html#save");
        default:
            return QStringLiteral("index.html");
    }
}

void HelpWindow::ShowContext(int context) {
    // The page comes from the context and not from a list, so no entry is selected; the contents
    // tab is simply the one shown beside it.
    tabs_->setCurrentIndex(0);
    Open(PageOfContext(context));
    BringUp();
}

}  // namespace dodeko
