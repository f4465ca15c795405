#include "T400Windows.h"
