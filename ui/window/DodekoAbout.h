#pragma once

#include <QDialog>

namespace dodeko {

// The About box: the program's name and version.
class TFrmAbout : public QDialog {
    Q_OBJECT

public:
    explicit TFrmAbout(QWidget* parent = nullptr);
};

}  // namespace dodeko
