// The About box.
#pragma once

#include <QDialog>

namespace dodeko {

// The About box: the program's name and version.
class AboutBox : public QDialog {
    Q_OBJECT

public:
    explicit AboutBox(QWidget* parent = nullptr);
};

}  // namespace dodeko
