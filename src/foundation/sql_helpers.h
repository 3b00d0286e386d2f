#pragma once
// The database and message helpers in one include, for code written before
// they were split: new code includes the header it needs.
#include "foundation/app_path.h"
#include "foundation/like_pattern.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "foundation/transactions.h"
