#pragma once

// The flat parameter model: TParameterItem with TParamEventsLink, TParameterItems
// with TParameterHolderEventLinks, and TParameterHolder.
#include "ParameterHolder.h"
#include "ParameterItem.h"
