// The row theory reaching up into the front door: refused.
#pragma once
#include "engine/request/RunRequest.h"
