// The front door using the engine below it and reaching into Qt: the first allowed, not the second.
#pragma once
#include <QString>

#include "engine/count/CountChoice.h"
#include "engine/music/RowExport.h"
