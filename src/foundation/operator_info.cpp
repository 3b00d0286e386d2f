/*
 * Holds the one operator record that a successful log-in replaces whole.
 */
#include "foundation/operator_info.h"

TOperatorInfo OperatorInfo;
