// A front end using the front door: allowed.
#include "engine/request/RunRequest.h"
