#pragma once
// The reliability tests' scratch directories are the suite's own temp dirs.

#include "tests/support/temp_dir.h"

namespace reliability {

using ScratchDir = test_support::TempDir;

}  // namespace reliability
