#pragma once

// The session carries its launch mode, so the mode lives with the accounts.
#include "accounts/LaunchMode.h"
