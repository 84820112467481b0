// The About box.
#include "ui/window/AboutBox.h"

#include "ui/widgets/ProgramIcon.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace dodeko {

// Builds the whole box in its constructor: a sunken panel with the icon, the name and the version,
// and under it an OK button that closes the box. Nothing changes afterwards, so no widget is kept
// as a member.
AboutBox::AboutBox(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmAbout"));
    setWindowTitle(tr("About"));

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);

    auto* icon = new QLabel(panel);
    icon->setObjectName(QStringLiteral("ProgramIcon"));
    icon->setAccessibleName(tr("Program icon"));
    icon->setPixmap(ProgramIcon().pixmap(32, 32));
    auto* name = new QLabel(tr("Dodeko"), panel);
    name->setObjectName(QStringLiteral("ProductName"));
    name->setAccessibleName(tr("Dodeko"));
    // The label's own font is copied and set back with a new size, so its family and style stay.
    QFont big = name->font();
    big.setPixelSize(32);
    name->setFont(big);
    auto* version = new QLabel(tr("Version 2.0"), panel);
    version->setObjectName(QStringLiteral("Version"));
    version->setAccessibleName(tr("Version 2.0"));

    // The icon beside the name, the version under them, the group centred in the panel.
    auto* title = new QHBoxLayout;
    title->setSpacing(10);
    title->addStretch(1);
    title->addWidget(icon);
    title->addWidget(name);
    title->addStretch(1);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->addStretch(1);
    panelLayout->addLayout(title);
    panelLayout->addSpacing(12);
    panelLayout->addWidget(version, 0, Qt::AlignHCenter);
    panelLayout->addStretch(1);

    auto* ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setAccessibleName(tr("OK"));
    // Return presses OK.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    // Each side is the larger of what the content needs and 185 by 196: a content of 150 by 220
    // gives 185 by 220. It comes last because the size hint needs the finished layout.
    setFixedSize(sizeHint().expandedTo(QSize(185, 196)));
}

}  // namespace dodeko
