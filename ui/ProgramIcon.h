#pragma once

#include <QIcon>

namespace dodeko {

// The program's icon: an all-interval row drawn on the twelve notes of a circle.
QIcon ProgramIcon();

}  // namespace dodeko
